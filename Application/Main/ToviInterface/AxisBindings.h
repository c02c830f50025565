#pragma once

// The key configuration's own bindings: a direction from four keys, a drag
// of a held mouse button, and a polled axis read from a pad stick, a mouse
// drag or eight keys. Each delivers its vector as the first two integers of
// its command's parameter (x first), every component within -100..100.

#include <array>
#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/InputGesture.h"
#include "Component/source/Tovi/Markup/InputBindingMarkup.h"

namespace Tovi::Input {
class KeyboardDevice;
class MouseDevice;
class PadDevice;
}  // namespace Tovi::Input

namespace Application::Main::ToviInterface {

// One axis component: the value truncated toward zero, then held within
// -100..100.
std::int32_t ClampAxis(float value);

// The first-matching mouse action names of "MouseAction", as the axis
// binding reads them.
inline constexpr std::uint8_t kMouseAxisNoAction = 4;

// Four keys (0: none) giving x and y in steps of 100; an is-up gesture only
// answers the release with (0, 0). Key repeats never match; a held modifier
// blocks a non-zero vector but not the zero one of a release.
class TalmereKeyAxisGesture final : public Tovi::Input::InputGesture {
 public:
  TalmereKeyAxisGesture(std::int32_t up, std::int32_t down, std::int32_t left, std::int32_t right, bool isUp);

  bool MatchesKey(Tovi::InputElement* sender, Tovi::Input::CommandParameter& parameter,
                  Tovi::Input::KeyEventArgs& args) override;

  const std::array<std::int32_t, 4>& GetKeys() const { return keys_; }
  bool IsUpGesture() const { return isUp_; }

 private:
  std::array<std::int32_t, 4> keys_;
  bool isUp_;
};

// A held mouse button's drag from its press point, clamped per component.
// The press reports nothing, every move while held reports the clamped
// displacement, and the release reports (0, 0) once.
class TalmereMouseAxisGesture final : public Tovi::Input::InputGesture {
 public:
  TalmereMouseAxisGesture(std::uint8_t action, std::uint32_t modifiers);

  bool MatchesMouse(Tovi::InputElement* sender, Tovi::Input::CommandParameter& parameter,
                    Tovi::Input::MouseInputEventArgs& args) override;

  std::uint8_t GetAction() const { return action_; }
  bool IsDragging() const { return dragging_; }

 private:
  std::uint8_t action_;
  std::uint32_t modifiers_;
  bool dragging_ = false;
  float pressX_ = 0.0F;
  float pressY_ = 0.0F;
};

// What a polled axis reads; it matches no event.
class TalmereAxisGesture final : public Tovi::Input::InputGesture {
 public:
  // Keys in the order up, down, left, right of set 1, then of set 2.
  TalmereAxisGesture(std::uint32_t padAxis, std::uint32_t padShift, std::uint32_t mouseButton,
                     const std::array<std::int32_t, 8>& keys, std::uint32_t modifiers);

  std::uint32_t GetPadAxis() const { return padAxis_; }
  std::uint32_t GetPadShift() const { return padShift_; }
  std::uint32_t GetMouseButton() const { return mouseButton_; }
  const std::array<std::int32_t, 8>& GetKeys() const { return keys_; }
  std::uint32_t GetModifiers() const { return modifiers_; }

 private:
  std::uint32_t padAxis_;
  std::uint32_t padShift_;
  std::uint32_t mouseButton_;
  std::array<std::int32_t, 8> keys_;
  std::uint32_t modifiers_;
};

class TalmereKeyAxisBinding final : public Tovi::Input::InputBinding {
 public:
  using Tovi::Input::InputBinding::InputBinding;
};

class TalmereMouseAxisBinding final : public Tovi::Input::InputBinding {
 public:
  using Tovi::Input::InputBinding::InputBinding;
};

// Polled with the keyboard device's updates: executes its command on every
// poll, also with (0, 0), and never claims the input.
class TalmereAxisBinding final : public Tovi::Input::InputBinding {
 public:
  using Tovi::Input::InputBinding::InputBinding;

  // The pad first (while no shift is asked or one of its buttons is held),
  // then the mouse drag, then the keys (not while a text box types); the
  // first non-zero vector wins. Null devices read nothing. Always false.
  bool Poll(const Tovi::Input::MouseDevice* mouse, const Tovi::Input::KeyboardDevice& keyboard,
            const Tovi::Input::PadDevice* pad);

  // The toolkit's poll hook: the current keyboard and mouse; the toolkit
  // keeps no current pad device, so the stick is read by callers of Poll.
  bool TranslateGlobalInput(Tovi::InputElement* sender, Tovi::RoutedEventArgs& args,
                            Tovi::Input::CommandParameter& parameter) override;

  float GetLastMouseX() const { return lastX_; }
  float GetLastMouseY() const { return lastY_; }

 private:
  float lastX_ = 0.0F;
  float lastY_ = 0.0F;
};

// The markup elements.
class KeyAxisBinding final : public Tovi::Markup::InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without a command or without any key.
  std::unique_ptr<Tovi::Input::InputBinding> CreateBinding() override;

 private:
  std::array<std::int32_t, 4> keys_{};
};

class MouseAxisBinding final : public Tovi::Markup::InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without a command or a recognised action.
  std::unique_ptr<Tovi::Input::InputBinding> CreateBinding() override;

 private:
  std::uint8_t action_ = kMouseAxisNoAction;
};

class AxisBinding final : public Tovi::Markup::InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without a command.
  std::unique_ptr<Tovi::Input::InputBinding> CreateBinding() override;

 private:
  std::uint32_t padAxis_ = 0;
  std::uint32_t padShift_ = 0;
  std::uint32_t mouseButton_ = 0;
  std::array<std::int32_t, 8> keys_{};
};

// The ".InputBindings" element of the key configuration: the three axis
// elements here, every other tag to the toolkit's element.
class TalmereInputBindingsMarkupObject final : public Tovi::Markup::InputBindingsMarkupObject {
 public:
  using InputBindingsMarkupObject::InputBindingsMarkupObject;

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
};

}  // namespace Application::Main::ToviInterface
