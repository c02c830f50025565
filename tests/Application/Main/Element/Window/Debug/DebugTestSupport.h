#pragma once

// The debug windows' tests: the toolkit's thread state and a desktop, a
// recording double of the elements the menus address, and helpers that
// push key, pad and click events through the toolkit's routing.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::Element::Window::Debug::support {

struct ToolkitInstalled {
  ToolkitInstalled() {
    ::Tovi::InstallThreadContext();
    ::Tovi::RegisterApplicationRoutedEvents(list);
    ::Tovi::RegisterRoutedEvents(list);
    ::Tovi::Input::InstallInputBindingTranslation();
  }
  ::Tovi::StartupList list;
};

// The toolkit and a desktop for the debug window to show on.
struct DebugDesk {
  DebugDesk() = default;
  ~DebugDesk() {
    ::Tovi::InstallThreadContext().GetMeasureQueue().clear();
    ::Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  ToolkitInstalled toolkit;
  ::Tovi::Controls::DesktopWindow desktop;
};

// One event an element double received: the element id, the kind and the
// payload bytes.
struct SentEvent {
  std::uint32_t id;
  std::uint32_t kind;
  std::vector<std::uint8_t> payload;
  bool operator==(const SentEvent&) const = default;
};

// Records every command; elements exist as the test declares them.
class RecordingTargets : public DebugTargets {
 public:
  std::set<std::uint32_t> charas;
  std::map<std::uint32_t, float> directions;
  std::vector<std::uint32_t> deleted;
  std::vector<SentEvent> events;
  DebugActiveKind activeKind = DebugActiveKind::kNone;
  std::uint32_t activeId = 0;
  bool hasCamera = false;
  DebugCameraSettings camera;
  std::vector<DebugVector4> cameraPositions;
  std::vector<std::string> cameraModes;
  bool hasCutManager = false;
  std::vector<std::string> cutCalls;
  bool hasEffectDebug = false;
  std::string effectDebugListName;
  std::map<DebugSwitch, bool> switches;
  int resourceTreeWalks = 0;
  std::vector<std::string> dialogs;
  ErrorDialogCallback dialogCallback = nullptr;
  void* dialogContext = nullptr;

  bool HasChara(std::uint32_t id) const override { return charas.contains(id); }
  void SendCharaEvent(std::uint32_t id, std::uint32_t kind, std::span<const std::uint8_t> payload) override {
    events.push_back({id, kind, {payload.begin(), payload.end()}});
  }
  void SetCharaDirection(std::uint32_t id, float radians) override { directions[id] = radians; }
  void DeleteChara(std::uint32_t id) override {
    charas.erase(id);
    deleted.push_back(id);
  }
  DebugActiveKind GetActiveKind() const override { return activeKind; }
  std::uint32_t GetActiveId() const override { return activeId; }
  bool ReadCameraSettings(DebugCameraSettings& out) const override {
    if (hasCamera) {
      out = camera;
    }
    return hasCamera;
  }
  void WriteCameraSettings(const DebugCameraSettings& settings) override { camera = settings; }
  bool HasCamera() const override { return hasCamera; }
  void SetCameraPosition(const DebugVector4& position) override { cameraPositions.push_back(position); }
  void EnterMapBrowseMode() override { cameraModes.push_back("map"); }
  void EnterCharaBrowseMode() override { cameraModes.push_back("chara"); }
  void EnterNormalMode() override { cameraModes.push_back("normal"); }
  void ToggleMayaCamera() override { cameraModes.push_back("maya"); }
  bool HasCutManager() const override { return hasCutManager; }
  void SetCutMode(std::int32_t mode) override { cutCalls.push_back("mode " + std::to_string(mode)); }
  void EndCut(std::int32_t reason, bool skip) override {
    cutCalls.push_back("end " + std::to_string(reason) + " " + std::to_string(skip ? 1 : 0));
  }
  void CancelCut() override { cutCalls.push_back("cancel"); }
  void PlayCutByName(const Yorb::Misc::Utf8String& name) override {
    cutCalls.push_back(std::string("play ") + name.GetBuffer());
  }
  bool HasEffectDebug() const override { return hasEffectDebug; }
  void SendEffectDebugEvent(std::uint32_t kind, std::span<const std::uint8_t> payload) override {
    events.push_back({kEffectDebugElementId, kind, {payload.begin(), payload.end()}});
  }
  Yorb::Misc::Utf8String GetEffectDebugListName() const override {
    return Yorb::Misc::Utf8String(effectDebugListName);
  }
  bool GetSwitch(DebugSwitch which) const override {
    const auto found = switches.find(which);
    return found != switches.end() && found->second;
  }
  void SetSwitch(DebugSwitch which, bool on) override { switches[which] = on; }
  void WalkResourceTree() override { ++resourceTreeWalks; }
  void ShowErrorDialog(std::uint32_t code, ErrorDialogCallback callback, void* context) override {
    dialogs.push_back(std::to_string(code));
    dialogCallback = callback;
    dialogContext = context;
  }
  void ShowErrorDialogText(std::uint32_t code, const Yorb::Misc::Utf8String& text,
                           ErrorDialogCallback callback, void* context) override {
    dialogs.push_back(std::to_string(code) + " text " + text.GetBuffer());
    dialogCallback = callback;
    dialogContext = context;
  }
  void ShowErrorDialogNumber(std::uint32_t code, std::int32_t number, ErrorDialogCallback callback,
                             void* context) override {
    dialogs.push_back(std::to_string(code) + " number " + std::to_string(number));
    dialogCallback = callback;
    dialogContext = context;
  }
};

// Input through the toolkit's routes, raised at an element.
inline void RaiseNamed(::Tovi::InputElement& element, const char* name, ::Tovi::RoutedEventArgs& args) {
  args.routedEvent = ::Tovi::RoutedEvent::Find(Yorb::Misc::Utf8String(name));
  ::Tovi::InputElement::RaiseEvent(args, &element);
}

inline bool PressKey(::Tovi::InputElement& element, std::int32_t key, bool repeat = false) {
  ::Tovi::Input::KeyEventArgs args(nullptr, key, ::Tovi::Input::KeyEventArgs::Kind::kPress, repeat);
  RaiseNamed(element, "KeyDown", args);
  return args.IsHandled();
}

inline void Click(::Tovi::InputElement& element) {
  ::Tovi::RoutedEventArgs args;
  RaiseNamed(element, "Click", args);
}

inline void RightClick(::Tovi::InputElement& element) {
  ::Tovi::MouseButtonEventArgs args(nullptr);
  args.changedButton = ::Tovi::MouseButtonEventArgs::kRightButton;
  RaiseNamed(element, "MouseRightButtonDown", args);
}

// A pad whose masks the test sets before raising an event.
class PadDouble : public ::Tovi::Input::PadDevice {
 public:
  void RaisePadEvent(std::int32_t pad, bool flag) override {
    static_cast<void>(pad);
    static_cast<void>(flag);
  }
  std::int32_t GetAxisLX() const override { return 0; }
  std::int32_t GetAxisLY() const override { return 0; }
  std::int32_t GetAxisRX() const override { return 0; }
  std::int32_t GetAxisRY() const override { return 0; }
  std::uint32_t GetButtonState() const override { return pressed | repeat; }
  std::uint32_t GetButtonPressed() const override { return pressed; }
  std::uint32_t GetButtonRepeat() const override { return repeat; }
  std::uint32_t GetButtonReleased() const override { return 0; }
  std::uint32_t pressed = 0;
  std::uint32_t repeat = 0;
};

inline bool PressPad(::Tovi::InputElement& element, std::uint32_t pressed, std::uint32_t repeat = 0) {
  PadDouble pad;
  pad.pressed = pressed;
  pad.repeat = repeat;
  ::Tovi::Input::PadEventArgs args(pad, 0, nullptr);
  RaiseNamed(element, "PadChange", args);
  return args.IsHandled();
}

// An edit of a text box: the new text, then "TextChanged" as the box
// raises it after every edit.
inline void Type(::Tovi::Controls::TextBox& box, const char* text) {
  box.SetText(Yorb::Misc::Utf8String(text));
  ::Tovi::RoutedEventArgs args;
  RaiseNamed(box, "TextChanged", args);
}

// Activates the menu's first item of that name through its button; false
// when there is no such label item.
inline bool Activate(DebugMenu& menu, const char* name) {
  auto* label = dynamic_cast<DebugLabelControl*>(menu.FindControl(name));
  if (label == nullptr) {
    return false;
  }
  Click(label->GetButton());
  return true;
}

// The shown texts of a menu's label items, in order.
inline std::vector<std::string> Captions(const DebugMenu& menu) {
  std::vector<std::string> captions;
  for (std::int32_t i = 0; i < menu.GetControlCount(); ++i) {
    if (const auto* label = dynamic_cast<const DebugLabelControl*>(menu.GetControlAt(i))) {
      captions.emplace_back(label->GetCaption().GetBuffer());
    }
  }
  return captions;
}

inline std::vector<std::uint8_t> Bytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

inline std::vector<std::uint8_t> VectorBytes(float x, float y, float z, float w = 1.0f) {
  const float values[4] = {x, y, z, w};
  return Bytes(values, sizeof values);
}

// A folder of its own below the system's temporary folder, removed again.
class TemporaryRoot {
 public:
  explicit TemporaryRoot(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("corvane_debug_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TemporaryRoot() { std::filesystem::remove_all(path_); }
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string String() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace Application::Main::Element::Window::Debug::support
