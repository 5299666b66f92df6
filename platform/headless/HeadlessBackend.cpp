/*
 * Wires the headless parts together and turns injected input into platform events. The constructor
 * settles the directories and passes paths, platform and window size on to the system and window.
 * Input methods build an event and queue it; PollEvents hands over the queue in the order it was
 * filled. Nothing reaches the engine until it polls, so several inputs pushed between two polls
 * arrive together.
 */
#include "platform/headless/HeadlessBackend.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <system_error>

namespace platform {

namespace {

// The process id keeps names of parallel processes apart and the atomic counter those within one
// process.
std::filesystem::path MakeTemporaryDirectory() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            base / ("thaichess-headless-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code error;
        // True only if this call made the directory. A leftover with the same name gives false,
        // and the next number is tried, up to 100 times.
        if (std::filesystem::create_directory(candidate, error)) return candidate;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "no temporary directory");
}

}  // namespace

// The audio clock reads `_system` through `this`. `_system` is declared before `_audio`, so it is
// built earlier and destroyed later.
HeadlessBackend::HeadlessBackend(HeadlessOptions options) : _audio([this] { return _system.GetRealtime(); }) {
    std::string persistent = options.persistentDataPath;
    if (persistent.empty()) {
        // Remembered only when created here; the destructor uses this to decide what it may
        // delete.
        _ownedDirectory = MakeTemporaryDirectory();
        persistent = _ownedDirectory.string();
    }
    std::string data = options.dataPath.empty() ? persistent + "/Data" : options.dataPath;
    std::error_code error;
    // Directories that already exist are accepted, and the error code overload does not throw on
    // file system errors.
    std::filesystem::create_directories(persistent, error);
    std::filesystem::create_directories(data, error);
    _system.SetPlatform(options.platform);
    _system.SetPersistentDataPath(persistent);
    _system.SetDataPath(data);
    _system.SetResourcesPath(options.resourcesPath);
    _window.SetSize(options.width, options.height);
}

HeadlessBackend::~HeadlessBackend() {
    // A directory named by the caller is left in place with its contents.
    if (_ownedDirectory.empty()) return;
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(_ownedDirectory, error);
}

void HeadlessBackend::PollEvents(std::vector<PlatformEvent>& events) {
    for (PlatformEvent& event : _pending) events.push_back(std::move(event));
    // Moved-from events are still elements of the queue, so without this they would be delivered
    // again at the next poll.
    _pending.clear();
}

void HeadlessBackend::PushPointer(PlatformEvent::Kind kind, const Vector2& position, PointerDevice device,
                                  int button) {
    PlatformEvent event;
    event.kind = kind;
    event.device = device;
    event.button = button;
    event.position = position;
    Push(event);
}

void HeadlessBackend::PointerDown(const Vector2& position, PointerDevice device, int button) {
    PushPointer(PlatformEvent::Kind::PointerDown, position, device, button);
}

void HeadlessBackend::PointerUp(const Vector2& position, PointerDevice device, int button) {
    PushPointer(PlatformEvent::Kind::PointerUp, position, device, button);
}

void HeadlessBackend::PointerMove(const Vector2& position, PointerDevice device) {
    PushPointer(PlatformEvent::Kind::PointerMove, position, device, 0);
}

void HeadlessBackend::Scroll(const Vector2& position, const Vector2& delta) {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::Scroll;
    event.device = PointerDevice::Mouse;
    event.position = position;
    event.scrollDelta = delta;
    Push(event);
}

// The move comes first so that the pointer is already at the spot when the press arrives. All
// three events share one position and are queued together.
void HeadlessBackend::Tap(const Vector2& position, PointerDevice device) {
    PointerMove(position, device);
    PointerDown(position, device);
    PointerUp(position, device);
}

void HeadlessBackend::KeyDown(KeyCode key) {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::KeyDown;
    event.key = key;
    Push(event);
}

void HeadlessBackend::KeyUp(KeyCode key) {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::KeyUp;
    event.key = key;
    Push(event);
}

void HeadlessBackend::PressKey(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

// The whole string travels as a single event, not one per character, and no key events are added.
void HeadlessBackend::TypeText(const std::string& text) {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::TextInput;
    event.text = text;
    Push(event);
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    // The window has its new size right away, so code asking for it before the next poll sees the
    // new size ahead of the Resize event.
    _window.SetSize(width, height);
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::Resize;
    event.width = width;
    event.height = height;
    Push(event);
}

// Queues the event only; the clock still moves when AdvanceTime is called.
void HeadlessBackend::Pause() {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::Pause;
    Push(event);
}

void HeadlessBackend::Resume() {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::Resume;
    Push(event);
}

void HeadlessBackend::RequestQuit() {
    PlatformEvent event;
    event.kind = PlatformEvent::Kind::QuitRequest;
    Push(event);
}

}  // namespace platform
