#pragma once

#include "business/framework/DatabaseWork.h"
#include "business/framework/EditorFields.h"
#include "db/AppRepository.h"
#include "db/MyAppDatabase.h"
#include "db/Records.h"
#include "foundation/Bloc.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zeltra {

#define ZELTRA_FIELDS_BaseObjectDataBloc(F) \
    F(name, Name, Text, Name, Queued)       \
    F(active, Active, Flag, Active, Queued)

// The editor core of the shared base-object row: its name and active flag.
// A new row (empty guid) is the empty BaseObject of the given kind; otherwise
// the row with that ObjectGuid is loaded. A guid without a row leaves the
// fields without values (the inputs keep waiting) and loaded() false;
// loadEnded() turns true once the load has run, whether or not it found one.
class BaseObjectDataBloc : public Bloc {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(BaseObjectDataBloc)
public:
    BaseObjectDataBloc(QString guid, std::int64_t baseObjectTypeId, QObject* parent = nullptr);

    BaseObject object;
    // The row with the current field values.
    BaseObject getObject();
    bool loaded() const { return loaded_; }
    bool loadEnded() const { return loadEnded_; }
    const QString& guid() const { return guid_; }
    void setGuid(const QString& guid) { guid_ = guid; }

    QCoro::Task<void> start();

Q_SIGNALS:
    void loadedChanged();
    void loadEndedChanged();

private:
    void endLoad();

    QString guid_;
    bool loaded_ = false;
    bool loadEnded_ = false;
};

// How the store-specific record of a base object is read and written: its
// DAO's look-up by ObjectGuid, insert and update, and whether the record has
// an IsActive column that follows the base object's Active.
template <class Rec>
struct StoreRecordTable;

#define ZELTRA_STORE_RECORD_TABLE(Rec, hasIsActive, dao, find, insertOp, updateOp)        \
    template <>                                                                           \
    struct StoreRecordTable<Rec> {                                                        \
        static constexpr bool kHasIsActive = hasIsActive;                                 \
        static std::optional<Rec> findByGuid(MyAppDatabase& db, const QString& g) {       \
            return db.dao().find(g);                                                      \
        }                                                                                 \
        static void insert(MyAppDatabase& db, const Rec& r) { db.dao().insertOp(r); }     \
        static void update(MyAppDatabase& db, const Rec& r) { db.dao().updateOp(r); }     \
    };

ZELTRA_STORE_RECORD_TABLE(StoreCustomer, true, storeCustomerDao, findStoreCustomerByGuid,
                          insertStoreCustomer, updateStoreCustomer)
ZELTRA_STORE_RECORD_TABLE(StoreVendor, true, storeVendorDao, findStoreVendorByObjectGuid,
                          insertStoreVendor, updateStoreVendor)
ZELTRA_STORE_RECORD_TABLE(StoreEmployee, true, storeEmployeeDao, findStoreEmployeeByObjectGuid,
                          insertStoreEmployee, updateStoreEmployee)
ZELTRA_STORE_RECORD_TABLE(Warehouse, false, warehouseDao, findWarehouseByGuid, insertWarehouse,
                          updateWarehouse)

// The core of every editor whose record is a base object with a
// store-specific row (customers, vendors, employees, warehouses, stores). It
// owns the base-object editor and runs the load and save steps; a subclass
// describes its own fields and record (see StoreRecordEditor).
//
// Saving: the base-object row with the current name and active flag and
// transfer status 0 (to be uploaded) is added or updated, then the own
// record is inserted (new) or updated by ObjectGuid; afterwards the editor
// edits that record, so saving again updates it. A save while one runs is
// ignored. Work that outlives the editor writes but touches nothing of it.
class BaseObjectEditorBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(zeltra::BaseObjectDataBloc* baseObject READ baseObject CONSTANT)
    // The record to edit, "" for a new one. Set it when creating the editor
    // (the load reads it after the constructor); saving a new record sets it.
    Q_PROPERTY(QString guid READ guid WRITE setGuid NOTIFY guidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool missing READ missing NOTIFY missingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
public:
    BaseObjectEditorBloc(QString guid, std::int64_t baseObjectTypeId, QObject* parent = nullptr);

    BaseObjectDataBloc* baseObject() const { return baseObject_; }
    QString guid() const { return guid_; }
    void setGuid(const QString& guid);
    // The own record and the base object are loaded (a missing row: never).
    bool loaded() const { return ownLoaded_ && baseObject_->loaded(); }
    // Both loads have run and one found no row (or could not read it): there
    // is nothing to edit, and loaded() stays false.
    bool missing() const { return ownEnded_ && baseObject_->loadEnded() && !loaded(); }
    bool saving() const { return saving_; }

    QCoro::Task<void> saveAsync();
    Q_INVOKABLE void save() { saveAsync(); }
    void dispose() override;

Q_SIGNALS:
    void guidChanged();
    void loadedChanged();
    void missingChanged();
    void savingChanged();
    // After a save has written both rows.
    void saved();

protected:
    // Loads the own record (the empty one for a new record) and pushes its
    // fields; false when the guid has no row.
    virtual bool loadOwn(MyAppDatabase& db, const QString& guid) = 0;
    // The write of the own record for this base-object row (a copy of the
    // record with the current fields), to run on the database.
    virtual std::function<void(MyAppDatabase&, bool insert)> ownWrite(const BaseObject& row) = 0;
    // Option lists and the like, read with the record.
    virtual void loadExtras(MyAppDatabase&) {}

private:
    QCoro::Task<void> start();
    void setSaving(bool s);

    BaseObjectDataBloc* baseObject_;
    QString guid_;
    bool ownLoaded_ = false;
    bool ownEnded_ = false;
    bool saving_ = false;
};

// The own-record steps of an editor `Self` (declared with
// ZELTRA_EDITOR_FIELDS and, if it has drop-downs, ZELTRA_EDITOR_OPTIONS) whose
// record is a `Rec`: the record is loaded into the fields and saved from
// them; the option lists are read with the record.
template <class Rec, class Self>
class StoreRecordEditor : public BaseObjectEditorBloc {
public:
    using BaseObjectEditorBloc::BaseObjectEditorBloc;
    Rec record = Rec::createEmpty();

protected:
    bool loadOwn(MyAppDatabase& db, const QString& guid) override {
        if (!guid.isEmpty()) {
            auto found = StoreRecordTable<Rec>::findByGuid(db, guid);
            if (!found) return false;
            record = *found;
        }
        self().loadFields(record);
        return true;
    }
    std::function<void(MyAppDatabase&, bool)> ownWrite(const BaseObject& row) override {
        self().saveFields(record);
        if constexpr (StoreRecordTable<Rec>::kHasIsActive) record.IsActive = row.Active;
        record.ObjectGuid = row.ObjectGuid;
        return [copy = record](MyAppDatabase& db, bool insert) {
            if (insert) {
                StoreRecordTable<Rec>::insert(db, copy);
                return;
            }
            Rec row = copy;
            if constexpr (requires { row.Id; })
                keepStoredId(row, [&](const QString& g) {
                    return StoreRecordTable<Rec>::findByGuid(db, g);
                });
            StoreRecordTable<Rec>::update(db, row);
        };
    }
    void loadExtras(MyAppDatabase& db) override {
        if constexpr (requires(Self& s, AppRepository& r) { s.loadOptions(r); }) {
            AppRepository repository(db);
            self().loadOptions(repository);
        }
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace zeltra
