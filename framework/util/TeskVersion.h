#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A three-part version number "major.minor.revision".
class TeskVersion {
public:
    constexpr TeskVersion() = default;
    constexpr TeskVersion(int32_t major, int32_t minor, int32_t revision)
        : _major(major), _minor(minor), _revision(revision) {}

    // Exactly three dot-separated parts, each parsed as an int32 (a part that
    // does not parse gives 0); any other shape gives 0.0.0.
    static TeskVersion ParseFromStr(std::string_view versionStr);

    std::string ConvertToStr() const;

    // The difference of the first component that differs (major, minor, then
    // revision), 0 when all are equal. Clamped to the int32 range, so the sign
    // is always right.
    int32_t CompareTo(const TeskVersion& otherVer) const;

    int32_t GetMajor() const { return _major; }
    int32_t GetMinor() const { return _minor; }
    int32_t GetRevision() const { return _revision; }

    bool operator==(const TeskVersion&) const = default;

private:
    int32_t _major = 0;
    int32_t _minor = 0;
    int32_t _revision = 0;
};
