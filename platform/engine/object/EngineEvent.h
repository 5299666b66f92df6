#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// A list of subscribers. Add returns an id for Remove. Handlers may add or
// remove subscribers while the event runs: removed ones are not called,
// added ones wait for the next Invoke.
template <typename... Args>
class EngineEvent {
public:
    EngineEvent() = default;
    // Subscribers belong to the event they subscribed to: a copy (of a
    // component, by Engine::Clone) starts with none.
    EngineEvent(const EngineEvent&) {}
    EngineEvent& operator=(const EngineEvent&) { return *this; }
    EngineEvent(EngineEvent&&) noexcept = default;
    EngineEvent& operator=(EngineEvent&&) noexcept = default;

    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        const Id id = ++_lastId;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }

    void Remove(Id id) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->id == id) {
                _handlers.erase(it);
                return;
            }
        }
    }

    void Clear() { _handlers.clear(); }
    size_t Count() const { return _handlers.size(); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = _handlers;
        for (const Entry& entry : snapshot) {
            if (IsSubscribed(entry.id)) entry.handler(args...);
        }
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };

    bool IsSubscribed(Id id) const {
        for (const Entry& entry : _handlers) {
            if (entry.id == id) return true;
        }
        return false;
    }

    std::vector<Entry> _handlers;
    Id _lastId = 0;
};

}  // namespace platform
