#pragma once

#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

#define ZELTRA_FIELDS_CustomerDataBloc(F)                           \
    F(currency, Currency, Int, CurrencyId, Sync)                    \
    F(maxCreditLimit, MaxCreditLimit, Real, MaxCreditLimit, Queued) \
    F(notes, Notes, Text, Notes, Queued)
#define ZELTRA_OPTIONS_CustomerDataBloc(O) O(currenciesList, getCurrenciesList())

// The customer editor: the base object (kind 100) and the store's terms for
// the customer. submitValid turns true once the name, currency, limit and
// notes all have a value (the save icon waits for the loaded values).
class CustomerDataBloc : public StoreRecordEditor<StoreCustomer, CustomerDataBloc> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(CustomerDataBloc)
    ZELTRA_EDITOR_OPTIONS(CustomerDataBloc)
    Q_PROPERTY(bool submitValid READ submitValidValue NOTIFY submitValidChanged)
public:
    explicit CustomerDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    CombinedStream<bool> submitValid;
    bool submitValidValue() const { return submitValid.value(); }

Q_SIGNALS:
    void submitValidChanged();
};

}  // namespace zeltra
