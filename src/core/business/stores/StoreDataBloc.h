#pragma once

#include "business/framework/AddressdataBloc.h"
#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

ZELTRA_STORE_RECORD_TABLE(Store, false, storeDao, findStoreByObjectGuid, insertStore, updateStore)

// Every setting of the store in the order it is loaded. The default point of
// sale for online orders, the selling type, the invoice type and the price
// flag have no control; they are saved as loaded, like the columns without a
// field (limits, approval, regions).
#define ZELTRA_FIELDS_StoreDataBloc(F)                                                      \
    F(categoryId, CategoryId, Int, CategoryId, Queued)                                      \
    F(currencyId, CurrencyId, Int, CurrencyId, Queued)                                      \
    F(reportsCurrencyId, ReportsCurrencyId, Int, ReportsCurrencyId, Queued)                 \
    F(acceptingOrders, AcceptingOrders, Flag, AcceptingOrders, Queued)                      \
    F(allowPromotions, AllowPromotions, Flag, AllowPromotions, Queued)                      \
    F(allowShowCustomers, AllowShowCustomers, Flag, AllowShowCustomers, Queued)             \
    F(responsibleBaseEntityObjectId, ResponsibleBaseEntityObjectId, Int,                    \
      ResponsibleBaseEntityObjectId, Queued)                                                \
    F(displayedNameOnBill, DisplayedNameOnBill, Flag, DisplayedNameOnBill, Queued)          \
    F(defaultPointOfSaleIdForOnlineOrdersId, DefaultPointOfSaleIdForOnlineOrdersId, Int,    \
      DefaultPointOfSaleIdForOnlineOrdersId, Queued)                                        \
    F(storeSellingTypeId, StoreSellingTypeId, Int, StoreSellingTypeId, Queued)              \
    F(allowSalesInDebit, AllowSalesInDebit, Flag, AllowSalesInDebit, Queued)                \
    F(invoiceType, InvoiceType, Int, InvoiceType, Queued)                                   \
    F(showSaller, ShowSaller, Flag, ShowSaller, Queued)                                     \
    F(showTax, ShowTax, Flag, ShowTax, Queued)                                              \
    F(showProductIndex, ShowProductIndex, Flag, ShowProductIndex, Queued)                   \
    F(showQRCode, ShowQRCode, Flag, ShowQRCode, Queued)                                     \
    F(showOrderId, ShowOrderId, Flag, ShowOrderId, Queued)                                  \
    F(showPrice, ShowPrice, Flag, ShowPrice, Queued)                                        \
    F(showFirstName, ShowFirstName, Flag, ShowFirstName, Queued)                            \
    F(showLastName, ShowLastName, Flag, ShowLastName, Queued)                               \
    F(showCustomerEmail, ShowCustomerEmail, Flag, ShowCustomerEmail, Queued)                \
    F(showFaxNumber, ShowFaxNumber, Flag, ShowFaxNumber, Queued)                            \
    F(allowEditExchangeRate, AllowEditExchangeRate, Flag, AllowEditExchangeRate, Queued)    \
    F(allowShipping, AllowShipping, Flag, AllowShipping, Queued)
#define ZELTRA_OPTIONS_StoreDataBloc(O)                                 \
    O(currenciesList, getCurrenciesList()) O(employeeList, getEmployeesList()) \
    O(categoriesList, getStoreCategoriesList())

// The store editor: the base object (kind 1), the Store row and its address.
// A currency that is not among the store's currencies (0 in a new store)
// becomes the first one. A new store's responsible is the current employee's
// base object, the value the responsible drop-down offers.
class StoreDataBloc : public StoreRecordEditor<Store, StoreDataBloc> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(StoreDataBloc)
    ZELTRA_EDITOR_OPTIONS(StoreDataBloc)
    Q_PROPERTY(zeltra::AddressdataBloc* address READ addressBloc CONSTANT)
public:
    explicit StoreDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    AddressdataBloc address;
    AddressdataBloc* addressBloc() { return &address; }
    void dispose() override;

protected:
    bool loadOwn(MyAppDatabase& db, const QString& guid) override;
    std::function<void(MyAppDatabase&, bool)> ownWrite(const BaseObject& row) override;
};

}  // namespace zeltra
