#pragma once

// The answer of a popup or dialog.
enum class TeskSelect {
    None = 0,
    Yes = 1,
    No = 2,
    Cancel = 3,
};
