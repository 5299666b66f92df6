#pragma once

// Three floats as they travel on the wire (the "vector" encoding).
struct TeskVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const TeskVector3&) const = default;
};
