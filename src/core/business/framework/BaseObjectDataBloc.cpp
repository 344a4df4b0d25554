#include "business/framework/BaseObjectDataBloc.h"

#include "business/framework/DatabaseWork.h"
#include "foundation/Error.h"
#include "foundation/SessionWork.h"
#include "foundation/Toast.h"

#include <QDebug>
#include <QPointer>

namespace zeltra {

BaseObjectDataBloc::BaseObjectDataBloc(QString guid, std::int64_t baseObjectTypeId, QObject* parent)
    : Bloc(parent), object(BaseObject::createEmpty(baseObjectTypeId)), guid_(std::move(guid)) {
    exposeFields();
    start();
}

QCoro::Task<void> BaseObjectDataBloc::start() {
    // The guid is read after the first wait: QML sets it while creating the
    // editor, after the constructor.
    QPointer<BaseObjectDataBloc> self(this);
    std::optional<BaseObject> found;
    try {
        const auto db = co_await databaseTurn();
        if (!self) co_return;
        if (self->guid_.isEmpty())
            found = self->object;
        else
            found = db->baseObjectDao().findBaseObjectByGuid(self->guid_);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: base object not loaded:" << e.what();
        if (self) self->endLoad();
        co_return;
    }
    if (!self) co_return;
    if (found) {  // a guid without a row: the inputs keep waiting
        self->object = *found;
        self->loadFields(self->object);
        self->loaded_ = true;
        Q_EMIT self->loadedChanged();
    }
    self->endLoad();
}

void BaseObjectDataBloc::endLoad() {
    loadEnded_ = true;
    Q_EMIT loadEndedChanged();
}

BaseObject BaseObjectDataBloc::getObject() {
    saveFields(object);
    return object;
}

BaseObjectEditorBloc::BaseObjectEditorBloc(QString guid, std::int64_t baseObjectTypeId,
                                           QObject* parent)
    : Bloc(parent),
      baseObject_(new BaseObjectDataBloc(guid, baseObjectTypeId, this)),
      guid_(std::move(guid)) {
    connect(baseObject_, &BaseObjectDataBloc::loadedChanged, this,
            &BaseObjectEditorBloc::loadedChanged);
    connect(baseObject_, &BaseObjectDataBloc::loadEndedChanged, this,
            &BaseObjectEditorBloc::missingChanged);
    start();
}

void BaseObjectEditorBloc::setGuid(const QString& guid) {
    if (guid_ == guid) return;
    guid_ = guid;
    baseObject_->setGuid(guid);
    Q_EMIT guidChanged();
}

QCoro::Task<void> BaseObjectEditorBloc::start() {
    // The subclass is complete, and the guid set, once the first wait is over.
    QPointer<BaseObjectEditorBloc> self(this);
    try {
        const auto db = co_await databaseTurn();
        if (!self) co_return;
        self->loadExtras(*db);
        self->ownLoaded_ = self->loadOwn(*db, self->guid_);
    } catch (const std::exception& e) {
        qDebug() << "zeltra: record not loaded:" << e.what();
    }
    if (!self) co_return;
    self->ownEnded_ = true;
    if (self->ownLoaded_) Q_EMIT self->loadedChanged();
    Q_EMIT self->missingChanged();
}

void BaseObjectEditorBloc::setSaving(bool s) {
    if (saving_ == s) return;
    saving_ = s;
    Q_EMIT savingChanged();
}

QCoro::Task<void> BaseObjectEditorBloc::saveAsync() {
    if (saving_ || !loaded()) co_return;
    QPointer<BaseObjectEditorBloc> self(this);
    // A sign-out waits for the save and stops it at its next wait.
    auto ticket = SessionWork::instance().begin();
    setSaving(true);
    BaseObject row = baseObject_->getObject();
    row.TransferStatusId = kTransferPending;
    const bool insert = guid_.isEmpty();
    auto writeOwn = ownWrite(row);
    try {
        auto db = co_await databaseTurn();
        keepStoredId(row,
                     [&](const QString& g) { return db->baseObjectDao().findBaseObjectByGuid(g); });
        db->baseObjectDao().addOrUpdate(row);
        db.reset();
        ticket.check();
        db = co_await databaseTurn();
        writeOwn(*db, insert);
    } catch (const std::exception& e) {
        ToastHelper::danger(errorText(e));
        if (self) self->setSaving(false);
        co_return;
    }
    if (!self) co_return;
    self->baseObject_->object = row;
    self->setGuid(row.ObjectGuid);
    self->setSaving(false);
    Q_EMIT self->saved();
}

void BaseObjectEditorBloc::dispose() {
    baseObject_->dispose();
    Bloc::dispose();
}

}  // namespace zeltra
