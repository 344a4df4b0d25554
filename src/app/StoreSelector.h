#pragma once

#include "AppHooks.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QObject>

#include <vector>

namespace zeltra::app {

// The drawer's store selector: loads the stores, shows the one of the store
// context as selected, and makes a chosen store the current one.
class StoreSelector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    // True once a list has been loaded; false while loading or after a failure.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The row of the selected store; -1 when none.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    explicit StoreSelector(QObject* parent = nullptr);

    QAbstractItemModel* model() { return &model_; }
    const RowListModel<StoreModel>& stores() const { return model_; }
    bool ready() const { return ready_; }
    int currentIndex() const { return currentIndex_; }

    QCoro::Task<void> reloadAsync();
    // Sets the store context's store (rebuilding the server clients), then
    // shows it as selected. The choice is not stored.
    QCoro::Task<void> selectAsync(int row);

    Q_INVOKABLE QCoro::QmlTask reload();
    Q_INVOKABLE QCoro::QmlTask select(int row);

Q_SIGNALS:
    void readyChanged();
    void currentIndexChanged();

private:
    void setReady(bool ready);
    void setCurrentIndex(int index);

    // The same rows as the store list.
    RowListModel<StoreModel> model_;
    bool ready_ = false;
    int currentIndex_ = -1;
    int generation_ = 0;
};

}  // namespace zeltra::app
