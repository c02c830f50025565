#pragma once

// The element behind every script widget. It loads the widget's form in
// the background, makes item forms from control templates, sets and reads
// properties of named controls by text, executes routed commands, links
// widgets into a tree, and reports the UI commands a script asked for.
// Forms are addressed by index (form 0 is the main form when LoadForm is
// the widget's first form operation) or, on the script side, by name (the
// empty name is the main form). No scene actor; main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/PropertyProcessorInterfaces.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/WidgetPlacement.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Markup/AsyncCompletedEventArgs.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class DependencyObject;
class FrameworkElement;
namespace Input {
struct CommandParameter;
}
namespace Markup {
class XamlControlContainer;
class XamlReader;
}  // namespace Markup
}  // namespace Tovi

namespace Application::Main::Element {

// The script's record of one command it waits for; the element reads only
// the command name and hands the record back with the report.
struct UICommandCondition {
  Yorb::Misc::Utf8String commandName;
  std::int32_t scriptReference = 0;
};

// One executed command a condition matched: short form (main form) or long
// form (an item form, with its name), with the parameter's values.
struct UICommandReport {
  bool longForm = false;
  Yorb::Misc::Utf8String formName;
  Yorb::Misc::Utf8String controlName;
  UICommandCondition condition;
  // 0 none, 1 one integer, 2 two integers, 4 text.
  std::int32_t valueKind = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  Yorb::Misc::Utf8String text;
};

// The element's script link as far as the widget needs it.
class UICommandListener {
 public:
  virtual ~UICommandListener() = default;
  virtual void OnUICommand(const UICommandReport& report) = 0;
};

using FormTable = std::map<std::int32_t, std::unique_ptr<Tovi::Markup::XamlControlContainer>>;

class FormElement : public TalmereElement {
 public:
  using Text = Yorb::Misc::Utf8String;
  static constexpr std::uint32_t kNoElement = 0xC0000000u;
  static constexpr const char* kFormExtension = ".form";
  static constexpr const char* kDesktopForm = "Desktop.form";
  static constexpr const char* kDesktopPath = "\\common\\Desktop.form";
  static constexpr const char* kWidgetFolder = "\\widget\\";
  static constexpr const char* kRootFolder = "\\";
  static constexpr const char* kWidgetControlName = "_widget";

  FormElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);
  ~FormElement() override;

  // Candidate path `attempt` (0 the widget folder, 1 the root) of a file
  // name ending in ".form", with a language suffix when a language 0-3 is
  // given; "Desktop.form" is always the common desktop form.
  static Text BuildFormPath(const Text& fileName, std::int32_t attempt, const std::int32_t* language);

  // --- forms ---
  void SetFilename(const Text& name) { fileName_ = name; }
  const Text& GetFilename() const { return fileName_; }
  // Starts the main form's load unless one is already under way or done.
  void LoadForm();
  // Starts a background load of the first candidate that exists; the
  // form index it will take, -1 when none started.
  std::int32_t StartFormLoad(const Text& fileName);
  // The language the candidates are tried with; by default the container's
  // data-sheet module's.
  void SetLanguage(std::int32_t language) {
    language_ = language;
    hasLanguage_ = true;
  }
  bool HasForm(std::int32_t index) const { return forms_ != nullptr && forms_->contains(index); }
  Tovi::Markup::XamlControlContainer* GetForm(std::int32_t index) const;
  std::int32_t GetMainFormIndex() const { return mainFormIndex_; }
  const Text& GetMainFormName() const { return mainFormName_; }
  // Enters a loaded form under the index (as a completed load does).
  void AddForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> container, std::int32_t index);
  // A form taken in code: the next index; its load completion as for a
  // file (the main form when it is the first).
  std::int32_t AdoptForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> container);
  bool RemoveFormByIndex(std::int32_t index);
  std::size_t GetPendingLoadCount() const { return pending_.size(); }

  std::int32_t FindFormIndex(const Text& formName) const;
  Text FindFormName(std::int32_t index) const;
  void RegisterFormName(const Text& name, std::int32_t index);
  void UnregisterFormName(const Text& name);
  void RefreshMainWindowName();

  // --- controls and properties ---
  Tovi::FrameworkElement* FindControl(const Text& controlName, std::int32_t formIndex) const;
  bool HasControl(const Text& controlName, std::int32_t formIndex) const {
    return FindControl(controlName, formIndex) != nullptr;
  }
  void SetProperty(const Text& controlName, const Text& propertyName, const Text& value,
                   std::int32_t formIndex);
  Text GetProperty(const Text& controlName, const Text& propertyName, std::int32_t formIndex) const;
  std::int32_t GetPropertyKind(const Text& controlName, const Text& propertyName,
                               std::int32_t formIndex) const;
  void ReadProperty(const Text& formName, const Text& controlName, const Text& propertyName,
                    GetPropertyProcessorInterface& receiver) const;
  void SendStoryboardCommand(const Text& commandName, const Tovi::Input::CommandParameter& parameter,
                             const Text& targetName, std::int32_t formIndex);
  // "Command", "CommandParameter" and "CommandTarget" of a control; the
  // target is the pointer text of the target control ("0" without one).
  void BindCommand(const Text& commandName, const Text& controlName, const Text& parameterText,
                   std::int32_t formIndex, const Text& targetName, std::int32_t targetFormIndex);
  // The "CommandTarget" text of a control (empty for none).
  static Text CommandTargetText(const Tovi::Object* target);
  void DeleteControl(const Text& controlName, std::int32_t formIndex);
  bool FocusControl(const Text& controlName, std::int32_t formIndex);
  void HookControl(const Text& controlName, std::int32_t formIndex);
  void HideForm(std::int32_t formIndex);
  bool FocusForm(std::int32_t formIndex);

  // --- the script's typed entry points ---
  // `_setProperty`: the form name (null: the main form) decides the form;
  // an unknown name answers -1 and calls nothing.
  template <class PickUp>
  std::int32_t SetPropertyFromScript(const Text* formName, const Text& controlName, const Text& propertyName,
                                     PickUp&& dispatch);
  template <class PickUp>
  std::int32_t SendStoryboardCommandFromScript(const Text* formName, const Text& targetName,
                                               const Text& commandName, PickUp&& dispatch);

  // --- items ---
  bool AddItem(const Text& formName, const Text& parentName, const Text& templateKey, const Text& itemName);
  std::int32_t InstantiateTemplate(const Text& itemName, std::int32_t sourceForm, const Text& templateKey);
  bool AttachItem(const Text& parentName, std::int32_t parentForm, const Text& itemName,
                  std::int32_t itemForm);
  void RemoveItem(const Text& itemName);

  // --- UI command conditions ---
  void SetCommandListener(UICommandListener* listener) { listener_ = listener; }
  void SetUICommandCondition(const Text& controlName, const UICommandCondition& condition);
  std::int32_t AddCommandCondition(const Text& formName, const Text& controlName,
                                   const UICommandCondition& condition);
  void SetUICommandTemplateCondition(const Text& templateKey, const Text& controlName,
                                     const UICommandCondition& condition);
  std::size_t CountConditions(const Text& formName, const Text& controlName) const;

  // --- the widget tree ---
  void SetParentWidget(std::uint32_t parentId);
  std::uint32_t GetParentId() const;
  std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children_.size()); }
  std::uint32_t GetChildId(std::int32_t index) const;

  // --- keyboard focus ---
  bool IsKeyboardFocused(const Text& formName, const Text& controlName) const;
  void SetKeyboardFocus(const Text& formName, const Text& controlName);
  void GetKeyboardFocusedControl(GetKeyboardFocusedControlProcessorInterface& receiver) const;
  std::int32_t GetFormIndexOfElement(const Tovi::Object* object) const;
  static std::uint32_t GetFocusedWidgetId();
  static bool FocusMainWindow(std::uint32_t widgetId);

  // --- the registry of widgets ---
  static FormElement* FindWidget(std::uint32_t id);
  static FormElement* FindWidgetOfElement(const Tovi::Object* object);
  static std::vector<std::uint32_t> GetWidgetIds();

  // --- placement and input bindings ---
  void SaveWindowPlacement();
  void RestoreWindowPlacement();
  WidgetPlacement& GetPlacement() { return placement_; }
  // Gives a form's window the key configuration's binding set (every
  // loaded window but the desktop takes set 1); the set is remembered for
  // the form (0 when none). False without the form or its window.
  bool SetInputBindingSet(std::int32_t formIndex, std::int32_t set);
  std::int32_t GetInputBindingSet(std::int32_t formIndex) const;

  // The routed-event handler every hooked control carries.
  void OnRoutedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

 private:
  using ConditionMap = std::map<std::string, std::map<std::string, std::vector<UICommandCondition>>>;

  void OnFormLoaded(Tovi::Object* sender, Tovi::Markup::AsyncCompletedEventArgs& args);
  void CompleteLoad(std::unique_ptr<Tovi::Markup::XamlControlContainer> container, std::int32_t index);
  void AfterLoad();
  void OnWidgetCommand(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void Hook(Tovi::FrameworkElement& control);
  const UICommandCondition* FindCommandCondition(const std::string& form, const std::string& control,
                                                 const Text& command) const;
  void SetParent(FormElement* parent);
  void DetachFromParent();
  Tovi::Controls::Window* GetFormWindow(std::int32_t index) const;

  std::int32_t nextFormIndex_ = 0;
  std::int32_t mainFormIndex_ = -1;
  std::unique_ptr<Tovi::RoutedEventHandler<FormElement>> routedHandler_;
  std::unique_ptr<FormTable> forms_;
  FormElement* parent_ = nullptr;
  std::vector<FormElement*> children_;
  bool hasConditions_ = false;
  std::map<std::string, std::int32_t> names_;
  ConditionMap conditions_;
  ConditionMap templateConditions_;
  Text fileName_;
  Text mainFormName_;
  std::map<Tovi::Markup::XamlReader*, std::int32_t> pending_;
  std::vector<std::unique_ptr<Tovi::Markup::XamlReader>> readers_;
  WidgetPlacement placement_;
  std::map<std::int32_t, std::int32_t> bindingSets_;
  UICommandListener* listener_ = nullptr;
  std::int32_t language_ = 0;
  bool hasLanguage_ = false;
};

// Takes over a destroyed widget's forms: closes the main window and
// deletes the forms when the window reports that it closed (at once when
// there is no window).
class CloseWindowListener {
 public:
  // Made on the heap; it deletes itself.
  static void Start(std::unique_ptr<FormTable> forms);
  virtual ~CloseWindowListener();
  // Listeners waiting for their window to close.
  static std::size_t GetLiveCount();

 private:
  explicit CloseWindowListener(std::unique_ptr<FormTable> forms);
  void OnRoutedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  std::unique_ptr<FormTable> forms_;
  Tovi::RoutedEventHandler<CloseWindowListener>* handler_ = nullptr;
  Tovi::InputElement* window_ = nullptr;
};

// The processors a script value goes through into a widget.
class SetPropertyProcessor final : public SetPropertyProcessorInterface {
 public:
  SetPropertyProcessor(FormElement& element, std::int32_t formIndex,
                       const Yorb::Misc::Utf8String& controlName, const Yorb::Misc::Utf8String& propertyName)
      : element_(element), formIndex_(formIndex), controlName_(controlName), propertyName_(propertyName) {}
  std::int32_t SetInt(std::int32_t value) override;
  std::int32_t SetBool(bool value) override;
  std::int32_t SetText(const Yorb::Misc::Utf8String& text) override;
  std::int32_t SetFloat(float value) override;
  std::int32_t SetFloat2(float x, float y) override;
  std::int32_t SetFloat4(float a, float b, float c, float d) override;

 private:
  std::int32_t Set(const Yorb::Misc::Utf8String& text);

  FormElement& element_;
  std::int32_t formIndex_;
  const Yorb::Misc::Utf8String& controlName_;
  const Yorb::Misc::Utf8String& propertyName_;
};

class SendStoryboardCommandProcessor final : public SendStoryboardCommandProcessorInterface {
 public:
  SendStoryboardCommandProcessor(FormElement& element, std::int32_t formIndex,
                                 const Yorb::Misc::Utf8String& targetName,
                                 const Yorb::Misc::Utf8String& commandName)
      : element_(element), formIndex_(formIndex), targetName_(targetName), commandName_(commandName) {}
  std::int32_t SendNone() override;
  std::int32_t SendInt(std::int32_t value) override;
  std::int32_t SendInt2(std::int32_t first, std::int32_t second) override;
  std::int32_t SendText(const Yorb::Misc::Utf8String& text) override;

 private:
  std::int32_t Send(const Tovi::Input::CommandParameter& parameter);

  FormElement& element_;
  std::int32_t formIndex_;
  const Yorb::Misc::Utf8String& targetName_;
  const Yorb::Misc::Utf8String& commandName_;
};

template <class PickUp>
std::int32_t FormElement::SetPropertyFromScript(const Text* formName, const Text& controlName,
                                                const Text& propertyName, PickUp&& dispatch) {
  std::int32_t index = mainFormIndex_;
  if (formName != nullptr) {
    index = FindFormIndex(*formName);
    if (index < 0) return index;
  }
  SetPropertyProcessor processor(*this, index, controlName, propertyName);
  return dispatch(processor);
}

template <class PickUp>
std::int32_t FormElement::SendStoryboardCommandFromScript(const Text* formName, const Text& targetName,
                                                          const Text& commandName, PickUp&& dispatch) {
  const std::int32_t index =
      formName == nullptr || formName->IsEmpty() ? mainFormIndex_ : FindFormIndex(*formName);
  SendStoryboardCommandProcessor processor(*this, index, targetName, commandName);
  return dispatch(processor);
}

}  // namespace Application::Main::Element
