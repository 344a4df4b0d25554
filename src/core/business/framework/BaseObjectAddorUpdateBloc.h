#pragma once

#include "business/framework/EditorFields.h"
#include "business/framework/RowListModel.h"
#include "db/Records.h"
#include "foundation/Bloc.h"
#include "foundation/BlocState.h"

#include <QCoro/QCoroTask>

#include <utility>

namespace zeltra {

// One person found on the ERP server.
#define ZELTRA_ROW_BaseObjectSearchRow(F) F(qint64, id) F(QString, email) F(QString, name)
struct BaseObjectSearchRow {
    ZELTRA_ROW(BaseObjectSearchRow)
};

// The add-or-link screen: searches the ERP server for a person by e-mail or
// phone and registers the one picked as customer, vendor or employee of the
// current store, then keeps the rows the server answers.
//
// state starts as the failure addOrLinkSearchHint (how to search); a search
// of fewer than three characters gives addOrLinkSearchTooShort; otherwise
// success with the hits in `results` (an empty answer gives the one entry
// addOrLinkNothingFound with id 0). While a search runs the state is loading;
// one that fails says why in a danger toast and leaves the rows found before.
// The texts are the catalogue's.
class baseObjectAddorUpdateBloc : public Bloc {
    Q_OBJECT
    Q_PROPERTY(QVariant name READ nameValue NOTIFY nameChanged)
    Q_PROPERTY(zeltra::BlocState state READ stateValue NOTIFY stateChanged)
    Q_PROPERTY(QAbstractItemModel* results READ resultsModel CONSTANT)
    // "Customer" or "ServiceProvider": the kind the server searches.
    Q_PROPERTY(QString baseObjectType READ baseObjectTypeName WRITE setBaseObjectTypeName NOTIFY
                   kindChanged)
    // "customer", "vendor" or "employee": the registration a link performs.
    Q_PROPERTY(QString objectType READ objectTypeName WRITE setObjectTypeName NOTIFY kindChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit baseObjectAddorUpdateBloc(QObject* parent = nullptr);
    baseObjectAddorUpdateBloc(BaseObjectType baseObjectType, BaseObjectKind objectType,
                              QObject* parent = nullptr);

    ValueStream<QString> name{QString()};
    ValueStream<BlocState> state;
    RowListModel<BaseObjectSearchRow> results;
    BaseObjectType baseObjectType = BaseObjectType::Customer;
    BaseObjectKind objectType = BaseObjectKind::customer;

    QVariant nameValue() const { return fields::value(name); }
    BlocState stateValue() const { return state.value(); }
    QAbstractItemModel* resultsModel() { return &results; }
    QString baseObjectTypeName() const;
    void setBaseObjectTypeName(const QString& n);
    QString objectTypeName() const;
    void setObjectTypeName(const QString& n);
    bool busy() const { return busy_; }

    Q_INVOKABLE void changeName(const QString& text) { name.add(text); }
    QCoro::Task<void> getData();
    Q_INVOKABLE void search() { getData(); }

    // Registers the person by the object type; (true, its ObjectGuid) once the
    // rows are kept, (false, "") otherwise (with the danger toast addOrLinkFailed).
    QCoro::Task<std::pair<bool, QString>> add(std::int64_t baseObjectId);
    QCoro::Task<std::pair<bool, QString>> addCutomer(std::int64_t baseObjectId);
    QCoro::Task<std::pair<bool, QString>> addVendor(std::int64_t baseObjectId);
    QCoro::Task<std::pair<bool, QString>> addEmployee(std::int64_t baseObjectId);
    QCoro::Task<void> addBaseobject(BaseObject row);
    // The screen's link: linked(guid) on success.
    Q_INVOKABLE void link(qint64 baseObjectId);

Q_SIGNALS:
    void nameChanged();
    void stateChanged();
    void kindChanged();
    void busyChanged();
    void linked(const QString& objectGuid);
    void linkFailed();

private:
    template <class Dto, class Own>
    QCoro::Task<std::pair<bool, QString>> registration(std::int64_t baseObjectId);
    void setBusy(bool b);
    bool busy_ = false;
};

}  // namespace zeltra
