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
        : RowsListBloc(false, Delivery::Queued, parent) {}

protected:
    std::vector<StoreCustomerListModel> read(MyAppDatabase& db) override;
};

#define ZELTRA_FIELDS_WarehouseDataBloc(F) \
    F(responsible, Responsible, Int, ResponsibleBaseObjectId, Queued)

// The warehouse editor: the base object (kind 10) and the warehouse row. A
// warehouse without a responsible employee starts with the current employee.
class WarehouseDataBloc : public StoreRecordEditor<Warehouse> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(WarehouseDataBloc)
    Q_PROPERTY(QVariant employeesList READ employeesListValue NOTIFY employeesListChanged)
public:
    explicit WarehouseDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    ValueStream<OptionList> employeesList;
    QVariant employeesListValue() const { return optionsValue(employeesList); }

Q_SIGNALS:
    void employeesListChanged();

protected:
    void loadExtras(MyAppDatabase& db) override;
    bool loadOwn(MyAppDatabase& db, const QString& guid) override;
    std::function<void(MyAppDatabase&, bool)> ownWrite(const BaseObject& row) override {
        return writeRecord(*this, row);
    }
};

}  // namespace zeltra
