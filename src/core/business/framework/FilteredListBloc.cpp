/*
 * Runs the load of a list screen and reports it as states: loading, then failure or success. The
 * read itself runs on the database worker and hands back a step that fills the rows on the bloc's
 * side.
 */
#include "business/framework/FilteredListBloc.h"

#include "business/framework/DatabaseWork.h"
#include "foundation/Contexts.h"
#include "foundation/Engine.h"
#include "foundation/Error.h"

#include <QPointer>

namespace zeltra {

ListBloc::ListBloc(bool loadOnce, Delivery delivery, QObject* parent)
    : Bloc(parent), states(delivery), loadOnce_(loadOnce) {
    expose(states, &ListBloc::stateChanged);
}

FilteredListBloc::FilteredListBloc(bool loadOnce, Delivery delivery, QObject* parent)
    : ListBloc(loadOnce, delivery, parent) {
    expose(filter.name, &FilteredListBloc::nameChanged);
    expose(filter.active, &FilteredListBloc::activeChanged);
}

BlocState ListBloc::state() const {
    return states.values().empty() ? BlocState() : states.values().back();
}

std::int64_t ListBloc::currentStoreId() {
    return Engine::has<IStoreContext>() ? Engine::get<IStoreContext>()->storeId() : 0;
}

QCoro::Task<void> ListBloc::load() {
    // With loadOnce_ any earlier state stops a new load, including the BlocLoading of one still
    // running.
    if (states.isClosed() || (loadOnce_ && !states.values().empty())) co_return;
    QPointer<ListBloc> self(this);
    beforeLoad();
    states.add(BlocLoading());
    std::function<void(ListBloc&)> show;
    bool failed = false;
    QString failure;
    try {
        auto reading = OpenDatabase::worker().run(workerRead());
        show = co_await reading;
    } catch (const std::exception& e) {
        failed = true;
        failure = errorText(e);
    }
    // The bloc may be destroyed during the wait, so this check comes before any member is used, on
    // failure too.
    if (!self) co_return;
    if (failed) {
        states.add(BlocFailure(failure));
        co_return;
    }
    if (show) show(*this);
    // Counted after show has run, and on the shown model, so rows hidden by a filter are not
    // included.
    states.add(BlocSuccess(rowsModel()->rowCount()));
}

void FilteredListBloc::dispose() {
    filter.dispose();
    Bloc::dispose();
}

}  // namespace zeltra
