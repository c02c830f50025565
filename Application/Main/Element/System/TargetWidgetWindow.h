#pragma once

// One target marker: a small toolkit form attached to an actor, whose look
// is switched by running the routed commands its markup defines on its
// label. A cursor window shows the main target (state 1), the decided main
// target (2) or a sub target (3); the lock-on window has one state. The
// window is shown only while it has a target and is neither hidden by
// script nor switched off.

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Main/Element/System/TargetMarkerSeams.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
namespace Controls {
class Window;
}  // namespace Controls
namespace Markup {
class XamlControlContainer;
}  // namespace Markup
}  // namespace Tovi

namespace Application::Main::Element::System {

class TargetWidgetWindow {
 public:
  enum class Mode : std::int32_t { kCursor = 1, kLockon = 2 };
  static constexpr std::uint32_t kNoTarget = 0xC0000000u;
  static constexpr std::int32_t kInitialState = 1;
  static constexpr const char* kTargetLabel = "Label_Target";
  static constexpr const char* kLockonLabel = "Label_LockonImage";
  static constexpr const char* kAttachPointProperty = "StringData.Value0";

  TargetWidgetWindow(Mode mode, TargetWindowAttachments* attachments);
  ~TargetWidgetWindow();
  TargetWidgetWindow(const TargetWidgetWindow&) = delete;
  TargetWidgetWindow& operator=(const TargetWidgetWindow&) = delete;

  // Builds the form from its markup; `margin` is the root's bottom-right
  // margin (the toolkit's screen offsets). False when the markup builds no
  // root window (the window then stays unloaded and inert).
  bool Setup(const std::string& markup, const Yorb::Misc::Utf8String& defaultAttachPoint, float marginRight,
             float marginBottom);
  // 0 runs the stored state's command again.
  void SetDisplayState(std::int32_t state);
  void SetTarget(std::uint32_t actor);
  void SetHidden(bool hidden);
  void SetShown(bool shown);
  void UpdateVisibility();
  // Executes the named routed command on the label; false when there is no
  // such command or no label, or no handler took it.
  bool RunCommand(const char* name);

  bool IsLoaded() const { return loaded_; }
  Mode GetMode() const { return mode_; }
  std::int32_t GetDisplayState() const { return displayState_; }
  std::uint32_t GetTarget() const { return target_; }
  const Yorb::Misc::Utf8String& GetAttachPoint() const { return attachPoint_; }
  Tovi::FrameworkElement* GetLabel() const { return label_; }
  Tovi::Controls::Window* GetRoot() const { return root_; }
  // Whether the root window is currently shown.
  bool IsRootVisible() const;

 private:
  // The command switching into `state` from the stored one; null for none.
  const char* CommandFor(std::int32_t state) const;

  Mode mode_;
  TargetWindowAttachments* attachments_;
  bool loaded_ = false;
  std::unique_ptr<Tovi::Markup::XamlControlContainer> container_;
  Yorb::Misc::Utf8String attachPoint_;
  Tovi::Controls::Window* root_ = nullptr;
  Tovi::FrameworkElement* label_ = nullptr;
  bool hidden_ = false;
  bool shown_ = true;
  std::uint32_t target_ = kNoTarget;
  std::int32_t displayState_ = kInitialState;
};

}  // namespace Application::Main::Element::System
