#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace TeskVorn::Networking {

// A list of subscribers. Adding and removing copy the list, so a raise works
// on the list as it was when the raise began and may run concurrently with
// subscription changes; the lock is held only to swap the list.
template <typename... Args>
class NetEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // Returns the id that removes the subscriber again.
    Id Add(Handler handler) {
        std::lock_guard lock(_lock);
        auto next = std::make_shared<List>(_list ? *_list : List());
        Id id = ++_lastId;
        next->emplace_back(id, std::move(handler));
        _list = std::move(next);
        return id;
    }

    // False when no subscriber had that id.
    bool Remove(Id id) {
        std::lock_guard lock(_lock);
        if (!_list) return false;
        auto next = std::make_shared<List>();
        for (const auto& entry : *_list)
            if (entry.first != id) next->push_back(entry);
        bool removed = next->size() != _list->size();
        _list = std::move(next);
        return removed;
    }

    bool HasSubscribers() const {
        std::lock_guard lock(_lock);
        return _list && !_list->empty();
    }

    template <typename... A>
    void Raise(A&&... args) const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(_lock);
            snapshot = _list;
        }
        if (!snapshot) return;
        for (const auto& entry : *snapshot) entry.second(args...);
    }

private:
    using List = std::vector<std::pair<Id, Handler>>;
    mutable std::mutex _lock;
    std::shared_ptr<const List> _list;
    Id _lastId = 0;
};

}  // namespace TeskVorn::Networking
