#include "business/framework/BaseObjectAddorUpdateBloc.h"

#include "api/ApiRestClient.h"
#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/DatabaseWork.h"
#include "db/CurrentSession.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "foundation/Toast.h"
#include "i18n/Messages.h"

#include <QDebug>
#include <QPointer>

namespace zeltra {

namespace {

// The ERP client, or none before one exists (signed out, never connected).
std::shared_ptr<ApiRestClient> erpClient() {
    try {
        return Constants::apiClient();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A registration: the ERP call, then the answer's base object added or
// updated and its store row inserted (a row that exists already is refused;
// the base object is kept all the same).
template <class Dto, class Own>
QCoro::Task<std::pair<bool, QString>> registerPerson(
    std::function<QCoro::Task<Dto>(const ApiRestClient&, std::int64_t, std::int64_t)> call,
    std::int64_t baseObjectId, BaseObject Dto::*base, Own Dto::*own) {
    auto ticket = SessionWork::instance().begin();
    const auto api = erpClient();
    if (!api) {
        ToastHelper::danger(Messages::text("addOrLinkFailed"));
        co_return std::pair{false, QString()};
    }
    const std::int64_t store = Engine::get<IStoreContext>()->storeId();
    std::optional<Dto> answer;
    try {
        answer = co_await call(*api, currentUser().UserId, store);
        (void)baseObjectId;
    } catch (const std::exception& e) {
        qDebug() << "zeltra: registration failed:" << e.what();
    }
    if (!answer || ticket.cancelled() || ((*answer).*base).ObjectGuid.isEmpty()) {
        if (!ticket.cancelled()) ToastHelper::danger(Messages::text("addOrLinkFailed"));
        co_return std::pair{false, QString()};
    }
    const BaseObject row = (*answer).*base;
    Own record = (*answer).*own;
    record.ObjectGuid = row.ObjectGuid;
    try {
        const auto db = co_await databaseTurn();
        db->baseObjectDao().addOrUpdate(row);
        try {
            StoreRecordTable<Own>::insert(*db, record);
        } catch (const std::exception& e) {
            qDebug() << "zeltra: store row of the linked person kept as it was:" << e.what();
        }
    } catch (const std::exception& e) {
        qDebug() << "zeltra: linked person not kept:" << e.what();
        ToastHelper::danger(Messages::text("addOrLinkFailed"));
        co_return std::pair{false, QString()};
    }
    co_return std::pair{true, row.ObjectGuid};
}

}  // namespace

baseObjectAddorUpdateBloc::baseObjectAddorUpdateBloc(QObject* parent)
    : baseObjectAddorUpdateBloc(BaseObjectType::Customer, BaseObjectKind::customer, parent) {}

baseObjectAddorUpdateBloc::baseObjectAddorUpdateBloc(BaseObjectType type, BaseObjectKind kind,
                                                     QObject* parent)
    : Bloc(parent),
      state(BlocFailure(Messages::text("addOrLinkSearchHint"))),
      baseObjectType(type),
      objectType(kind) {
    expose(name, &baseObjectAddorUpdateBloc::nameChanged);
    expose(state, &baseObjectAddorUpdateBloc::stateChanged);
}

QString baseObjectAddorUpdateBloc::baseObjectTypeName() const {
    return baseObjectType == BaseObjectType::ServiceProvider ? QStringLiteral("ServiceProvider")
                                                             : QStringLiteral("Customer");
}

void baseObjectAddorUpdateBloc::setBaseObjectTypeName(const QString& n) {
    baseObjectType = n == QLatin1String("ServiceProvider") ? BaseObjectType::ServiceProvider
                                                           : BaseObjectType::Customer;
    Q_EMIT kindChanged();
}

QString baseObjectAddorUpdateBloc::objectTypeName() const {
    switch (objectType) {
        case BaseObjectKind::vendor:
            return QStringLiteral("vendor");
        case BaseObjectKind::employee:
            return QStringLiteral("employee");
        default:
            return QStringLiteral("customer");
    }
}

void baseObjectAddorUpdateBloc::setObjectTypeName(const QString& n) {
    objectType = n == QLatin1String("vendor")     ? BaseObjectKind::vendor
                 : n == QLatin1String("employee") ? BaseObjectKind::employee
                                                  : BaseObjectKind::customer;
    Q_EMIT kindChanged();
}

void baseObjectAddorUpdateBloc::setBusy(bool b) {
    if (busy_ == b) return;
    busy_ = b;
    Q_EMIT busyChanged();
}

QCoro::Task<void> baseObjectAddorUpdateBloc::getData() {
    const QString text = name.value();
    if (text.size() < 3) {
        state.add(BlocFailure(Messages::text("addOrLinkSearchTooShort")));
        co_return;
    }
    QPointer<baseObjectAddorUpdateBloc> self(this);
    // The screen shows the search running from the first press on.
    const BlocState before = state.value();
    state.add(BlocLoading());
    std::vector<BaseObjectSearchModelDto> hits;
    try {
        const auto api = erpClient();
        if (!api) throw AppError(Messages::text("addOrLinkNoServer"));
        hits = co_await api->searchBaseObjects(text, static_cast<std::int64_t>(baseObjectType));
    } catch (const std::exception& e) {
        qDebug() << "zeltra: search failed:" << e.what();
        if (!self) co_return;
        // The rows found before stay; the failure is said, never swallowed.
        if (before.isSuccess()) self->state.add(before);
        ToastHelper::danger(Messages::text("addOrLinkSearchFailed").arg(errorText(e)));
        if (!before.isSuccess()) self->state.add(BlocFailure(Messages::text("addOrLinkSearchHint")));
        co_return;
    }
    if (!self) co_return;
    std::vector<BaseObjectSearchRow> rows;
    rows.reserve(hits.size());
    for (const auto& h : hits)
        rows.push_back({h.id, h.email.value_or(QString()), h.name.value_or(QString())});
    if (rows.empty()) rows.push_back({0, QString(), Messages::text("addOrLinkNothingFound")});
    const int n = static_cast<int>(rows.size());
    self->results.setRows(makeSnapshot(std::move(rows)));
    self->state.add(BlocSuccess(n));
}

QCoro::Task<std::pair<bool, QString>> baseObjectAddorUpdateBloc::add(std::int64_t baseObjectId) {
    switch (objectType) {
        case BaseObjectKind::vendor:
            return addVendor(baseObjectId);
        case BaseObjectKind::employee:
            return addEmployee(baseObjectId);
        default:
            return addCutomer(baseObjectId);
    }
}

QCoro::Task<std::pair<bool, QString>> baseObjectAddorUpdateBloc::addCutomer(std::int64_t id) {
    return registerPerson<StoreCustomerDto, StoreCustomer>(
        [id](const ApiRestClient& api, std::int64_t user, std::int64_t store) {
            return api.registerCustomer(user, store, id);
        },
        id, &StoreCustomerDto::baseObjectModel, &StoreCustomerDto::customerModel);
}

QCoro::Task<std::pair<bool, QString>> baseObjectAddorUpdateBloc::addVendor(std::int64_t id) {
    return registerPerson<StoreVendorDto, StoreVendor>(
        [id](const ApiRestClient& api, std::int64_t user, std::int64_t store) {
            return api.registerVendor(user, store, id);
        },
        id, &StoreVendorDto::baseObjectModel, &StoreVendorDto::vendorModel);
}

QCoro::Task<std::pair<bool, QString>> baseObjectAddorUpdateBloc::addEmployee(std::int64_t id) {
    return registerPerson<StoreEmployeeDataDto, StoreEmployee>(
        [id](const ApiRestClient& api, std::int64_t user, std::int64_t store) {
            return api.registerEmployee(user, store, id);
        },
        id, &StoreEmployeeDataDto::baseObject, &StoreEmployeeDataDto::employee);
}

QCoro::Task<void> baseObjectAddorUpdateBloc::addBaseobject(BaseObject row) {
    const auto db = co_await databaseTurn();
    db->baseObjectDao().addOrUpdate(row);
}

void baseObjectAddorUpdateBloc::link(qint64 baseObjectId) {
    [](QPointer<baseObjectAddorUpdateBloc> self, std::int64_t id) -> QCoro::Task<void> {
        self->setBusy(true);
        const auto [ok, guid] = co_await self->add(id);
        if (!self) co_return;
        self->setBusy(false);
        if (ok)
            Q_EMIT self->linked(guid);
        else
            Q_EMIT self->linkFailed();
    }(QPointer<baseObjectAddorUpdateBloc>(this), baseObjectId);
}

}  // namespace zeltra
