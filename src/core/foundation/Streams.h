#pragma once

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace zeltra {

// An immutable value shared by every holder: a stream of lists holds one
// Snapshot, so a read, a push, a delivery and a replay copy a pointer, never
// the list.
template <class T>
using Snapshot = std::shared_ptr<const T>;

template <class T>
Snapshot<std::decay_t<T>> makeSnapshot(T&& value) {
    return std::make_shared<const std::decay_t<T>>(std::forward<T>(value));
}

// Ends one listener's registration when cancelled or destroyed.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }

private:
    std::function<void()> cancel_;
};

// Keeps the subscriptions of an owner alive until it goes away.
class SubscriptionBag {
public:
    void add(Subscription s) { items_.push_back(std::move(s)); }
    void clear() { items_.clear(); }

private:
    std::vector<Subscription> items_;
};

// When a stream's listeners receive a pushed value.
enum class Delivery {
    Queued,  // after the step that pushed it (the default)
    Sync,    // at once, inside the push
};

namespace detail {

// Runs f on the event loop after the current step; runs it at once when no
// application object exists.
inline void post(std::function<void()> f) {
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    else
        f();
}

template <class T>
struct StreamState {
    struct Listener {
        int id;
        std::function<void(const T&)> fn;
    };
    std::vector<Listener> listeners;
    int nextId = 1;
    bool closed = false;
    bool sync = false;

    bool isListening(int id) const {
        for (const auto& l : listeners)
            if (l.id == id) return true;
        return false;
    }
    void callIfListening(int id, const T& v) {
        for (const auto& l : listeners)
            if (l.id == id) {
                auto fn = l.fn;  // the listener may cancel itself while running
                fn(v);
                return;
            }
    }
};

}  // namespace detail

// Common core of the stream kinds: a list of listeners and delivery that is
// queued after the step that pushed the value (or immediate for sync streams).
template <class T>
class StreamBase {
public:
    using value_type = T;
    using Listener = std::function<void(const T&)>;

    explicit StreamBase(Delivery delivery) : state_(std::make_shared<detail::StreamState<T>>()) {
        state_->sync = delivery == Delivery::Sync;
    }
    virtual ~StreamBase() = default;
    StreamBase(const StreamBase&) = delete;
    StreamBase& operator=(const StreamBase&) = delete;

    bool isClosed() const { return state_->closed; }
    bool hasListeners() const { return !state_->listeners.empty(); }

    // Stops every delivery; later pushes are ignored.
    void close() {
        state_->closed = true;
        state_->listeners.clear();
    }

    Subscription listen(Listener fn) {
        if (state_->closed) return {};
        const int id = state_->nextId++;
        state_->listeners.push_back({id, std::move(fn)});
        for (const auto& v : initialValues()) deliverTo({id}, v);
        std::weak_ptr<detail::StreamState<T>> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                std::erase_if(s->listeners, [id](const auto& l) { return l.id == id; });
        });
    }

protected:
    // What a new listener receives before later values.
    virtual std::vector<T> initialValues() const { return {}; }

    bool pushToListeners(const T& value) {
        if (state_->closed) {
            qDebug() << "zeltra: value pushed to a closed stream ignored";
            return false;
        }
        std::vector<int> ids;
        for (const auto& l : state_->listeners) ids.push_back(l.id);
        deliverTo(std::move(ids), value);
        return true;
    }

private:
    void deliverTo(std::vector<int> ids, const T& value) {
        if (ids.empty()) return;
        if (state_->sync) {
            for (int id : ids) state_->callIfListening(id, value);
            return;
        }
        std::weak_ptr<detail::StreamState<T>> weak = state_;
        detail::post([weak, ids = std::move(ids), value] {
            for (int id : ids) {
                auto s = weak.lock();
                if (!s || s->closed) return;
                s->callIfListening(id, value);
            }
        });
    }

    std::shared_ptr<detail::StreamState<T>> state_;
};

// Field stream: holds the latest value, gives it to each new listener first,
// and its current value can be read at once.
template <class T>
class ValueStream : public StreamBase<T> {
public:
    ValueStream() : StreamBase<T>(Delivery::Queued) {}
    explicit ValueStream(Delivery delivery) : StreamBase<T>(delivery) {}
    explicit ValueStream(T seed, Delivery delivery = Delivery::Queued)
        : StreamBase<T>(delivery), value_(std::move(seed)) {}

    bool hasValue() const { return value_.has_value(); }
    // The current value; a default value when none was pushed yet.
    T value() const { return value_.value_or(T{}); }
    const std::optional<T>& valueOrNull() const { return value_; }

    void add(T value) {
        if (this->isClosed()) return;
        value_ = value;
        this->pushToListeners(value);
    }

protected:
    std::vector<T> initialValues() const override {
        if (value_) return {*value_};
        return {};
    }

private:
    std::optional<T> value_;
};

// Gives every new listener all values pushed so far, then the later ones.
template <class T>
class ReplayStream : public StreamBase<T> {
public:
    explicit ReplayStream(Delivery delivery = Delivery::Queued) : StreamBase<T>(delivery) {}
    void add(T value) {
        if (this->isClosed()) return;
        values_.push_back(value);
        this->pushToListeners(value);
    }
    const std::vector<T>& values() const { return values_; }

protected:
    std::vector<T> initialValues() const override { return values_; }

private:
    std::vector<T> values_;
};

// Gives listeners only the values pushed after they started listening.
template <class T>
class PublishStream : public StreamBase<T> {
public:
    explicit PublishStream(Delivery delivery = Delivery::Queued) : StreamBase<T>(delivery) {}
    void add(T value) { this->pushToListeners(value); }
};

// A field stream fed by several others: once every source has a value, it
// holds combine(latest values...) and updates whenever a source changes.
template <class R>
class CombinedStream : public ValueStream<R> {
public:
    template <class F, class... S>
    CombinedStream(F combine, S&... sources) {
        auto latest = std::make_shared<std::tuple<std::optional<typename S::value_type>...>>();
        subscribe(std::index_sequence_for<S...>{}, latest, combine, sources...);
    }

private:
    template <std::size_t... I, class Tuple, class F, class... S>
    void subscribe(std::index_sequence<I...>, std::shared_ptr<Tuple> latest, F combine,
                   S&... sources) {
        (bag_.add(sources.listen([this, latest, combine](const auto& v) {
            std::get<I>(*latest) = v;
            const bool ready =
                std::apply([](const auto&... o) { return (o.has_value() && ...); }, *latest);
            if (ready)
                this->add(std::apply([&](const auto&... o) { return combine(*o...); }, *latest));
        })),
         ...);
    }

    SubscriptionBag bag_;
};

}  // namespace zeltra
