#pragma once

#include "Streams.h"

#include <QObject>

#include <functional>
#include <vector>

namespace zeltra {

// Base of every screen-state object. Each field stream becomes a Q_PROPERTY
// in the subclass (READ = the stream's current value, NOTIFY = a signal sent
// on every delivery) with a Q_INVOKABLE changeX setter:
//
//   Q_PROPERTY(QString name READ name NOTIFY nameChanged)
//   QString name() const { return name_.value(); }
//   Q_INVOKABLE void changeName(const QString& v) { name_.add(v); }
//   ...
//   expose(name_, &CustomerDataBloc::nameChanged);   // in the constructor
class Bloc : public QObject {
    Q_OBJECT
public:
    explicit Bloc(QObject* parent = nullptr) : QObject(parent) {}
    // The subclass's streams are gone by now: only the listeners are dropped.
    ~Bloc() override {
        bag_.clear();
        closers_.clear();
    }

    // Closes every exposed stream; no delivery happens afterwards.
    Q_INVOKABLE virtual void dispose() {
        bag_.clear();
        for (auto& close : closers_) close();
        closers_.clear();
    }

protected:
    template <class Obj, class S>
    void expose(S& stream, void (Obj::*notify)()) {
        auto* self = static_cast<Obj*>(this);
        bag_.add(stream.listen([self, notify](const auto&) { (self->*notify)(); }));
        closers_.push_back([&stream] { stream.close(); });
    }
    // Closes the stream with the bloc without binding it to a property.
    template <class S>
    void own(S& stream) {
        closers_.push_back([&stream] { stream.close(); });
    }

private:
    SubscriptionBag bag_;
    std::vector<std::function<void()>> closers_;
};

}  // namespace zeltra
