#pragma once

#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

#define ZELTRA_FIELDS_CustomerDataBloc(F)                           \
    F(currency, Currency, Int, CurrencyId, Sync)                    \
    F(maxCreditLimit, MaxCreditLimit, Real, MaxCreditLimit, Queued) \
    F(notes, Notes, Text, Notes, Queued)

// The customer editor: the base object (kind 100) and the store's terms for
// the customer. submitValid turns true once the name, currency, limit and
// notes all have a value (the save icon waits for the loaded values).
class CustomerDataBloc : public StoreRecordEditor<StoreCustomer> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(CustomerDataBloc)
    Q_PROPERTY(QVariant currenciesList READ currenciesListValue NOTIFY currenciesListChanged)
    Q_PROPERTY(bool submitValid READ submitValidValue NOTIFY submitValidChanged)
public:
    explicit CustomerDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    ValueStream<OptionList> currenciesList;
    CombinedStream<bool> submitValid;

    QVariant currenciesListValue() const { return optionsValue(currenciesList); }
    bool submitValidValue() const { return submitValid.value(); }

Q_SIGNALS:
    void currenciesListChanged();
    void submitValidChanged();

protected:
    void loadExtras(MyAppDatabase& db) override;
    bool loadOwn(MyAppDatabase& db, const QString& guid) override {
        return loadRecord(*this, db, guid);
    }
    std::function<void(MyAppDatabase&, bool)> ownWrite(const BaseObject& row) override {
        return writeRecord(*this, row);
    }
};

}  // namespace zeltra
