#pragma once

namespace platform {

class ComponentRegistry;
class Engine;
class GameObject;

// Sets the UI toolkit up on an engine.
class UiToolkit {
public:
    // Name of the persistent object that carries the event system and the
    // shared UI assets.
    static constexpr const char* kSystemObjectName = "EventSystem";

    // Registers the toolkit's component types and creates the event system.
    static void Install(Engine& engine);
    // The type names templates use: "RectTransform", "Canvas", "CanvasScaler",
    // "GraphicRaycaster", "RectMask2D", "Image", "Text", "Outline", "Button",
    // "Toggle", "ToggleGroup", "Slider", "Dropdown", "InputField",
    // "ScrollRect", "VerticalLayoutGroup", "HorizontalLayoutGroup",
    // "GridLayoutGroup", "ContentSizeFitter", "LayoutElement".
    static void RegisterComponents(ComponentRegistry& registry);

    // The toolkit's persistent object, created when missing.
    static GameObject& GetSystemObject(Engine& engine);
    static GameObject* FindSystemObject(const Engine& engine);
};

}  // namespace platform
