#pragma once

#include "api/ErpDtos.h"
#include "business/framework/OptionListModel.h"
#include "foundation/Bloc.h"
#include "foundation/BlocState.h"
#include "pos/CartModel.h"
#include "pos/PointOfSaleInvoiceRequest.h"

#include <QCoro/QCoroTask>
#include <QVariant>

#include <optional>

namespace zeltra {

// The cart of one point of sale while a cashier sells: a line for every
// product of the store with its quantity chosen and on hand, the customer,
// the cart currency and the filters, and the step that turns the cart into a
// sale request for the payment flow.
//
// The products are read on the database thread while the quantities are
// asked of the ERP server; the lines are built there too, so a catalogue of
// any size opens without stalling the window. A quantity change goes
// through addProductMiddleware and changes one line.
//
// The currency is fixed by the first product put into the cart or by a
// customer chosen while it is empty, and released when the last line drops
// to 0. When the server takes the cart's sale (or it is kept to be sent),
// the cart empties, the quantities on hand drop by what was sold and the next
// sale starts without a customer (the first customer entry, the store's cash
// customer, or 0 when there is none).
//
// The cart of a point of sale is kept for the signed-in user while the
// program runs: left for another screen, it is there again when the selling
// screen opens anew, and selling screens of the same point of sale show the
// same cart; only a sale or clearCart empties it.
class PointOfSaleProcessBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QString guid READ guid WRITE setGuid NOTIFY guidChanged)
    // The lines' state: loading, the failure's text, success with the number
    // of lines shown.
    Q_PROPERTY(zeltra::BlocState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(QVariant customerItems READ customerItemsValue NOTIFY customerItemsChanged)
    Q_PROPERTY(QVariant categoriesList READ categoriesListValue NOTIFY categoriesListChanged)
    Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerValue NOTIFY selectedCustomerChanged)
    // The chosen customer's name, and whether one is chosen (not the
    // customer a sale has when nobody is chosen).
    Q_PROPERTY(QString customerName READ customerName NOTIFY selectedCustomerChanged)
    Q_PROPERTY(bool customerChosen READ customerChosen NOTIFY selectedCustomerChanged)
    Q_PROPERTY(QVariant selectedCategory READ selectedCategoryValue NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QVariant currency READ currencyValue NOTIFY currencyChanged)
    // While the cart's currency hides the products of others: its name
    // ("YER"); empty otherwise.
    Q_PROPERTY(QString lockedCurrency READ lockedCurrency NOTIFY currencyChanged)
    Q_PROPERTY(QString searchText READ searchTextValue NOTIFY searchTextChanged)
    // The footer: active lines among those shown and their worth.
    Q_PROPERTY(int shownActiveCount READ shownActiveCount NOTIFY totalsChanged)
    Q_PROPERTY(double shownTotal READ shownTotal NOTIFY totalsChanged)
    Q_PROPERTY(QString shownTotalText READ shownTotalText NOTIFY totalsChanged)
    // When the server could not be reached: the time (ISO 8601, UTC) of the
    // kept quantities the cart shows; empty when they are the server's own.
    Q_PROPERTY(QString quantitiesAsOf READ quantitiesAsOf NOTIFY quantitiesAsOfChanged)
    Q_PROPERTY(bool hasActiveProducts READ hasActiveProducts NOTIFY totalsChanged)

public:
    explicit PointOfSaleProcessBloc(QObject* parent = nullptr);

    PointOfSale pointOfSale;
    ValueStream<std::int64_t> selectedCustomer;
    ValueStream<OptionList> customerItems;
    ValueStream<std::optional<std::int64_t>> currency;
    ReplayStream<BlocState> modelState;
    ValueStream<BlocState> productsList;
    ValueStream<OptionList> categoriesList;
    ValueStream<std::optional<std::int64_t>> selectedCategory;
    ValueStream<std::int64_t> warehouseId;
    ValueStream<QString> searchText;
    std::vector<ProductQuantity> quantities;
    // What choosing a customer needs of each of the store's customers (a store
    // may have tens of thousands): its currency, found by its id, or by its
    // ObjectGuid while it waits for upload.
    struct CustomerTerms {
        std::int64_t customerId = 0;
        QString waitingGuid;  // only for a customer made here (no server id yet)
        std::int64_t currencyId = 0;
    };
    std::vector<CustomerTerms> customerTerms;
    std::vector<DropDownEntry> customerList;
    // customerList holds, after the server's customers, those made here that
    // wait for upload, under a negative stand-in value (their text says they
    // wait); a sale to one waits for the customer's upload.
    // customerList as the drop-down's entries, made once.
    OptionList customerOptions_;
    // The store's currency records: how amounts are written.
    std::vector<StoreCurrencyMapping> currencies;

    CartModel lines;
    CartFilterModel shown{&lines};

    QString guid() const { return guid_; }
    // Opens the cart of the point of sale with this ObjectGuid (once).
    void setGuid(const QString& guid);
    // Both loading steps, for callers that wait for them.
    QCoro::Task<void> start();

    BlocState state() const { return productsList.value(); }
    QAbstractItemModel* rows() { return &shown; }
    QVariant customerItemsValue() const { return optionsValue(customerItems); }
    QVariant categoriesListValue() const { return optionsValue(categoriesList); }
    QVariant selectedCustomerValue() const;
    QVariant selectedCategoryValue() const;
    QVariant currencyValue() const;
    QString customerName() const { return customerName_; }
    bool customerChosen() const { return selectedCustomer.value() != noCustomer(); }
    // The customer a sale has when nobody is chosen: the store's cash
    // customer (2, else 3) when it has one, else the first customer entry,
    // else 0.
    std::int64_t noCustomer() const { return noCustomer_; }
    QString lockedCurrency() const;
    QString shownTotalText() const;
    // The format of the cart's currency (none while the cart has none).
    CurrencyFormat currencyFormat() const;
    QString searchTextValue() const { return searchText.value(); }
    int shownActiveCount() const { return shownCount_; }
    double shownTotal() const { return static_cast<double>(shownCents_) / 100.0; }
    QString quantitiesAsOf() const { return quantitiesAsOf_; }
    bool hasActiveProducts() const { return activeCount_ > 0; }

    Q_INVOKABLE void addProduct(qlonglong productId);
    Q_INVOKABLE void changeProduct(qlonglong productId);
    // The keyboard's "+" and "-": one more or one less of the line changed
    // last. False when no line was changed yet.
    Q_INVOKABLE bool changeLast(int delta);
    // Enter in the search: one more of the product shown, when the search
    // shows exactly one. False otherwise.
    Q_INVOKABLE bool addOnlyShown();
    // A scanned or typed barcode: one more of the product that has it, by
    // the same rules as addProduct; an unknown code is named in a warning.
    Q_INVOKABLE void scanBarcode(const QString& code);
    // The single way a quantity changes: whole units, availability, then
    // currency. False when refused (a warning toast says why).
    bool addProductMiddleware(std::int64_t productId, double quantity);
    Q_INVOKABLE void changeCustomer(const QVariant& customerId);
    // Back to no customer; an empty cart is then held to no currency.
    Q_INVOKABLE void clearCustomer();
    // Empties the cart: every quantity 0, no customer, no currency.
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void changeCategory(const QVariant& categoryId);
    Q_INVOKABLE void searchProduct(const QString& text);
    Q_INVOKABLE void filterByCurrency(const QVariant& currencyId);
    void showCurrency(std::optional<std::int64_t> currencyId);
    // The sale of the cart's active lines.
    PointOfSaleInvoiceRequest buildRequest();
    // Builds the request and asks for the payment flow (paymentRequested).
    Q_INVOKABLE void proccess();
    void dispose() override;
    // Drops every cart left unsold (a new session starts).
    static void forgetKeptCarts();

Q_SIGNALS:
    void guidChanged();
    void stateChanged();
    void customerItemsChanged();
    void categoriesListChanged();
    void selectedCustomerChanged();
    void selectedCategoryChanged();
    void currencyChanged();
    void searchTextChanged();
    void totalsChanged();
    void quantitiesAsOfChanged();
    // The arguments of the payment route: "posrequest" and "unregister".
    void paymentRequested(const QVariantMap& arguments);

protected:
    // The server's quantities of the store (one per product and warehouse).
    virtual QCoro::Task<std::vector<ProductQuantity>> readQuantities(std::int64_t storeId);

private:
    QCoro::Task<void> init();
    // The lines, with the quantities `asking` brings.
    QCoro::Task<void> getStoreProduct(QCoro::Task<std::vector<ProductQuantity>> asking);
    void show(CartFilterModel::Criteria criteria);
    void recount();
    // The sale was taken: the cart empties, quantities on hand drop.
    void saleTaken(const QString& saleGuid);
    void chooseCustomer(std::int64_t id);
    // The ObjectGuid of the waiting customer with this stand-in value; empty
    // for any other value.
    QString waitingCustomerGuid(std::int64_t value) const;
    // The cart's active lines dropped to 0 (a sale, or clearCart).
    void emptyLines();
    // Every quantity 0 (the view and the rest follow).
    void zeroLines();
    // Puts the cart aside for the point of sale (every change does), and
    // tells the other selling screens of the point of sale.
    void keep();
    // Takes the cart put aside: once the lines are there, and when another
    // selling screen of the point of sale changed it.
    void restoreKept();

    QString guid_;
    QString customerName_;
    std::int64_t noCustomer_ = 0;
    std::vector<std::pair<std::int64_t, QString>> waitingCustomers_;  // stand-in, guid
    QString quantitiesAsOf_;
    bool started_ = false;
    bool applying_ = false;  // putting the kept cart in place
    std::int64_t lastProduct_ = 0;  // the product whose line changed last
    // The key of the sale last handed to the payment flow, while the cart
    // is unchanged since.
    QString saleGuid_;
    int activeCount_ = 0;
    int shownCount_ = 0;
    std::int64_t shownCents_ = 0;
};

}  // namespace zeltra
