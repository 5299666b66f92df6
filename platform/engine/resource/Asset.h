#pragma once

#include <memory>
#include <string>
#include <utility>

namespace platform {

// Something loaded from the packaged resources (or made at run time), shared
// by whoever uses it; it is freed when the last holder lets go.
class Asset {
public:
    explicit Asset(std::string name) : _name(std::move(name)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& GetName() const { return _name; }

private:
    std::string _name;
};

}  // namespace platform
