/*
 * Fills the product list and runs the product editor. The list reads its rows on the database
 * thread, then sets them in the model and applies the text filter. The editor's constructor starts
 * a load that fills the record, the fields, the options and the category links; a save is refused
 * until that load has finished. A save works on a copy of the record, writes it in one transaction
 * and takes the written rows back. The coroutines look at a QPointer after each wait, since the
 * bloc may be gone by then.
 */
#include "business/products/ProductBlocs.h"

#include "business/framework/DatabaseWork.h"
#include "db/AppRepository.h"
#include "db/OpenDatabase.h"
#include "db/QuantityCache.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "foundation/Toast.h"
#include "pos/Money.h"

#include <QDebug>
#include <QPointer>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace zeltra {

namespace {
std::int64_t currentStore() {
    return Engine::get<IStoreContext>()->storeId();
}
}  // namespace

ProductListBloc::ProductListBloc(QObject* parent) : ListBloc(false, Delivery::Queued, parent) {
    expose(name, &ProductListBloc::nameChanged);
}

// A barcode counts only as a whole: with barcode 4006381 the text 4006 finds the product only if
// its name or short description contains it. An empty text is contained in every name, so it keeps
// all rows.
bool ProductListBloc::matches(const ProductRow& row, const QString& text) {
    return row.name.contains(text) || row.shortDescription.contains(text) ||
           (!text.isEmpty() && row.barcode == text);
}

std::vector<ProductRow> ProductListBloc::readRows(MyAppDatabase& db, std::int64_t storeId,
                                                  const QLocale& locale) {
    std::vector<ProductRow> rows;
    auto entries = db.productDao().findListEntriesOfStore(storeId);
    const auto currencies = db.storeCurrencyMappingDao().findAllCurrencies(storeId);
    // The quantities on hand, summed over the store's warehouses.
    std::unordered_map<std::int64_t, double> stock;
    const auto kept = QuantityCache(db).load(storeId);
    // Without kept quantities the map stays empty, so every row gets an empty stock text and not a
    // zero. Otherwise 3 in one warehouse and 4.5 in another give 7.5.
    if (kept)
        for (const auto& q : kept->quantities) stock[q.productId] += q.quantity;
    rows.reserve(entries.size());
    for (auto& e : entries) {
        // Id 0 means the product has no server id yet, so no quantity can belong to it and the
        // lookup is left out.
        const auto onHand = e.id != 0 ? stock.find(e.id) : stock.end();
        // The values stand in the order of ZELTRA_ROW_ProductRow. Only the strings are moved out
        // of the entry, so its price and ids can still be read for the later values.
        rows.push_back({std::move(e.objectGuid), std::move(e.name), std::move(e.shortDescription),
                        std::move(e.barcode),
                        moneyText(e.price, CurrencyFormat::find(currencies, e.currencyId), locale),
                        onHand != stock.end() ? quantityText(onHand->second, locale) : QString(),
                        e.id == 0 || e.transferStatusId == kTransferPending});
    }
    return rows;
}

ListBloc::WorkerRead ProductListBloc::workerRead() {
    // The store and the locale are copied into the reader here, so the read on the database thread
    // does not touch the bloc.
    return [store = currentStoreId(),
            locale = languageLocale()](MyAppDatabase& db) -> std::function<void(ListBloc&)> {
        auto rows = makeSnapshot(readRows(db, store, locale));
        return [rows](ListBloc& bloc) {
            auto& self = static_cast<ProductListBloc&>(bloc);
            self.model.setRows(rows);
            self.filter();
        };
    };
}

void ProductListBloc::changeName(const QString& text) {
    // The stream keeps the text as typed; only filter() trims it, and only for the comparison.
    name.add(text);
    filter();
}

void ProductListBloc::filter() {
    // A scanner ends its code with Enter; blanks around a word are no part of it.
    shown.setText(name.value().trimmed());
}

ProductDataBloc::ProductDataBloc(const QString& guid, QObject* parent) : Bloc(parent), guid_(guid) {
    exposeFields();
    exposeOptions();
    expose(baseProductsList, &ProductDataBloc::baseProductsListChanged);
    expose(categoryIds, &ProductDataBloc::categoryIdsChanged);
    // The coroutine runs at once up to its first wait and then returns here; the database is read
    // later, from the event loop.
    start();
}

void ProductDataBloc::setGuid(const QString& guid) {
    // Setting a guid starts no load: start() reads it once. Afterwards it matters to saveAsync(),
    // which inserts when it is empty and updates when it is not.
    if (guid_ == guid) return;
    guid_ = guid;
    Q_EMIT guidChanged();
}

void ProductDataBloc::setSaving(bool s) {
    if (saving_ == s) return;
    saving_ = s;
    Q_EMIT savingChanged();
}

QVariantList ProductDataBloc::categoryIdsValue() const {
    QVariantList out;
    // Before the load there is no value yet, and the list is empty just as for a product without
    // categories.
    if (!categoryIds.hasValue()) return out;
    for (const std::int64_t id : *categoryIds.valueOrNull())
        out.push_back(QVariant::fromValue<qlonglong>(id));
    return out;
}

bool ProductDataBloc::hasCategory(const QVariant& id) const {
    if (!categoryIds.hasValue() || fields::absent(id)) return false;
    const auto& ids = *categoryIds.valueOrNull();
    return std::find(ids.begin(), ids.end(), id.toLongLong()) != ids.end();
}

void ProductDataBloc::changeCategory(const QVariant& id, bool chosen) {
    if (fields::absent(id)) return;
    std::vector<std::int64_t> ids = categoryIds.value();
    const std::int64_t category = id.toLongLong();
    const auto at = std::find(ids.begin(), ids.end(), category);
    // Choosing a chosen id or dropping one that is not there changes nothing and adds no value to
    // the stream. From {4, 7}, choosing 9 gives {4, 7, 9}, and dropping 4 then gives {7, 9}.
    if (chosen == (at != ids.end())) return;
    if (chosen)
        ids.push_back(category);
    else
        ids.erase(at);
    categoryIds.add(std::move(ids));
}

namespace {

// What the database thread reads for the editor.
struct LoadedProduct {
    std::optional<ProductRecord> record;  // absent: the guid has no rows
    OptionLists options;
    OptionList baseProducts;
    std::vector<std::int64_t> categories;
};

// An empty guid keeps the empty record passed in and still reads the options, which is how a new
// product starts. A guid without a product or a mapping returns with `record` absent, and start()
// reports it as missing.
LoadedProduct readProduct(MyAppDatabase& db, const QString& guid, ProductRecord record,
                          std::int64_t store) {
    LoadedProduct out;
    if (!guid.isEmpty()) {
        auto product = db.productDao().findProductByGuid(guid);
        if (!product) return out;
        // The mapping carries the product's ObjectGuid; a mapping the server
        // made may have its own, and is then found by the product's Id.
        auto mapping = db.storeProductMappingDao().findStoreProductMappingByGuid(guid);
        if (!mapping && product->Id != 0)
            mapping =
                db.storeProductMappingDao().findStoreProductMappingOfProduct(store, product->Id);
        if (!mapping) return out;
        record.product = std::move(*product);
        record.mapping = std::move(*mapping);
        out.categories = db.productCategoryDao().findCategoryIdsOfProduct(
            productLinkKey(record.product.Id, record.product.ObjectGuid));
    }
    AppRepository repository(db, store);
    auto bases = repository.getProductList();
    // Compares with the Id of the loaded product, so it has to come after the rows were put into
    // the record and before the record is moved out below.
    std::erase_if(bases, [&](const DropDownEntry& e) { return e.value == record.product.Id; });
    out.baseProducts = OptionList(std::move(bases));
    out.options = ProductDataBloc::readOptions(repository);
    out.record = std::move(record);
    return out;
}

// Both rows and the category links, in one transaction. Gives the rows as
// written.
ProductRecord writeProduct(MyAppDatabase& db, ProductRecord rec, bool insert,
                           const std::optional<std::vector<std::int64_t>>& categories) {
    Transaction tx(db.connection());
    Product& product = rec.product;
    StoreProductMapping& mapping = rec.mapping;
    if (insert) {
        // With the shared guid, readProduct() finds the mapping by the product's guid at the next
        // load.
        mapping.ObjectGuid = product.ObjectGuid;
        mapping.ProductId = product.Id;
        db.productDao().insertProduct(product);
        db.storeProductMappingDao().insertStoreProductMapping(mapping);
    } else {
        // Has to come first: the mapping's ProductId and the link key below are built from this
        // Id. If the editor loaded Id 0 and the upload has since stored 512, all three use 512.
        keepStoredId(product,
                     [&](const QString& g) { return db.productDao().findProductByGuid(g); });
        mapping.ProductId = product.Id;
        db.productDao().updateProduct(product);
        db.storeProductMappingDao().updateStoreProductMapping(mapping);
    }
    // An absent value leaves the stored links alone, while an empty list replaces them with none.
    if (categories)
        db.productCategoryDao().replaceProductCategories(
            productLinkKey(product.Id, product.ObjectGuid), *categories);
    tx.commit();
    return rec;
}

}  // namespace

QCoro::Task<void> ProductDataBloc::start() {
    // The guid is read after the first wait (QML sets it after the constructor).
    QPointer<ProductDataBloc> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) co_return;
    LoadedProduct loaded;
    try {
        auto reading = OpenDatabase::worker().run(
            [guid = guid_, record = record, store = currentStore()](MyAppDatabase& db) {
                return readProduct(db, guid, record, store);
            });
        loaded = co_await reading;
    } catch (const std::exception& e) {
        qDebug() << "zeltra: product not loaded:" << e.what();
        if (self) self->setMissing();
        co_return;
    }
    if (!self) co_return;
    if (!loaded.record) {  // nothing to edit: the inputs keep waiting
        self->setMissing();
        co_return;
    }
    self->record = std::move(*loaded.record);
    self->baseProductsList.add(loaded.baseProducts);
    self->loadFields(self->record);
    self->pushOptions(loaded.options);
    self->categoryIds.add(std::move(loaded.categories));
    // Set after everything else, so whoever hears loadedChanged finds the fields and options
    // filled, and no save can start on a half-filled editor.
    self->loaded_ = true;
    Q_EMIT self->loadedChanged();
}

void ProductDataBloc::setMissing() {
    // `loaded_` stays false, so saveAsync() keeps refusing.
    missing_ = true;
    Q_EMIT missingChanged();
}

QCoro::Task<bool> ProductDataBloc::saveAsync() {
    // Before the load has finished the record still holds empty rows, and a save would write
    // those.
    if (saving_ || !loaded_) co_return false;
    QPointer<ProductDataBloc> self(this);
    // A sign-out waits for the save before it empties the tables.
    auto ticket = SessionWork::instance().begin();
    setSaving(true);
    // The fields go into a copy, so a failed save leaves `record` as it was. Columns without a
    // field come along from the loaded rows.
    ProductRecord rec = record;
    saveFields(rec);
    // The list shows a row with this status as pending.
    rec.product.TransferStatusId = kTransferPending;
    const bool insert = guid_.isEmpty();
    // An existing mapping keeps the store it was loaded with.
    if (insert) rec.mapping.StoreId = currentStore();
    std::optional<std::vector<std::int64_t>> categories = categoryIds.valueOrNull();
    bool written = false;
    try {
        auto writing = OpenDatabase::worker().run([rec, insert, categories](MyAppDatabase& db) {
            return writeProduct(db, rec, insert, categories);
        });
        rec = co_await writing;
        written = true;
    } catch (const std::exception& e) {
        // Needs no bloc, so a failure is shown even when the editor is gone.
        ToastHelper::danger(errorText(e));
    }
    if (!self) co_return written;
    if (written) {
        // Later saves update the same rows.
        self->record = rec;
        self->setGuid(rec.product.ObjectGuid);
    }
    // Cleared before saved() is sent, so that a handler can start another save.
    self->setSaving(false);
    if (written) Q_EMIT self->saved();
    co_return written;
}

}  // namespace zeltra
