#include "business/customers/CustomerDataBloc.h"
#include "business/customers/CustomerListBloc.h"

#include "db/AppRepository.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"

namespace zeltra {

std::vector<StoreCustomerListModel> CustomerListBloc::read(MyAppDatabase& db, std::int64_t store) {
    return baseObjectRows(db, db.storeCustomerDao().findAllStoreCustomersByStoreId(store));
}

CustomerDataBloc::CustomerDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kCustomerOrEmployeeKind, parent),
      submitValid([](const auto&...) { return true; }, baseObject()->name, currency, maxCreditLimit,
                  notes) {
    exposeFields();
    exposeOptions();
    expose(submitValid, &CustomerDataBloc::submitValidChanged);
}

}  // namespace zeltra
