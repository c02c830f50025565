#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Tovi::Input {
class InputBinding;
class InputBindingCollection;
class RoutedCommand;
}  // namespace Tovi::Input

namespace Tovi::Markup {

class InputBindingMarkupObject;

// An ".InputBindings" property element: its KeyBinding, MouseBinding,
// PadBinding and CharBinding elements (whole tags, any case) become input
// bindings of the element's collection; other tags are ignored.
class InputBindingsMarkupObject : public MarkupObject {
 public:
  InputBindingsMarkupObject(MarkupObject& parent, Input::InputBindingCollection& collection);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  // The binding the element read, when it named its gesture, joins the
  // collection (which owns it); a target still to be found is recorded with
  // the thread's pending targets for the end of the form.
  virtual void AddBinding(InputBindingMarkupObject& bindingMarkup);

  Input::InputBindingCollection& GetCollection() const { return *collection_; }

 private:
  Input::InputBindingCollection* collection_;
};

// What every binding element reads: the command by name, its parameter and
// target, the modifiers and five flags. The gesture attribute is each
// element class's own. Nested elements are not read.
class InputBindingMarkupObject : public MarkupObject {
 public:
  explicit InputBindingMarkupObject(MarkupObject& parent);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  // The binding the element describes, or null when it named no gesture.
  // The command is looked up (made when missing) in either case.
  virtual std::unique_ptr<Input::InputBinding> CreateBinding() = 0;

  std::uint32_t GetModifiers() const { return modifiers_; }
  const Yorb::Misc::Utf8String& GetCommandName() const { return commandName_; }
  const Input::CommandParameter& GetParameter() const { return parameter_; }
  InputElement* GetCommandTarget() const { return commandTarget_; }
  bool IsTargetPending() const { return targetPending_ != 0; }
  const Yorb::Misc::Utf8String& GetTargetName() const { return targetName_; }
  bool IsUp() const { return isUp_ != 0; }
  bool IsRepeat() const { return isRepeat_ != 0; }
  // The binding flags of HandledEventsToo, ToviShowAnchor and ToviIsUpdate.
  std::uint32_t GetBindingFlags() const;

 protected:
  // The command of the element's name, from the container (made there when
  // missing, also for an empty name), looked up once.
  Input::RoutedCommand* ResolveCommand();

 private:
  std::uint32_t modifiers_ = 0;
  Yorb::Misc::Utf8String commandName_;
  Input::CommandParameter parameter_;
  InputElement* commandTarget_ = nullptr;
  std::uint8_t targetPending_ = 0;
  Yorb::Misc::Utf8String targetName_;
  std::uint8_t isUp_ = 0;
  std::uint8_t isRepeat_ = 0;
  std::uint8_t handledEventsToo_ = 0;
  std::uint8_t showAnchor_ = 0;
  std::uint8_t isUpdate_ = 0;
  Input::RoutedCommand* command_ = nullptr;
};

// KeyBinding: "Key" is a key name, a "0x" number or a character.
class XamlKeyBinding final : public InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null for key 0.
  std::unique_ptr<Input::InputBinding> CreateBinding() override;

  std::int32_t GetKey() const { return key_; }

 private:
  std::int32_t key_ = 0;
};

// MouseBinding: "MouseAction" is an action name; an unknown name leaves the
// action as it was.
class XamlMouseBinding final : public InputBindingMarkupObject {
 public:
  static constexpr std::uint8_t kNoAction = 4;

  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without an action.
  std::unique_ptr<Input::InputBinding> CreateBinding() override;

  std::uint8_t GetAction() const { return action_; }

 private:
  std::uint8_t action_ = kNoAction;
};

// PadBinding: "PadAction" adds every pad button name found in it.
class XamlPadBinding final : public InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without a button.
  std::unique_ptr<Input::InputBinding> CreateBinding() override;

  std::uint32_t GetButtons() const { return buttons_; }

 private:
  std::uint32_t buttons_ = 0;
};

// CharBinding: "Char" is read as a key and its code's low byte is the one
// character the binding types (Space a blank, Enter a carriage return).
class XamlCharBinding final : public InputBindingMarkupObject {
 public:
  using InputBindingMarkupObject::InputBindingMarkupObject;

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // Null without characters.
  std::unique_ptr<Input::InputBinding> CreateBinding() override;

  const Yorb::Misc::Utf8String& GetCharacters() const { return characters_; }

 private:
  Yorb::Misc::Utf8String characters_;
};

}  // namespace Tovi::Markup
