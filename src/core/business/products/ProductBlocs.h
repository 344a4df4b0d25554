#pragma once

#include "business/framework/EditorFields.h"
#include "business/framework/FilteredListBloc.h"
#include "business/framework/OptionListModel.h"
#include "business/framework/RowFilterModel.h"

#include <QLocale>
#include <QVariantList>

namespace zeltra {

// One product of the list. `price`: its price in the store with the
// currency, as amounts are written; `stock`: the quantity on hand in the
// store's warehouses the server last gave, "" when none is known; `pending`:
// made or changed here and not yet accepted by the server (a new product has
// no server id until then).
#define ZELTRA_ROW_ProductRow(F)                                                    \
    F(QString, objectGuid)                                                          \
    F(QString, name) F(QString, shortDescription) F(QString, barcode) F(QString, price) \
        F(QString, stock) F(bool, pending)
struct ProductRow {
    ZELTRA_ROW(ProductRow)
};

// The current store's products, filtered by a text found in the name or the
// short description, or by a barcode. The rows are read on the database
// thread: a store may sell a whole catalogue.
class ProductListBloc : public ListBloc {
    Q_OBJECT
    Q_PROPERTY(QVariant name READ nameValue NOTIFY nameChanged)
public:
    explicit ProductListBloc(QObject* parent = nullptr);

    // The name or the short description contains the text (same letter case,
    // as in the other lists), or the text is the product's barcode. The
    // filter takes the typed text without the blanks and line breaks around it.
    static bool matches(const ProductRow& row, const QString& text);

    RowListModel<ProductRow> model;
    RowFilterModel<ProductRow, bool (*)(const ProductRow&, const QString&)> shown{
        &model, &ProductListBloc::matches};
    ValueStream<QString> name{QString()};

    QAbstractItemModel* rowsModel() override { return &shown; }
    QVariant nameValue() const { return fields::value(name); }
    Q_INVOKABLE void changeName(const QString& text);
    Q_INVOKABLE void filter();

    // The rows of a store (any thread, any connection), amounts written as
    // `locale` writes them.
    static std::vector<ProductRow> readRows(MyAppDatabase& db, std::int64_t storeId,
                                            const QLocale& locale);

Q_SIGNALS:
    void nameChanged();

protected:
    WorkerRead workerRead() override;
};

// The two rows a product editor works on: the catalogue product and its
// terms in the current store.
struct ProductRecord {
    Product product = Product::createEmpty();
    StoreProductMapping mapping = StoreProductMapping::createEmpty();
};

#define ZELTRA_FIELDS_ProductDataBloc(F)                                                          \
    F(name, Name, Text, product.Name, Queued)                                                     \
    F(shortDescription, ShortDescription, Text, product.ShortDescription, Queued)                 \
    F(baseProductId, BaseProductId, Ref, product.BaseProductId, Queued)                           \
    F(baseQuantity, BaseQuantity, Real, product.BaseQuantity, Queued)                             \
    F(UseExpiryDate, UseExpiryDate, Flag, product.UseExpiryDate, Queued)                          \
    F(weight, Weight, Real, product.Weight, Queued)                                               \
    F(length, Length, Real, product.Length, Queued)                                               \
    F(width, Width, Real, product.Width, Queued)                                                  \
    F(height, Height, Real, product.Height, Queued)                                               \
    F(shippingCalculationTypeId, ShippingCalculationTypeId, Int,                                  \
      product.ShippingCalculationTypeId, Queued)                                                  \
    F(ShipSeparately, ShipSeparately, Flag, product.ShipSeparately, Queued)                       \
    F(barcode, Barcode, Text, product.Barcode, Queued)                                            \
    F(IsShipEnabled, IsShipEnabled, Flag, mapping.IsShipEnabled, Queued)                          \
    F(IsFreeShipping, IsFreeShipping, Flag, mapping.IsFreeShipping, Queued)                       \
    F(AdditionalShippingCharge, AdditionalShippingCharge, Real, mapping.AdditionalShippingCharge, \
      Queued)                                                                                     \
    F(Price, Price, Real, mapping.Price, Queued)                                                  \
    F(CurrencyId, CurrencyId, Int, mapping.CurrencyId, Queued)
#define ZELTRA_OPTIONS_ProductDataBloc(O) \
    O(currenciesList, getCurrenciesList()) O(categoriesList, getCategoriesList())

// The product editor: a Product and its StoreProductMapping for the current
// store, both described by the field table above; the other columns of both
// rows stay as loaded. The base-product options are the store's products
// with a server id except this product. The categories are the product's
// ProductCategory links (stored under productLinkKey).
//
// Loading and saving run on the database thread. A save writes both rows
// and the links in one transaction; the first save of a new product inserts,
// later ones update. The product's Id and its mapping's ProductId are taken
// from the stored row at each save, so a save after the upload handed the
// product its server id keeps that id. A save while one runs is ignored;
// leaving the screen lets a running save finish without touching the editor.
class ProductDataBloc : public Bloc {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(ProductDataBloc)
    ZELTRA_EDITOR_OPTIONS(ProductDataBloc)
    Q_PROPERTY(QVariant baseProductsList READ baseProductsListValue NOTIFY baseProductsListChanged)
    Q_PROPERTY(QVariantList categoryIds READ categoryIdsValue NOTIFY categoryIdsChanged)
    Q_PROPERTY(QString guid READ guid WRITE setGuid NOTIFY guidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool missing READ missing NOTIFY missingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    explicit ProductDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    ProductRecord record;
    ValueStream<OptionList> baseProductsList;
    // The chosen categories' ids, in the order chosen.
    ValueStream<std::vector<std::int64_t>> categoryIds;

    QVariant baseProductsListValue() const { return optionsValue(baseProductsList); }
    QVariantList categoryIdsValue() const;
    Q_INVOKABLE bool hasCategory(const QVariant& id) const;
    Q_INVOKABLE void changeCategory(const QVariant& id, bool chosen);

    QString guid() const { return guid_; }
    void setGuid(const QString& guid);
    bool loaded() const { return loaded_; }
    // The load has run and found no product with its mapping for the store
    // (or could not read them): there is nothing to edit.
    bool missing() const { return missing_; }
    bool saving() const { return saving_; }

    // True when both rows were written.
    QCoro::Task<bool> saveAsync();
    Q_INVOKABLE void save() { saveAsync(); }

Q_SIGNALS:
    void baseProductsListChanged();
    void categoryIdsChanged();
    void guidChanged();
    void loadedChanged();
    void missingChanged();
    void savingChanged();
    void saved();

private:
    QCoro::Task<void> start();
    void setSaving(bool s);
    void setMissing();
    QString guid_;
    bool loaded_ = false;
    bool missing_ = false;
    bool saving_ = false;
};

}  // namespace zeltra
