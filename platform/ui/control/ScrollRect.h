#pragma once

#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/ui/event/EventHandlers.h"

namespace platform {

class RectTransform;

// A content rectangle moved inside a viewport by dragging or scrolling.
// Clamped movement keeps the content covering the viewport (content
// smaller than the viewport stays at its top-left); Unrestricted lets it go
// anywhere. The normalised position runs from 0 (bottom, left) to 1 (top,
// right).
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    RectTransform* GetContent() const { return _content.Get(); }
    void SetContent(RectTransform* content);
    // The viewport (its own rectangle when none is set).
    RectTransform* GetViewport() const;
    void SetViewport(RectTransform* viewport);
    bool GetHorizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool GetVertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    MovementType GetMovementType() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    // Canvas units moved per unit of wheel movement.
    float GetScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity) { _scrollSensitivity = sensitivity; }

    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(const Vector2& position);
    float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float position);

    // Raised with the normalised position whenever the content moved.
    EngineEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // "content" (default "Viewport/Content"), "viewport" (default
    // "Viewport"), "horizontal", "vertical", "movementType": "Unrestricted" |
    // "Clamped", "scrollSensitivity".
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // Moves the content to `position` (anchored), within the movement rules.
    void MoveContentTo(Vector2 position);
    Vector2 ClampOffset() const;

    ObjectRef<RectTransform> _content;
    ObjectRef<RectTransform> _viewport;
    static constexpr const char* kDefaultContentPath = "Viewport/Content";
    std::string _contentPath = kDefaultContentPath;
    std::string _viewportPath = "Viewport";
    bool _horizontal = false;
    bool _vertical = true;
    MovementType _movementType = MovementType::Clamped;
    float _scrollSensitivity = 1.0f;
    Vector2 _dragStartContent;
    Vector2 _dragStartPointer;
    bool _dragging = false;
    EngineEvent<Vector2> _onValueChanged;
};

}  // namespace platform
