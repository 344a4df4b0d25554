#include "UploadBloc.h"

#include "api/ApiRestClient.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"
#include "db/SaleJournal.h"
#include "foundation/SessionWork.h"
#include "i18n/Messages.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace zeltra {

Q_LOGGING_CATEGORY(lcUpload, "zeltra.sync.upload")

namespace {

using Sink = std::function<void(const BlocState&)>;

UserUploadDto envelope(JsonValue data) {
    return {currentUser().UserId, std::move(data)};
}

// The rows of one base object as they were sent: the write-back after the
// answer happens only if every one of them is still the same.
struct SentBaseObject {
    BaseObject baseObject;
    std::optional<Store> store;
    std::optional<StoreVendor> vendor;
    std::optional<StoreCustomer> customer;
    std::optional<StoreEmployee> employee;
    std::optional<Warehouse> warehouse;
};

SentBaseObject readBaseObject(MyAppDatabase& db, const BaseObject& baseObject) {
    const QString& guid = baseObject.ObjectGuid;
    SentBaseObject rows{baseObject, {}, {}, {}, {}, {}};
    switch (baseObject.BaseObjectTypeId) {
        case kStoreOrVendorKind:
            rows.store = db.storeDao().findStoreByObjectGuid(guid);
            if (!rows.store) rows.vendor = db.storeVendorDao().findStoreVendorByObjectGuid(guid);
            break;
        case kCustomerOrEmployeeKind:
            rows.customer = db.storeCustomerDao().findStoreCustomerByGuid(guid);
            rows.employee = db.storeEmployeeDao().findStoreEmployeeByObjectGuid(guid);
            break;
        case kWarehouseKind:
            rows.warehouse = db.warehouseDao().findWarehouseByGuid(guid);
            break;
        default:
            break;
    }
    return rows;
}

bool sameRows(const SentBaseObject& a, const SentBaseObject& b) {
    return a.baseObject == b.baseObject && a.store == b.store && a.vendor == b.vendor &&
           a.customer == b.customer && a.employee == b.employee && a.warehouse == b.warehouse;
}

// One pass: reads what waits, sends it record by record, writes back what
// the server accepted. Touches no screen object: it reports through the sink.
class UploadPass {
public:
    UploadPass(Sink sink, UploadTally& tally)
        : sink_(std::move(sink)),
          tally_(tally),
          ticket_(SessionWork::instance().begin()),
          api_(Constants::apiClient()),
          db_(OpenDatabase::get()) {}

    QCoro::Task<void> run() {
        const QString storesDownloaded = Messages::text("storesDownloaded");
        sink_(BlocLoading());
        co_await baseObjects();
        sink_(BlocPartialSuccess(storesDownloaded));
        sink_(BlocLoading());
        if (co_await products() > 0) sink_(BlocPartialSuccess(storesDownloaded));
        sink_(BlocLoading());
        if (co_await pointsOfSale() > 0) sink_(BlocPartialSuccess(storesDownloaded));
        sink_(BlocLoading());
        if (co_await invoices() > 0) sink_(BlocPartialSuccess(storesDownloaded));
        if (tally_.refused == 0) {
            sink_(BlocSuccess(Messages::text("uploadDone")));
        } else {
            const QString reason = tally_.firstReason.isEmpty() ? Messages::text("uploadNoReason")
                                                                : tally_.firstReason;
            sink_(BlocFailure(Messages::text("uploadRefused").arg(tally_.refused).arg(reason)));
        }
    }

private:
    void refuse(const QString& message) {
        ++tally_.refused;
        if (tally_.firstReason.isEmpty()) tally_.firstReason = message;
    }

    QCoro::Task<void> baseObjects() {
        const auto pending = db_.baseObjectDao().findBaseObjectsByTransferStatus(kTransferPending);
        for (const auto& baseObject : pending) {
            ticket_.check();
            const SentBaseObject sent = readBaseObject(db_, baseObject);
            UploadResponseDto answer;  // Id 0, Status 0, Message ""
            switch (baseObject.BaseObjectTypeId) {
                case kStoreOrVendorKind:
                    if (sent.store)
                        answer =
                            co_await api_->uploadStore(envelope(storeDto(*sent.store, baseObject)));
                    else
                        answer = co_await api_->uploadVendor(
                            envelope(storeVendorDto(baseObject, sent.vendor)));
                    break;
                case kCustomerOrEmployeeKind:
                    if (sent.customer)
                        answer = co_await api_->uploadCustomer(
                            envelope(storeCustomerDto(baseObject, *sent.customer)));
                    if (answer.serverId() == 0 && sent.employee)
                        answer = co_await api_->uploadEmployee(envelope(sent.employee->toJson()));
                    break;
                case kWarehouseKind:
                    if (sent.warehouse)
                        answer = co_await api_->uploadWarehouse(
                            envelope(warehouseDto(baseObject, *sent.warehouse)));
                    break;
                default:
                    break;
            }
            if (!answer.accepted()) {
                // A refused store or warehouse keeps its local id.
                sink_(BlocPartialSuccess(answer.Message));
                refuse(answer.Message);
                continue;
            }
            writeBack(sent, answer.serverId());
        }
    }

    // The accepted rows take the server's id; they are marked as sent only
    // when nobody changed them while the request was on the wire.
    void writeBack(const SentBaseObject& sent, std::int64_t serverId) {
        Transaction tx(db_.connection());
        const auto fresh = db_.baseObjectDao().findBaseObjectByGuid(sent.baseObject.ObjectGuid);
        SentBaseObject now = readBaseObject(db_, fresh.value_or(sent.baseObject));
        const bool unchanged = fresh && sameRows(sent, now);
        if (now.store) {
            now.store->Id = serverId;
            db_.storeDao().updateStore(*now.store);
        }
        if (now.warehouse) {
            now.warehouse->Id = serverId;
            db_.warehouseDao().updateWarehouse(*now.warehouse);
        }
        if (now.customer && now.customer->CustomerId <= 0) {
            // The store's row of a customer made here names it by the
            // server's id from now on (the till looks customers up by it).
            now.customer->CustomerId = serverId;
            db_.storeCustomerDao().updateStoreCustomer(*now.customer);
        }
        if (fresh) {
            now.baseObject.Id = serverId;
            if (unchanged) now.baseObject.TransferStatusId = kTransferDone;
            db_.baseObjectDao().updateBaseObject(now.baseObject);
        }
        tx.commit();
        ++tally_.accepted;
        if (!unchanged) ++tally_.changedMeanwhile;
    }

    QCoro::Task<int> products() {
        const auto pending = db_.productDao().findAllProductsByTransferStatusId(kTransferPending);
        std::vector<QString> guids;
        for (const auto& p : pending) guids.push_back(p.ObjectGuid);
        const auto mappings =
            db_.storeProductMappingDao().findAllStoreProductMappingsByGuids(guids);
        int accepted = 0;
        for (const auto& product : pending) {
            ticket_.check();
            const auto mapping = std::find_if(mappings.begin(), mappings.end(), [&](const auto& m) {
                return m.ObjectGuid == product.ObjectGuid;
            });
            if (mapping == mappings.end()) {
                // Nothing to send without its store's row: stays pending.
                refuse(QString());
                continue;
            }
            // Links of a product without a server id sit under its own key;
            // they are sent as links of the product's Id, as the server knows it.
            const std::vector<std::int64_t> sentCategories =
                db_.productCategoryDao().findCategoryIdsOfProduct(
                    productLinkKey(product.Id, product.ObjectGuid));
            std::vector<ProductCategory> categories;
            for (const std::int64_t category : sentCategories) {
                ProductCategory& link = categories.emplace_back();
                link.Id = product.Id;
                link.CategoryId = category;
            }
            const auto answer =
                co_await api_->uploadProduct(envelope(productDto(product, *mapping, categories)));
            if (!answer.accepted()) {
                refuse(answer.Message);
                continue;
            }
            const std::int64_t serverId = answer.serverId();
            Transaction tx(db_.connection());
            auto fresh = db_.productDao().findProductByGuid(product.ObjectGuid);
            auto freshMapping =
                db_.storeProductMappingDao().findStoreProductMappingByGuid(product.ObjectGuid);
            // The category links are part of what was sent: an edit of the
            // categories alone keeps the product waiting as well.
            const bool unchanged = fresh == product && freshMapping == *mapping &&
                                   db_.productCategoryDao().findCategoryIdsOfProduct(productLinkKey(
                                       fresh->Id, fresh->ObjectGuid)) == sentCategories;
            if (fresh) {
                // The links follow the id in the same transaction.
                db_.productCategoryDao().moveProductCategories(
                    productLinkKey(fresh->Id, fresh->ObjectGuid),
                    productLinkKey(serverId, fresh->ObjectGuid));
                fresh->Id = serverId;
                if (unchanged) fresh->TransferStatusId = kTransferDone;
                db_.productDao().updateProduct(*fresh);
            }
            if (freshMapping) {
                freshMapping->ProductId = serverId;
                db_.storeProductMappingDao().updateStoreProductMapping(*freshMapping);
            }
            tx.commit();
            ++tally_.accepted;
            if (!unchanged) ++tally_.changedMeanwhile;
            ++accepted;
        }
        co_return accepted;
    }

    QCoro::Task<int> pointsOfSale() {
        int accepted = 0;
        for (const auto& point : db_.pointOfSaleDao().findAllPointOfSales()) {
            if (point.TransferStatusId != kTransferPending) continue;
            ticket_.check();
            const auto answer = co_await api_->uploadPointOfSale(envelope(point.toJson()));
            if (!answer.accepted()) {
                refuse(answer.Message);
                continue;
            }
            Transaction tx(db_.connection());
            auto fresh = db_.pointOfSaleDao().findAllPointOfSaleByGuid(point.ObjectGuid);
            const bool unchanged = fresh == point;
            if (fresh) {
                fresh->Id = answer.serverId();
                if (unchanged) fresh->TransferStatusId = kTransferDone;
                db_.pointOfSaleDao().updatePointOfSale(*fresh);
            }
            tx.commit();
            ++tally_.accepted;
            if (!unchanged) ++tally_.changedMeanwhile;
            ++accepted;
        }
        co_return accepted;
    }

    // Each waiting sale with its own ClientSideGuid: the server answers a
    // sale it already took with that invoice. A sale the server refuses is
    // kept, marked refused, and not sent again; it counts as refused at every
    // upload until the user deletes it.
    QCoro::Task<int> invoices() {
        int accepted = 0;
        SaleJournal journal(db_);
        for (const auto& sale : journal.waiting()) {
            if (sale.refused) {
                refuse(sale.reason);
                continue;
            }
            if (!sale.customerGuid.isEmpty()) {
                // Sent only once its customer has the server's id (the
                // customers went up first in this pass); until then it waits.
                const auto customer = db_.baseObjectDao().findBaseObjectByGuid(sale.customerGuid);
                if (!customer || customer->Id <= 0) continue;
                journal.takeCustomer(sale.clientSideGuid, customer->Id);
            }
            const auto invoice =
                db_.pointOfSaleInvoiceDao().findPointOfSaleInvoiceByClientSideGuid(
                    sale.clientSideGuid);
            if (!invoice) continue;
            ticket_.check();
            const auto items =
                db_.inventoryTransactionDao().findAllInventoryTransactions(invoice->ClientSideGuid);
            const auto answer =
                co_await api_->uploadSalesInvoice(envelope(invoiceDto(*invoice, items)));
            if (!answer.accepted()) {
                journal.refuse(invoice->ClientSideGuid, answer.Message);
                refuse(answer.Message);
                continue;
            }
            journal.accept(invoice->ClientSideGuid, answer.serverId());
            ++tally_.accepted;
            ++accepted;
        }
        co_return accepted;
    }

    Sink sink_;
    UploadTally& tally_;
    SessionWork::Ticket ticket_;
    std::shared_ptr<ApiRestClient> api_;
    MyAppDatabase& db_;
};

}  // namespace

UploadBloc::UploadBloc(QObject* parent) : Bloc(parent) {
    expose(state_, &UploadBloc::stateChanged);
}

void UploadBloc::start() {
    uploadData();
}

QCoro::Task<void> UploadBloc::uploadData() {
    // Only this frame's own objects are used after a wait: the screen may be gone.
    QPointer<UploadBloc> self(this);
    auto tally = std::make_shared<UploadTally>();
    Sink sink = [self, tally](const BlocState& s) {
        if (self && !self->state_.isClosed()) {
            self->tally_ = *tally;
            self->state_.add(s);
        }
    };
    if (running_) {
        sink(BlocFailure(Messages::text("uploadRunning")));
        co_return;
    }
    running_ = true;
    try {
        UploadPass pass(sink, *tally);
        co_await pass.run();
    } catch (const std::exception& e) {
        qCDebug(lcUpload) << "upload stopped:" << e.what();
        sink(BlocFailure(errorText(e)));
    }
    running_ = false;
}

}  // namespace zeltra
