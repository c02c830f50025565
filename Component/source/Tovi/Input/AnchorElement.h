#pragma once

#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Input {

class Anchor;

// The keyboard and pad highlight: one element per thread, a child of the
// desktop, drawn over the element that has keyboard focus. It shows one of
// the registered anchor appearances at a time, moves to the focus target's
// anchor point once per frame after an invalidation, and tells the target
// when it gains or loses the anchor. Creating it installs the focus
// navigation's anchor hooks; destroying it removes them.
class AnchorElement : public FrameworkElement {
 public:
  // Drawn above ordinary elements.
  static constexpr float kDrawOrder = 2.0f;

  AnchorElement(const AnchorElement&) = delete;
  AnchorElement& operator=(const AnchorElement&) = delete;
  // Deletes the anchors still registered with it.
  ~AnchorElement() override;

  // The thread's anchor element, made on the first call; later calls return
  // it unchanged apart from the style file.
  static AnchorElement* Create(const Yorb::Misc::Utf8String& styleFile);
  static AnchorElement* Get();
  static void SetStyleFile(const Yorb::Misc::Utf8String& styleFile);

  // Shows one appearance on the thread's anchor element (nothing without it).
  using FrameworkElement::SetAnchor;
  static void SetAnchor(UIElement* appearance);
  // A bare null clears the appearance; without this overload it would match
  // the inherited property setter just as well.
  static void SetAnchor(std::nullptr_t) { SetAnchor(static_cast<UIElement*>(nullptr)); }
  void ShowAppearance(UIElement* appearance);

  // Called by each anchor on construction and destruction.
  static void RegisterAnchor(Anchor& anchor);
  static void UnregisterAnchor(Anchor& anchor);

  static void SetAnchorShown(bool shown);
  static bool IsAnchorShown();

  void SetOffset(const Point& offset);
  const Point& GetOffset() const { return offset_; }

  // The element the anchor follows. It is only trusted while it still has
  // keyboard focus, so a removed element is never reached through it.
  static void SetFocusTarget(InputElement* element);
  static InputElement* GetFocusTarget();
  // As SetFocusTarget, with the old target taken before the focus moved.
  static void ChangeFocusTarget(InputElement* previous, InputElement* next);
  static void InvalidatePosition();
  // Once per frame: follows the target when the position was invalidated.
  static void UpdatePosition();
  static bool IsPositionValid();

  bool GetIsAnchorVisible() const { return isAnchorVisible_; }
  UIElement* GetCurrentAppearance() const { return current_; }
  const std::vector<Anchor*>& GetRegisteredAnchors() const { return anchors_; }

 protected:
  void ArrangeCore(const RectTemplate<float>& finalRect) override;
  void UpdateLayout(bool visible) override;

 private:
  AnchorElement();

  void Register(Anchor& anchor);
  void Unregister(Anchor& anchor);

  bool isAnchorVisible_ = false;
  UIElement* current_ = nullptr;
  std::vector<Anchor*> anchors_;
  Point offset_{};
};

// The keyboard front: the host's keyboard, keyboard focus as the anchor
// follows it, and the flag that tells key mappings a text box is typing.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The host's keyboard, or the null keyboard when none is registered.
  static const KeyboardDevice& GetPrimaryDevice() { return KeyboardDevice::GetCurrent(); }
  // Focuses the element and answers the focus target afterwards.
  static InputElement* Focus(InputElement& element);
  static void SetTextEntryActive(bool active);
  static bool IsTextEntryActive();
};

}  // namespace Tovi::Input
