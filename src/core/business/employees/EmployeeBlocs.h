#pragma once

#include "business/framework/BaseObjectDataBloc.h"
#include "business/framework/FilteredListBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

// One employee of the list: the base object's ObjectGuid and name, and the
// store row's position.
#define ZELTRA_ROW_EmployeeListModel(F) F(QString, objectGuid) F(QString, name) F(QString, position)
struct EmployeeListModel {
    ZELTRA_ROW(EmployeeListModel)
};

// The current store's employees, in their base objects' order. Two searches
// over the loaded rows, each from the whole list (they do not combine): by
// name and by position (case-sensitive "contains").
class EmployeeListBloc : public ListBloc {
    Q_OBJECT
    Q_PROPERTY(QVariant searchName READ nameSearchValue NOTIFY nameSearchChanged)
    Q_PROPERTY(QVariant searchPosition READ positionSearchValue NOTIFY positionSearchChanged)
public:
    explicit EmployeeListBloc(QObject* parent = nullptr);
    ~EmployeeListBloc() override { shown.setSourceModel(nullptr); }

    RowListModel<EmployeeListModel> model;
    TextFilterModel shown;
    ValueStream<QString> nameSearch;
    ValueStream<QString> positionSearch;

    QAbstractItemModel* rowsModel() override { return &shown; }
    QVariant nameSearchValue() const { return fields::value(nameSearch); }
    QVariant positionSearchValue() const { return fields::value(positionSearch); }
    Q_INVOKABLE void searchbyName(const QString& text);
    Q_INVOKABLE void searchposition(const QString& text);

Q_SIGNALS:
    void nameSearchChanged();
    void positionSearchChanged();

protected:
    void beforeLoad() override;
    WorkerRead workerRead() override;
};

#define ZELTRA_FIELDS_EmployeeDataBloc(F)                                      \
    F(salary, Salary, Real, Salary, Queued)                                    \
    F(currencyId, CurrencyId, Int, CurrencyId, Queued)                         \
    F(position, Position, Text, Position, Queued)                              \
    F(hireDate, HireDate, Text, HireDate, Queued)                              \
    F(notes, Notes, Text, Notes, Queued)                                       \
    F(accountingClassId, AccountingClassId, OptInt, AccountingClassId, Queued) \
    F(employmentTypeId, EmploymentTypeId, Int, EmploymentTypeId, Queued)       \
    F(hoursTypeId, HoursTypeId, Int, HoursTypeId, Queued)                      \
    F(hoursCount, HoursCount, Real, HoursCount, Queued)                        \
    F(customizeAccessList, CustomizeAccessList, Flag, CustomizeAccessList, Queued)
#define ZELTRA_OPTIONS_EmployeeDataBloc(O)                 \
    O(currenciesList, getCurrenciesList())                 \
    O(employmentTypesList, getEmploymentTypesList())       \
    O(getHoursTypesList, getHoursTypesList())

// The employee editor: the base object (kind 100) and the store's employee
// row. Columns without a field (balances, shift, ids, prefix, flags) are kept
// as loaded; absent notes read as the empty text.
class EmployeeDataBloc : public StoreRecordEditor<StoreEmployee, EmployeeDataBloc> {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(EmployeeDataBloc)
    ZELTRA_EDITOR_OPTIONS(EmployeeDataBloc)
public:
    explicit EmployeeDataBloc(const QString& guid = {}, QObject* parent = nullptr);
};

}  // namespace zeltra
