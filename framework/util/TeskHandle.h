#pragma once

#include <cstdint>
#include <memory>
#include <utility>

// A native handle (pointer-sized integer) held together with the object that
// owns it; holding the handle keeps the owner alive. Dispose() forgets both
// but never releases the native resource itself.
class TeskHandle {
public:
    static const TeskHandle NULL_HANDLE;

    constexpr TeskHandle() = default;
    explicit TeskHandle(intptr_t handle, std::shared_ptr<void> owner = nullptr)
        : _handle(handle), _owner(std::move(owner)) {}

    intptr_t GetHandle() const { return _handle; }
    const std::shared_ptr<void>& GetOwner() const { return _owner; }

    bool IsNull() const { return *this == NULL_HANDLE; }

    void Dispose() { *this = TeskHandle(); }

    // Handles are equal when their values are.
    bool operator==(const TeskHandle& other) const { return _handle == other._handle; }

private:
    intptr_t _handle = 0;
    std::shared_ptr<void> _owner;
};

inline const TeskHandle TeskHandle::NULL_HANDLE{};
