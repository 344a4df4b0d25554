#pragma once

#include <QString>

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace zeltra {

class Registry;

// A start-up module: registers its services when the registry is set up.
class IStartup {
public:
    virtual ~IStartup() = default;
    virtual std::int64_t order() const = 0;
    virtual void registerServices(Registry& registry) = 0;
};

// Process-wide service registry: eager and lazily created singletons by
// interface type, several registrations allowed per type.
class Registry {
public:
    template <class T>
    void registerSingleton(std::shared_ptr<T> instance) {
        Entry e;
        e.instance = std::move(instance);
        entries_[typeid(T)].push_back(std::move(e));
    }

    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory) {
        Entry e;
        e.factory = [factory = std::move(factory)]() -> std::any { return factory(); };
        entries_[typeid(T)].push_back(std::move(e));
    }

    template <class T>
    bool has() const {
        auto it = entries_.find(typeid(T));
        return it != entries_.end() && !it->second.empty();
    }

    // The first registration of T; throws when T has none.
    template <class T>
    std::shared_ptr<T> get() {
        auto it = entries_.find(typeid(T));
        if (it == entries_.end() || it->second.empty())
            throw std::logic_error(std::string("no registration for ") + typeid(T).name());
        return resolve<T>(0);
    }

    // Every registration of T, in registration order.
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        std::vector<std::shared_ptr<T>> out;
        auto it = entries_.find(typeid(T));
        if (it == entries_.end()) return out;
        // Resolving may register more services; iterate by index over a stable count.
        const auto count = it->second.size();
        for (std::size_t i = 0; i < count; ++i) out.push_back(resolve<T>(i));
        return out;
    }

    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::any instance;
        std::function<std::any()> factory;
    };

    // The index-th registration of T, built on first use. A factory that
    // throws stays registered, so the next request tries it again. The
    // factory may register services itself, which can move the entries:
    // they are looked up again after the call.
    template <class T>
    std::shared_ptr<T> resolve(std::size_t index) {
        if (!entries_[typeid(T)][index].instance.has_value()) {
            const auto factory = entries_[typeid(T)][index].factory;
            std::any made = factory();
            Entry& e = entries_[typeid(T)][index];
            if (!e.instance.has_value()) e.instance = std::move(made);
            e.factory = nullptr;
        }
        return std::any_cast<std::shared_ptr<T>>(entries_[typeid(T)][index].instance);
    }

    std::map<std::type_index, std::vector<Entry>> entries_;
};

// Static holder of the one registry.
class Engine {
public:
    static Registry& registry();
    static void init();
    static void registerStartup(std::shared_ptr<IStartup> module);
    // Runs every start-up module's registration by ascending order; modules
    // with equal order keep their registration order.
    static void setup();
    // Forgets every registration (tests only).
    static void reset();

    template <class T>
    static std::shared_ptr<T> get() {
        return registry().get<T>();
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> all() {
        return registry().all<T>();
    }
    template <class T>
    static bool has() {
        return registry().has<T>();
    }
};

// Sorts handlers by their own order(), keeping the order of equals.
template <class T>
std::vector<std::shared_ptr<T>> sortedByOrder(std::vector<std::shared_ptr<T>> handlers) {
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return handlers;
}

}  // namespace zeltra
