#pragma once

#include <functional>
#include <string>

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class InputField;
}  // namespace platform

// ReportType: what the player reports.
enum class ReportType : int32_t { None = 0, Bug = 1, Problem = 2 };

// A bug or problem report with a free text; the home scene and the end of an
// online match send it with the last game attached.
class ReportUI {
public:
    // `onSend` runs for a non-empty text.
    void Init(platform::GameObject& root, std::function<void()> onSend);
    void OnSend();
    // The type returns to the first option, the text is emptied, the panel closes.
    void OnClose();
    void SelectType(ReportType type);
    int32_t GetSelectReportType() const { return static_cast<int32_t>(_type); }
    std::string GetReportDetail() const;
    platform::GameObject* GetGameObject() const { return _root.Get(); }

    std::function<void()> _onClose;

private:
    platform::ObjectRef<platform::GameObject> _root;
    platform::ObjectRef<platform::InputField> _input;
    std::function<void()> _onSend;
    ReportType _type = ReportType::Bug;
};
