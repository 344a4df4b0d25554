#pragma once

#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/FilteredListBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

// The current store's vendors by their base objects, filtered by name and
// active flag. Read again at every getList().
class VendorListBloc : public RowsListBloc<StoreCustomerListModel> {
    Q_OBJECT
public:
    explicit VendorListBloc(QObject* parent = nullptr)
        : RowsListBloc(&read, false, Delivery::Queued, parent) {}

    // The store's rows (any thread).
    static std::vector<StoreCustomerListModel> read(MyAppDatabase& db, std::int64_t store);
};

#define ZELTRA_FIELDS_VendorDataBloc(F)                          \
    F(currency, Currency, Int, CurrencyId, Queued)               \
    F(maxDebitLimit, MaxDebitLimit, Real, MaxDebitLimit, Queued) \
    F(notes, Notes, Text, Notes, Queued)
#define ZELTRA_OPTIONS_VendorDataBloc(O) O(currenciesList, getCurrenciesList())

// The vendor editor: the base object (kind 1) and the store's terms for the
// vendor. Like every other editor, a save marks the vendor for upload.
class VendorDataBloc : public StoreRecordEditor<StoreVendor, VendorDataBloc> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(VendorDataBloc)
    ZELTRA_EDITOR_OPTIONS(VendorDataBloc)
public:
    explicit VendorDataBloc(const QString& guid = {}, QObject* parent = nullptr);
};

}  // namespace zeltra
