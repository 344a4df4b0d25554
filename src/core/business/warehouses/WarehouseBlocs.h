#pragma once

#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/FilteredListBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

// The current store's warehouses by their base objects, filtered by name and
// active flag. Read again at every getList().
class WarehouseListBloc : public RowsListBloc<StoreCustomerListModel> {
    Q_OBJECT
public:
    explicit WarehouseListBloc(QObject* parent = nullptr)
        : RowsListBloc(&read, false, Delivery::Queued, parent) {}

    // The store's rows (any thread).
    static std::vector<StoreCustomerListModel> read(MyAppDatabase& db, std::int64_t store);
};

#define ZELTRA_FIELDS_WarehouseDataBloc(F) \
    F(responsible, Responsible, Int, ResponsibleBaseObjectId, Queued)
#define ZELTRA_OPTIONS_WarehouseDataBloc(O) O(employeesList, getEmployeesList())

// The warehouse editor: the base object (kind 10) and the warehouse row. A
// warehouse without a responsible employee starts with the current employee.
class WarehouseDataBloc : public StoreRecordEditor<Warehouse, WarehouseDataBloc> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(WarehouseDataBloc)
    ZELTRA_EDITOR_OPTIONS(WarehouseDataBloc)
public:
    explicit WarehouseDataBloc(const QString& guid = {}, QObject* parent = nullptr);

protected:
    bool loadOwn(MyAppDatabase& db, const QString& guid) override;
};

}  // namespace zeltra
