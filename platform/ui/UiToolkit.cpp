/*
 * Makes the toolkit usable on an engine: its component types go into the engine's registry under
 * their template names, and the event system is created. Shared toolkit components sit on one
 * named object in the persistent scene. That object is looked up by name on each request and no
 * pointer to it is kept here, so FindSystemObject can come up empty while GetSystemObject creates
 * what is missing.
 */
#include "platform/ui/UiToolkit.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/Scene.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Dropdown.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/control/ScrollRect.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/control/ToggleGroup.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Outline.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/GridLayoutGroup.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutGroup.h"
#include "platform/ui/list/ListView.h"
#include "platform/ui/panel/PanelStack.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/CanvasScaler.h"
#include "platform/ui/rect/RectMask2D.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

void UiToolkit::Install(Engine& engine) {
    RegisterComponents(engine.GetComponentRegistry());
    EventSystem::Get(engine);
}

void UiToolkit::RegisterComponents(ComponentRegistry& registry) {
    // The strings are the names written in templates, so changing one breaks the templates that
    // use it, while the C++ class behind it can be renamed freely.
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<RectMask2D>("RectMask2D");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Outline>("Outline");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Slider>("Slider");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<InputField>("InputField");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
    registry.Register<LayoutElement>("LayoutElement");
    registry.Register<ListView>("ListView");
    registry.Register<PanelStack>("PanelStack");
}

GameObject* UiToolkit::FindSystemObject(const Engine& engine) {
    const Scene& scene = engine.GetPersistentScene();
    for (size_t i = 0; i < scene.GetRootCount(); ++i) {
        GameObject& root = scene.GetRoot(i);
        // A destroyed root may still be listed in the scene. Skipping it lets GetSystemObject
        // create a new object instead of handing out a dead one.
        if (!root.IsDestroyed() && root.GetName() == kSystemObjectName) return &root;
    }
    return nullptr;
}

GameObject& UiToolkit::GetSystemObject(Engine& engine) {
    if (GameObject* system = FindSystemObject(engine)) return *system;
    GameObject& system = engine.CreateObject(kSystemObjectName);
    // FindSystemObject searches only the persistent scene, so the new object has to be made
    // persistent before it is returned; otherwise the next request would miss it and create a
    // second one.
    engine.DontDestroyOnLoad(system);
    return system;
}

}  // namespace platform
