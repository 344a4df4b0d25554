#include "UploadBloc.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "i18n/Messages.h"

#include <QLoggingCategory>

namespace zeltra {

Q_LOGGING_CATEGORY(lcUpload, "zeltra.sync.upload")

namespace {
UserUploadDto envelope(JsonValue data) {
    return {currentUser().UserId, std::move(data)};
}
QString storesDownloaded() {
    return Messages::text("storesDownloaded");
}
}  // namespace

UploadBloc::UploadBloc(QObject* parent) : Bloc(parent) {
    expose(state_, &UploadBloc::stateChanged);
}

void UploadBloc::start() {
    uploadData();
}

QCoro::Task<void> UploadBloc::uploadData() {
    if (running_) {
        push(BlocFailure(QStringLiteral("An upload is already running; wait for it to finish.")));
        co_return;
    }
    running_ = true;
    try {
        push(BlocLoading());
        const auto api = Constants::apiClient();
        auto& db = OpenDatabase::get();
        co_await uploadBaseObjects(*api, db);
        push(BlocPartialSuccess(storesDownloaded()));
        push(BlocLoading());
        if (co_await uploadProducts(*api, db) > 0) push(BlocPartialSuccess(storesDownloaded()));
        push(BlocLoading());
        if (co_await uploadPointsOfSale(*api, db) > 0) push(BlocPartialSuccess(storesDownloaded()));
        push(BlocLoading());
        if (co_await uploadInvoices(*api, db) > 0) push(BlocPartialSuccess(storesDownloaded()));
        push(BlocSuccess(QStringLiteral("Done")));
    } catch (const std::exception& e) {
        qCDebug(lcUpload) << "upload stopped:" << e.what();
        push(BlocFailure(errorText(e)));
    }
    running_ = false;
}

QCoro::Task<void> UploadBloc::uploadBaseObjects(const ApiRestClient& api, MyAppDatabase& db) {
    const auto pending = db.baseObjectDao().findBaseObjectsByTransferStatus(kTransferPending);
    for (auto baseObject : pending) {
        UploadResponseDto answer;  // Id 0, Status 0, Message ""
        const QString guid = baseObject.ObjectGuid;
        switch (baseObject.BaseObjectTypeId) {
            case kStoreOrVendorKind:
                if (auto store = db.storeDao().findStoreByObjectGuid(guid)) {
                    answer = co_await api.uploadStore(envelope(storeDto(*store, baseObject)));
                    store->Id = answer.serverId();
                    db.storeDao().updateStore(*store);
                } else {
                    const auto vendor = db.storeVendorDao().findStoreVendorByObjectGuid(guid);
                    answer =
                        co_await api.uploadVendor(envelope(storeVendorDto(baseObject, vendor)));
                }
                break;
            case kCustomerOrEmployeeKind:
                if (auto customer = db.storeCustomerDao().findStoreCustomerByGuid(guid))
                    answer = co_await api.uploadCustomer(
                        envelope(storeCustomerDto(baseObject, *customer)));
                if (answer.serverId() == 0) {
                    if (auto employee = db.storeEmployeeDao().findStoreEmployeeByObjectGuid(guid))
                        answer = co_await api.uploadEmployee(envelope(employee->toJson()));
                }
                break;
            case kWarehouseKind: {
                auto warehouse = db.warehouseDao().findWarehouseByGuid(guid);
                if (warehouse) {
                    answer = co_await api.uploadWarehouse(
                        envelope(warehouseDto(baseObject, *warehouse)));
                    warehouse->Id = answer.serverId();
                    db.warehouseDao().updateWarehouse(*warehouse);
                }
                break;
            }
            default:
                break;
        }
        if (!answer.accepted()) {
            push(BlocPartialSuccess(answer.Message));
            continue;
        }
        baseObject.Id = answer.serverId();
        baseObject.TransferStatusId = kTransferDone;
        db.baseObjectDao().updateBaseObject(baseObject);
    }
}

QCoro::Task<int> UploadBloc::uploadProducts(const ApiRestClient& api, MyAppDatabase& db) {
    const auto products = db.productDao().findAllProductsByTransferStatusId(kTransferPending);
    std::vector<QString> guids;
    for (const auto& p : products) guids.push_back(p.ObjectGuid);
    const auto mappings = db.storeProductMappingDao().findAllStoreProductMappingsByGuids(guids);
    int accepted = 0;
    for (auto product : products) {
        auto mapping = std::find_if(mappings.begin(), mappings.end(), [&](const auto& m) {
            return m.ObjectGuid == product.ObjectGuid;
        });
        if (mapping == mappings.end()) continue;  // no mapping: stays pending
        const auto categories =
            db.productCategoryDao().findAllProductCategoriesByProductsIds({product.Id});
        const auto answer =
            co_await api.uploadProduct(envelope(productDto(product, *mapping, categories)));
        if (!answer.accepted()) continue;
        product.TransferStatusId = kTransferDone;
        product.Id = answer.serverId();
        db.productDao().updateProduct(product);
        auto updated = *mapping;
        updated.ProductId = answer.serverId();
        db.storeProductMappingDao().updateStoreProductMapping(updated);
        ++accepted;
    }
    co_return accepted;
}

QCoro::Task<int> UploadBloc::uploadPointsOfSale(const ApiRestClient& api, MyAppDatabase& db) {
    int accepted = 0;
    for (auto point : db.pointOfSaleDao().findAllPointOfSales()) {
        if (point.TransferStatusId != kTransferPending) continue;
        const auto answer = co_await api.uploadPointOfSale(envelope(point.toJson()));
        if (!answer.accepted()) continue;
        point.Id = answer.serverId();
        point.TransferStatusId = kTransferDone;
        db.pointOfSaleDao().updatePointOfSale(point);
        ++accepted;
    }
    co_return accepted;
}

QCoro::Task<int> UploadBloc::uploadInvoices(const ApiRestClient& api, MyAppDatabase& db) {
    int accepted = 0;
    for (auto invoice : db.pointOfSaleInvoiceDao().findAllPointOfSaleInvoicesByTransferred(false)) {
        const auto items =
            db.inventoryTransactionDao().findAllInventoryTransactions(invoice.ClientSideGuid);
        const auto answer = co_await api.uploadSalesInvoice(envelope(invoiceDto(invoice, items)));
        if (!answer.accepted()) continue;
        invoice.Id = answer.serverId();
        invoice.Transferred = true;
        db.pointOfSaleInvoiceDao().updatePointOfSaleInvoice(invoice);
        ++accepted;
    }
    co_return accepted;
}

}  // namespace zeltra
