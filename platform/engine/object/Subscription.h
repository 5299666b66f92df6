#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// One subscription to an event that ends itself: when the Subscription is
// destroyed (or reset) it removes its handler. A component keeps its
// subscriptions in a SubscriptionSet member (SceneController has one), so
// that they end with the component and no OnDestroy has to remember them.
//
// Works with any event that has `Id Add(handler)` and `void Remove(Id)`
// (EngineEvent and the client manager's events). When the event may go
// away first, pass the life token of its owner: the removal is then skipped
// once the owner is gone.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : _unsubscribe(std::move(unsubscribe)) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept : _unsubscribe(std::exchange(other._unsubscribe, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _unsubscribe = std::exchange(other._unsubscribe, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    template <typename Event, typename Handler>
    static Subscription To(Event& event, Handler&& handler) {
        const auto id = event.Add(std::forward<Handler>(handler));
        return Subscription([&event, id] { event.Remove(id); });
    }
    // `ownerLife` is a life token (TrackedObject::GetLifeToken) of whatever
    // owns the event.
    template <typename Event, typename Handler>
    static Subscription To(Event& event, Handler&& handler, std::weak_ptr<const void> ownerLife) {
        const auto id = event.Add(std::forward<Handler>(handler));
        return Subscription([&event, id, life = std::move(ownerLife)] {
            if (!life.expired()) event.Remove(id);
        });
    }

    bool IsActive() const { return static_cast<bool>(_unsubscribe); }
    // Removes the handler now.
    void Reset() {
        if (auto unsubscribe = std::exchange(_unsubscribe, {})) unsubscribe();
    }

private:
    std::function<void()> _unsubscribe;
};

// Subscriptions that end together, newest first.
class SubscriptionSet {
public:
    SubscriptionSet() = default;
    ~SubscriptionSet() { Clear(); }
    SubscriptionSet(const SubscriptionSet&) = delete;
    SubscriptionSet& operator=(const SubscriptionSet&) = delete;

    void Add(Subscription subscription) { _subscriptions.push_back(std::move(subscription)); }
    template <typename Event, typename Handler>
    void Subscribe(Event& event, Handler&& handler) {
        Add(Subscription::To(event, std::forward<Handler>(handler)));
    }
    template <typename Event, typename Handler>
    void Subscribe(Event& event, Handler&& handler, std::weak_ptr<const void> ownerLife) {
        Add(Subscription::To(event, std::forward<Handler>(handler), std::move(ownerLife)));
    }
    size_t Count() const { return _subscriptions.size(); }
    void Clear() {
        while (!_subscriptions.empty()) _subscriptions.pop_back();
    }

private:
    std::vector<Subscription> _subscriptions;
};

}  // namespace platform
