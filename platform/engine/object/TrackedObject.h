#pragma once

#include <memory>

namespace platform {

// Base of engine objects that others may point at without owning them
// (game objects, components). The owner holds the object itself; anyone else
// keeps an ObjectRef, which reads as empty once the object is gone.
class TrackedObject {
public:
    TrackedObject() : _life(std::make_shared<char>(0)) {}
    virtual ~TrackedObject() = default;
    TrackedObject& operator=(const TrackedObject&) = delete;

    std::weak_ptr<const void> GetLifeToken() const { return _life; }

protected:
    // A copy is a new object (Engine::Clone): it gets its own life token.
    TrackedObject(const TrackedObject&) : _life(std::make_shared<char>(0)) {}

private:
    std::shared_ptr<const void> _life;
};

// A non-owning pointer to a TrackedObject that turns null when the object is
// deleted (at the end of the frame in which it was destroyed).
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* object) : _object(object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) _life = object->GetLifeToken();
    }
    ObjectRef(T& object) : ObjectRef(&object) {}  // NOLINT

    T* Get() const { return _life.expired() ? nullptr : _object; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = ObjectRef(); }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const ObjectRef& a, const T* b) { return a.Get() == b; }

private:
    T* _object = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace platform
