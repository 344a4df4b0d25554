#pragma once

// Work that would hold up the event loop, run on another thread and awaited:
//
//   const auto dto = co_await offThread([json] { return CustomersDto::fromJson(*json); });
//
// The job runs once, on a thread of Qt's global pool (offThread) or wherever
// the given `post` runs a callable (runElsewhere); what it returns or throws
// reaches the awaiting coroutine on the coroutine's own thread. A job must not
// touch objects of the calling thread: give it copies or shared, unchanging
// values. The job's state is shared, so a coroutine destroyed while it waits
// leaves nothing dangling.
//
// Keep the task in a variable and await that: GCC 12 destroys a lambda
// temporary of a co_await expression twice.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zeltra {

template <class Post, class Job>
auto runElsewhere(Post post, Job job) -> QCoro::Task<std::invoke_result_t<Job&>> {
    using Result = std::invoke_result_t<Job&>;
    struct State {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
        std::exception_ptr error;
        QPromise<void> done;
    };
    auto state = std::make_shared<State>();
    QFuture<void> finished = state->done.future();
    state->done.start();
    post(std::function<void()>([state, job = std::move(job)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>)
                job();
            else
                state->value.emplace(job());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done.finish();
    }));
    co_await finished;
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<Result>) co_return std::move(*state->value);
}

template <class Job>
auto offThread(Job job) -> QCoro::Task<std::invoke_result_t<Job&>> {
    return runElsewhere(
        [](std::function<void()> fn) { QThreadPool::globalInstance()->start(std::move(fn)); },
        std::move(job));
}

}  // namespace zeltra
