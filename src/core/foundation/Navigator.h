#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace zeltra {

// Lets code without a screen navigate: the window installs the functions once
// it exists; without a window (command-line client, tests) nothing happens.
class INavigatorKey {
public:
    virtual ~INavigatorKey() = default;
    // Pops every route down to the first and pushes the named one.
    virtual void popToFirstAndPush(const QString& route, const QVariant& argument = {}) = 0;
};

class NavigatorKey : public INavigatorKey {
public:
    using Push = std::function<void(const QString&, const QVariant&)>;
    void setTarget(Push push) { push_ = std::move(push); }
    bool hasTarget() const { return static_cast<bool>(push_); }
    void popToFirstAndPush(const QString& route, const QVariant& argument = {}) override {
        if (push_) push_(route, argument);
    }

private:
    Push push_;
};

}  // namespace zeltra
