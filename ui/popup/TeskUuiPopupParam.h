#pragma once

#include <any>
#include <functional>
#include <string>

#include "ui/popup/TeskSelect.h"

// The answer handler of a popup: the answer and the object the caller gave.
using TeskUuiPopupCallback = std::function<void(TeskSelect select, const std::any& cbObj)>;

// What a popup shows and whom it answers. Title and description are shown as
// given (callers translate them); the button labels are string ids, empty
// ones standing for "SID_YES", "SID_NO" and "SID_CANCEL".
struct TeskUuiPopupParam {
    std::string _title;
    std::string _desc;
    std::string _yesSid;
    std::string _noSid;
    std::string _cancelSid;
    TeskUuiPopupCallback _cb;
    std::any _cbObj;
    // The description blinks.
    bool _isDescBlink = false;
    // The popup's full-screen backdrop becomes opaque black.
    bool _isHideBg = false;
};
