/*
 * Extends the store record editor with the address cascade and a new store's first values: loading
 * adds them after the base class has read, and saving puts the address into the record before the
 * base class prepares the write.
 */
#include "business/stores/StoreDataBloc.h"

#include "db/AppRepository.h"
#include "db/CurrentSession.h"
#include "db/OpenDatabase.h"

#include <QDebug>

namespace zeltra {

StoreDataBloc::StoreDataBloc(const QString& guid, QObject* parent)
    : StoreRecordEditor(guid, kStoreOrVendorKind, parent) {
    exposeFields();
    exposeOptions();
}

void StoreDataBloc::dispose() {
    address.dispose();
    StoreRecordEditor::dispose();
}

bool StoreDataBloc::loadOwn(MyAppDatabase& db, const QString& guid) {
    if (!StoreRecordEditor::loadOwn(db, guid)) return false;
    // Only a new store gets this; an existing one keeps the responsible it was loaded with.
    if (guid.isEmpty()) responsibleBaseEntityObjectId.add(currentEmployee().BaseObjectId);
    assignInitialValue(currenciesList.value(), currencyId, reportsCurrencyId);
    // The cascade reads the children of each chosen level when it changes.
    address.init(record, AppRepository(db).getTopLevelCountriesList(), [](std::int64_t parent) {
        // A level that cannot be read offers the placeholder.
        auto open = OpenDatabase::shared();
        // The cascade calls this again after the load, so it asks for the shared database each
        // time and does not hold on to `db`.
        if (!open) return std::vector<DropDownEntry>{};
        try {
            return AppRepository(*open).getStatesList(parent);
        } catch (const std::exception& e) {
            qDebug() << "zeltra: address options not read:" << e.what();
            return std::vector<DropDownEntry>{};
        }
    });
    return true;
}

std::function<void(MyAppDatabase&, bool)> StoreDataBloc::ownWrite(const BaseObject& row) {
    address.saveFields(record);
    return StoreRecordEditor::ownWrite(row);
}

}  // namespace zeltra
