#pragma once

#include <cstdint>
#include <semaphore>
#include <string>
#include <string_view>

// scrypt password hashes in the text form "scrypt$N$r$p$salt$hash" (salt and
// hash in base64). The parameters travel with each hash, so lowering the cost
// setting never breaks stored hashes. At most four derivations run at once
// (each needs 128 * N * r bytes); further callers wait.
class PasswordHasher {
public:
    struct Params {
        uint64_t n = uint64_t(1) << 15;
        uint32_t r = 8;
        uint32_t p = 1;
    };

    explicit PasswordHasher(Params params);

    // A new hash of `password` with a fresh 16-byte salt.
    std::string Hash(std::string_view password) const;
    // True when `password` matches `stored`; a malformed stored hash fails.
    // The comparison is constant-time.
    bool Verify(std::string_view password, std::string_view stored) const;
    // Does the same work as a Verify against a hash of the current
    // parameters, for an account that does not exist.
    void VerifyDummy(std::string_view password) const;

    const Params& GetParams() const { return _params; }

private:
    std::string Derive(std::string_view password, std::string_view salt, const Params& params) const;

    Params _params;
    std::string _dummyHash;
    mutable std::counting_semaphore<4> _slots{4};
};
