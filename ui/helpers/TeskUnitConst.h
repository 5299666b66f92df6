#pragma once

// Unit constants shared by the presentation code.
class TeskUnitConst {
public:
    // Scroll sensitivity of lists on desktop platforms (mouse wheels).
    static constexpr float WIN_SCROLL_SENSITIVE = 27.0f;
};
