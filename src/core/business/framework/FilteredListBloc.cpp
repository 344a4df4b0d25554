#include "business/framework/FilteredListBloc.h"

#include "business/framework/DatabaseWork.h"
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

QCoro::Task<void> ListBloc::load() {
    if (states.isClosed() || (loadOnce_ && !states.values().empty())) co_return;
    QPointer<ListBloc> self(this);
    beforeLoad();
    states.add(BlocLoading());
    std::function<void()> show;
    bool failed = false;
    QString failure;
    try {
        if (WorkerRead job = workerRead()) {
            auto reading = OpenDatabase::worker().run(std::move(job));
            auto shown = co_await reading;
            if (self) show = [shown = std::move(shown), bloc = self.data()] { shown(*bloc); };
        } else {
            const auto db = co_await databaseTurn();
            if (self) show = self->readRows(*db);
        }
    } catch (const std::exception& e) {
        failed = true;
        failure = errorText(e);
    }
    if (!self) co_return;
    if (failed) {
        states.add(BlocFailure(failure));
        co_return;
    }
    if (show) show();
    states.add(BlocSuccess(rowsModel()->rowCount()));
}

void FilteredListBloc::dispose() {
    filter.dispose();
    Bloc::dispose();
}

}  // namespace zeltra
