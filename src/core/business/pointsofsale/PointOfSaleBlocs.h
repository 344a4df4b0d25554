#pragma once

#include "business/framework/EditorFields.h"
#include "business/framework/FilteredListBloc.h"
#include "business/framework/OptionListModel.h"

namespace zeltra {

// One point of sale of the list.
#define ZELTRA_ROW_PointOfSaleRow(F) \
    F(QString, objectGuid)           \
    F(QString, name) F(qint64, warehouseId) F(qint64, warehouseBaseObjectId) F(bool, active)
struct PointOfSaleRow {
    ZELTRA_ROW(PointOfSaleRow)
};

// The points of sale whose name contains the name filter and whose warehouse
// is the chosen one (absent: every warehouse). The warehouse options carry
// base-object ids, so they are compared with WarehouseBaseObjectId.
class PointOfSaleFilterModel : public TextFilterModel {
    Q_OBJECT
public:
    using TextFilterModel::TextFilterModel;
    void setFilter(const QString& name, std::optional<std::int64_t> warehouse);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString name_;
    std::optional<std::int64_t> warehouse_;
};

// The current store's points of sale with the name and warehouse filters.
class PointOfSaleListBloc : public ListBloc {
    Q_OBJECT
    Q_PROPERTY(QVariant name READ nameValue NOTIFY nameChanged)
    Q_PROPERTY(QVariant warehouseId READ warehouseIdValue NOTIFY warehouseIdChanged)
    Q_PROPERTY(QVariant warehousesList READ warehousesListValue NOTIFY warehousesListChanged)
public:
    explicit PointOfSaleListBloc(QObject* parent = nullptr);
    ~PointOfSaleListBloc() override { shown.setSourceModel(nullptr); }

    RowListModel<PointOfSaleRow> model;
    PointOfSaleFilterModel shown;
    ValueStream<QString> name{QString()};
    ValueStream<std::optional<std::int64_t>> warehouseId;
    ValueStream<OptionList> warehousesList{OptionList()};

    QAbstractItemModel* rowsModel() override { return &shown; }
    QVariant nameValue() const { return fields::value(name); }
    QVariant warehouseIdValue() const { return fields::value(warehouseId); }
    QVariant warehousesListValue() const { return optionsValue(warehousesList); }
    Q_INVOKABLE void changename(const QString& text);
    Q_INVOKABLE void changewarehouseId(const QVariant& id);

Q_SIGNALS:
    void nameChanged();
    void warehouseIdChanged();
    void warehousesListChanged();

protected:
    WorkerRead workerRead() override;

private:
    void refilter();
};

#define ZELTRA_FIELDS_PointOfSaleDataBloc(F)                                                    \
    F(name, Name, Text, Name, Queued)                                                           \
    F(warehouseId, WarehouseId, Int, WarehouseBaseObjectId, Queued)                             \
    F(accountingClassId, AccountingClassId, OptInt, AccountingClassId, Queued)                  \
    F(canSellFromOtherWarehouses, CanSellFromOtherWarehouses, Flag, CanSellFromOtherWarehouses, \
      Queued)                                                                                   \
    F(active, Active, Flag, Active, Queued)
#define ZELTRA_OPTIONS_PointOfSaleDataBloc(O) \
    O(warehousesList, getWarehousesList()) O(accountingClassesList, getAccountingClassesList())

// The point-of-sale editor: one PointOfSale row. Saving resolves the chosen
// warehouse (a base-object id) to the warehouse row's Id; when the store has
// no such warehouse the save is refused with a warning, since the row needs
// a WarehouseId.
class PointOfSaleDataBloc : public Bloc {
    Q_OBJECT
    ZELTRA_EDITOR_FIELDS(PointOfSaleDataBloc)
    ZELTRA_EDITOR_OPTIONS(PointOfSaleDataBloc)
    Q_PROPERTY(QString guid READ guid WRITE setGuid NOTIFY guidChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    explicit PointOfSaleDataBloc(const QString& guid = {}, QObject* parent = nullptr);

    PointOfSale record;

    QString guid() const { return guid_; }
    void setGuid(const QString& guid);
    bool loaded() const { return loaded_; }

    // True when written.
    QCoro::Task<bool> saveAsync();
    Q_INVOKABLE void save() { saveAsync(); }

Q_SIGNALS:
    void guidChanged();
    void loadedChanged();
    // After a save has written the row.
    void saved();

private:
    QCoro::Task<void> start();
    QString guid_;
    bool loaded_ = false;
    bool saving_ = false;
};

}  // namespace zeltra
