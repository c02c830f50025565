#include "Component/source/Tovi/Markup/InputBindingMarkup.h"

#include <utility>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/KeyNames.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Markup {

using Yorb::Misc::Utf8String;

namespace {

bool IsBindingName(const Utf8String& name, const char* expected) {
  return EqualsNoCase(name.GetBuffer(), expected);
}

// The element class's own gesture attribute: its whole name, with a value.
bool IsGestureAttribute(const Utf8String& name, const Utf8String& value, const char* expected) {
  return !value.IsEmpty() && IsBindingName(name, expected);
}

template <class Binding>
std::unique_ptr<InputBindingMarkupObject> MakeBindingMarkup(MarkupObject& parent) {
  return std::make_unique<Binding>(parent);
}

struct BindingTagRow {
  const char* tag;
  std::unique_ptr<InputBindingMarkupObject> (*make)(MarkupObject& parent);
};

constexpr BindingTagRow kBindingTags[] = {
    {"KeyBinding", &MakeBindingMarkup<XamlKeyBinding>},
    {"MouseBinding", &MakeBindingMarkup<XamlMouseBinding>},
    {"PadBinding", &MakeBindingMarkup<XamlPadBinding>},
    {"CharBinding", &MakeBindingMarkup<XamlCharBinding>},
};

// A binding of the element's command, parameter, target and flags over
// the gesture, which it owns from then on.
template <class Binding, class Gesture>
std::unique_ptr<Input::InputBinding> MakeBinding(Input::RoutedCommand* command,
                                                 std::unique_ptr<Gesture> gesture,
                                                 const InputBindingMarkupObject& markup) {
  auto binding = std::make_unique<Binding>(command, gesture.get(), markup.GetParameter(),
                                           markup.GetCommandTarget(), markup.GetBindingFlags());
  static_cast<void>(gesture.release());
  return binding;
}

}  // namespace

InputBindingsMarkupObject::InputBindingsMarkupObject(MarkupObject& parent,
                                                     Input::InputBindingCollection& collection)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), collection_(&collection) {}

bool InputBindingsMarkupObject::CreateChild(const Component::Xml::DOM_Node& node, const Utf8String& tag) {
  for (const BindingTagRow& row : kBindingTags) {
    if (EqualsNoCase(tag.GetBuffer(), row.tag)) {
      std::unique_ptr<InputBindingMarkupObject> binding = row.make(*this);
      binding->ProcessChildren(node);
      AddBinding(*binding);
      break;
    }
  }
  return true;
}

void InputBindingsMarkupObject::AddBinding(InputBindingMarkupObject& bindingMarkup) {
  std::unique_ptr<Input::InputBinding> made = bindingMarkup.CreateBinding();
  if (made == nullptr) {
    return;
  }
  Input::InputBinding& binding = *made;
  collection_->AddOwned(made.release());
  if (bindingMarkup.IsTargetPending() && !bindingMarkup.GetTargetName().IsEmpty()) {
    MarkupThreadState::Get().GetPendingTargets().Add(bindingMarkup.GetTargetName(), binding);
  }
}

InputBindingMarkupObject::InputBindingMarkupObject(MarkupObject& parent)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()) {}

bool InputBindingMarkupObject::SetAttribute(const Component::Xml::DOM_Node& /*node*/, const Utf8String& name,
                                            const Utf8String& value) {
  struct FlagRow {
    const char* name;
    std::uint8_t InputBindingMarkupObject::*field;
  };
  static constexpr FlagRow kFlags[] = {
      {"ToviIsUpdate", &InputBindingMarkupObject::isUpdate_},
      {"ToviShowAnchor", &InputBindingMarkupObject::showAnchor_},
      {"HandledEventsToo", &InputBindingMarkupObject::handledEventsToo_},
      {"IsUp", &InputBindingMarkupObject::isUp_},
      {"IsRepeat", &InputBindingMarkupObject::isRepeat_},
  };
  for (const FlagRow& flag : kFlags) {
    if (IsBindingName(name, flag.name)) {
      this->*flag.field = ParseBoolean(value.GetBuffer()) ? 1 : 0;
      return true;
    }
  }
  if (IsBindingName(name, "Modifiers")) {
    modifiers_ = Input::ParseModifiers(value.GetBuffer());
  } else if (IsBindingName(name, "Command")) {
    commandName_ = value;
  } else if (IsBindingName(name, "CommandParameter")) {
    parameter_.Parse(value);
  } else if (IsBindingName(name, "CommandTarget")) {
    FrameworkElement* source = nullptr;
    ExtensionMap map;
    if (ParseExtension("{Binding", value, source, map)) {
      if (source != nullptr) {
        commandTarget_ = source;
      } else {
        targetPending_ = 1;
        const auto elementName = map.find(Utf8String("ElementName"));
        targetName_ = elementName != map.end() ? elementName->second : Utf8String();
      }
    }
  }
  return true;
}

bool InputBindingMarkupObject::CreateChild(const Component::Xml::DOM_Node& /*node*/,
                                           const Utf8String& /*tag*/) {
  return true;
}

std::uint32_t InputBindingMarkupObject::GetBindingFlags() const {
  return Input::InputBinding::MakeFlags(handledEventsToo_ != 0, showAnchor_ != 0, isUpdate_ != 0);
}

Input::RoutedCommand* InputBindingMarkupObject::ResolveCommand() {
  if (command_ == nullptr) {
    command_ = GetContainer().AddCommand(commandName_);
  }
  return command_;
}

bool XamlKeyBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                  const Utf8String& value) {
  if (IsGestureAttribute(name, value, "Key")) {
    key_ = Input::KeyCodeFromName(value.GetBuffer());
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Input::InputBinding> XamlKeyBinding::CreateBinding() {
  Input::RoutedCommand* command = ResolveCommand();
  if (key_ == 0) {
    return nullptr;
  }
  auto gesture = std::make_unique<Input::KeyGesture>(
      key_, GetModifiers(), IsUp() ? Input::KeyEventArgs::Kind::kRelease : Input::KeyEventArgs::Kind::kPress,
      IsRepeat());
  return MakeBinding<Input::KeyBinding>(command, std::move(gesture), *this);
}

bool XamlMouseBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                    const Utf8String& value) {
  if (IsGestureAttribute(name, value, "MouseAction")) {
    if (const auto action = Input::ParseMouseAction(value.GetBuffer())) {
      action_ = static_cast<std::uint8_t>(*action);
    }
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Input::InputBinding> XamlMouseBinding::CreateBinding() {
  Input::RoutedCommand* command = ResolveCommand();
  if (action_ == kNoAction) {
    return nullptr;
  }
  auto gesture = std::make_unique<Input::MouseGesture>(static_cast<Input::MouseAction>(action_),
                                                       GetModifiers(), IsRepeat());
  return MakeBinding<Input::MouseBinding>(command, std::move(gesture), *this);
}

bool XamlPadBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                  const Utf8String& value) {
  if (IsGestureAttribute(name, value, "PadAction")) {
    buttons_ |= Input::FindPadActionNames(value.GetBuffer());
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Input::InputBinding> XamlPadBinding::CreateBinding() {
  Input::RoutedCommand* command = ResolveCommand();
  if (buttons_ == 0) {
    return nullptr;
  }
  // Pad gestures read the first stick; the markup has no modifiers for pads.
  auto gesture =
      std::make_unique<Input::PadGesture>(buttons_, Input::PadGesture::kFirstStick, IsUp(), IsRepeat());
  return MakeBinding<Input::PadBinding>(command, std::move(gesture), *this);
}

bool XamlCharBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                   const Utf8String& value) {
  if (IsGestureAttribute(name, value, "Char")) {
    const char character = static_cast<char>(Input::KeyCodeFromName(value.GetBuffer()) & 0xFF);
    // A zero byte types nothing: the binding then has no characters.
    characters_ = character != '\0' ? Utf8String(&character, 1) : Utf8String();
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Input::InputBinding> XamlCharBinding::CreateBinding() {
  Input::RoutedCommand* command = ResolveCommand();
  if (characters_.IsEmpty()) {
    return nullptr;
  }
  auto gesture = std::make_unique<Input::CharGesture>(characters_);
  return MakeBinding<Input::InputBindingTemplate<Input::CharGesture>>(command, std::move(gesture), *this);
}

}  // namespace Tovi::Markup
