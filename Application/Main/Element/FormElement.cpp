#include "Application/Main/Element/FormElement.h"

#include <algorithm>
#include <exception>

#include "Application/Main/Element/PropertyText.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Application::Main::Element {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr std::int32_t kKindInteger = 2;
constexpr std::int32_t kKindReal = 3;
constexpr std::int32_t kKindBoolean = 5;
constexpr std::int32_t kKindColour = 6;
constexpr std::int32_t kKindRectangle = 7;
constexpr std::int32_t kKindThickness = 8;
constexpr std::int32_t kKindVector = 9;
constexpr std::int32_t kKindSize = 10;
constexpr std::int32_t kKindText = 18;
constexpr std::int32_t kKindMissingForm = 1;
constexpr std::uint8_t kEventLocationChanged = 67;
constexpr std::uint8_t kEventRenderSizeChanged = 70;
constexpr std::uint8_t kEventClosed = 64;
constexpr std::uint8_t kEventExecuted = 40;
constexpr std::int32_t kInputBindingSetOfForms = 1;

// The widgets by element id, in id order (the order the registry-wide
// operations walk).
std::map<std::uint32_t, FormElement*>& Widgets() {
  static std::map<std::uint32_t, FormElement*> widgets;
  return widgets;
}

// The event under which the handlers hear every routed event that reaches
// their control; made once per process.
const Tovi::RoutedEvent& CatchAllEvent() {
  static const Tovi::RoutedEvent event(Tovi::RoutingStrategy::Bubble, Tovi::RoutedEvent::kApplicationEventId,
                                       nullptr);
  return event;
}

std::string Key(const Text& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// "Anime" is the scripts' name of the execute property; showing it this way
// never takes the focus.
void MapAnimeProperty(Text& property, Text* value) {
  if (!property.Equals(Text("Anime"))) return;
  property = Text("UIElement.Execute");
  if (value != nullptr && value->Equals(Text("Show"))) *value = Text("ShowInactive");
}

std::string_view View(const Text& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

std::size_t& LiveListeners() {
  static std::size_t count = 0;
  return count;
}

// XML special characters of an attribute value between double quotes.
Text EscapeAttribute(const Text& value) {
  std::string out;
  for (const char c : View(value)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
  return Text(out);
}

// Takes an item's root out of the control it was attached to. The parent
// does not own it (its form does), so a root left inside would be neither
// released by its form, which releases only top-level elements, nor deleted
// by the parent.
void DetachItemRoot(Tovi::FrameworkElement& root) {
  Tovi::FrameworkElement* parent = root.GetLogicalParent();
  if (parent == nullptr) return;
  try {
    if (auto* panel = dynamic_cast<Tovi::Controls::Panel*>(parent)) {
      panel->GetChildren().Remove(root);
    } else if (auto* items = dynamic_cast<Tovi::Controls::ItemsControl*>(parent)) {
      items->RemoveItem(&root);
    } else if (auto* content = dynamic_cast<Tovi::Controls::ContentControl*>(parent)) {
      content->SetContent(nullptr);
    }
  } catch (const std::exception&) {
    // A parent that refuses keeps the root; the form still owns it.
  }
}

}  // namespace

FormElement::FormElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts),
      routedHandler_(Tovi::MakeHandler(*this, &FormElement::OnRoutedEvent)),
      forms_(std::make_unique<FormTable>()) {
  Widgets()[id] = this;
}

FormElement::~FormElement() {
  DetachFromParent();
  // A child's own end takes it out of this list.
  while (!children_.empty()) {
    FormElement* child = children_.back();
    if (GetContainer() != nullptr && GetContainer()->FindElement(child->GetId()) == child) {
      GetContainer()->DeleteElement(child->GetId());
    } else {
      child->parent_ = nullptr;
      children_.pop_back();
    }
  }
  // Item roots leave their parents, so that their forms release them.
  for (const auto& [name, index] : names_) {
    if (index == mainFormIndex_) continue;
    if (Tovi::FrameworkElement* root = FindControl(Text(name), index)) DetachItemRoot(*root);
  }
  if (forms_ != nullptr && GetFormWindow(0) != nullptr) {
    CloseWindowListener::Start(std::move(forms_));
  }
  forms_.reset();
  Widgets().erase(GetId());
  pending_.clear();
  readers_.clear();
}

Text FormElement::BuildFormPath(const Text& fileName, std::int32_t attempt, const std::int32_t* language) {
  if (fileName.Equals(Text(kDesktopForm))) return Text(kDesktopPath);
  static constexpr const char* kSuffixes[] = {".jp.form", ".en.form", ".de.form", ".fr.form"};
  Text name = fileName;
  const std::string_view view = View(fileName);
  const std::size_t dot = view.rfind('.');
  if (language != nullptr && *language >= 0 && *language < 4 && dot != std::string_view::npos) {
    name = Text(std::string(view.substr(0, dot)) + kSuffixes[*language]);
  }
  Text path(attempt == 0 ? kWidgetFolder : kRootFolder);
  path += name;
  return path;
}

void FormElement::LoadForm() {
  if (fileName_.IsEmpty() || mainFormIndex_ >= 0) return;
  Text name = fileName_;
  name += kFormExtension;
  mainFormIndex_ = StartFormLoad(name);
}

std::int32_t FormElement::StartFormLoad(const Text& fileName) {
  std::int32_t language = language_;
  bool hasLanguage = hasLanguage_;
  if (!hasLanguage && GetContainer() != nullptr && GetContainer()->GetExcelModule() != nullptr) {
    language = *GetContainer()->GetExcelModule()->GetLanguage();
    hasLanguage = true;
  }
  auto reader = std::make_unique<Tovi::Markup::XamlReader>();
  reader->AddCompleted(Tovi::MakeHandler(*this, &FormElement::OnFormLoaded));
  const std::int32_t* languages[] = {hasLanguage ? &language : nullptr, nullptr};
  for (const std::int32_t attempt : {0, 1}) {
    for (const std::int32_t* withLanguage : languages) {
      if (!reader->LoadFromFileAsync(BuildFormPath(fileName, attempt, withLanguage))) continue;
      pending_[reader.get()] = nextFormIndex_;
      readers_.push_back(std::move(reader));
      return nextFormIndex_++;
    }
  }
  return -1;
}

Tovi::Markup::XamlControlContainer* FormElement::GetForm(std::int32_t index) const {
  if (forms_ == nullptr) return nullptr;
  const auto found = forms_->find(index);
  return found != forms_->end() ? found->second.get() : nullptr;
}

Tovi::Controls::Window* FormElement::GetFormWindow(std::int32_t index) const {
  const Tovi::Markup::XamlControlContainer* form = GetForm(index);
  return form != nullptr ? dynamic_cast<Tovi::Controls::Window*>(form->GetRootWindow()) : nullptr;
}

void FormElement::AddForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> container, std::int32_t index) {
  if (container == nullptr || forms_ == nullptr) return;
  Tovi::FrameworkElement* window = container->GetRootWindow();
  (*forms_)[index] = std::move(container);
  if (window != nullptr &&
      window != dynamic_cast<Tovi::FrameworkElement*>(Tovi::InputElement::GetDesktopRoot())) {
    SetInputBindingSet(index, kInputBindingSetOfForms);
  }
  if (index == 0) RefreshMainWindowName();
}

std::int32_t FormElement::AdoptForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> container) {
  const std::int32_t index = nextFormIndex_++;
  if (mainFormIndex_ < 0) mainFormIndex_ = index;
  CompleteLoad(std::move(container), index);
  return index;
}

void FormElement::OnFormLoaded(Tovi::Object* sender, Tovi::Markup::AsyncCompletedEventArgs& args) {
  auto* reader = dynamic_cast<Tovi::Markup::XamlReader*>(sender);
  const auto found = pending_.find(reader);
  if (found == pending_.end()) {
    AfterLoad();
    return;
  }
  const std::int32_t index = found->second;
  pending_.erase(found);
  std::unique_ptr<Tovi::Markup::XamlControlContainer> container(args.TakeResult());
  // The reader is in its own dispatch: it goes once the dispatch is over
  // (with the element, or the next load).
  CompleteLoad(std::move(container), index);
}

void FormElement::CompleteLoad(std::unique_ptr<Tovi::Markup::XamlControlContainer> container,
                               std::int32_t index) {
  if (container != nullptr) {
    AddForm(std::move(container), index);
    if (index == mainFormIndex_) RegisterFormName(mainFormName_, mainFormIndex_);
  }
  AfterLoad();
}

void FormElement::AfterLoad() {
  if (mainFormIndex_ < 0 || !HasForm(mainFormIndex_)) return;
  placement_.Bind(GetContainer(), GetFormWindow(mainFormIndex_));
  RestoreWindowPlacement();
}

bool FormElement::RemoveFormByIndex(std::int32_t index) {
  return forms_ != nullptr && forms_->erase(index) != 0;
}

std::int32_t FormElement::FindFormIndex(const Text& formName) const {
  if (formName.IsEmpty()) return mainFormIndex_;
  const auto found = names_.find(Key(formName));
  return found != names_.end() ? found->second : -1;
}

Text FormElement::FindFormName(std::int32_t index) const {
  for (const auto& [name, at] : names_) {
    if (at == index) return Text(name);
  }
  return {};
}

void FormElement::RegisterFormName(const Text& name, std::int32_t index) {
  names_.try_emplace(Key(name), index);
}

void FormElement::UnregisterFormName(const Text& name) {
  names_.erase(Key(name));
}

void FormElement::RefreshMainWindowName() {
  const Tovi::Markup::XamlControlContainer* form = GetForm(0);
  if (form != nullptr && form->GetRootWindow() != nullptr) mainFormName_ = form->GetRootWindow()->GetName();
}

Tovi::FrameworkElement* FormElement::FindControl(const Text& controlName, std::int32_t formIndex) const {
  if (controlName.IsEmpty()) return nullptr;
  Tovi::Markup::XamlControlContainer* form = GetForm(formIndex);
  if (form == nullptr) return nullptr;
  Tovi::FrameworkElement* control = nullptr;
  form->FindName(controlName, control);
  if (control != nullptr) return control;
  Tovi::FrameworkElement* root =
      form->GetRootWindow() != nullptr ? form->GetRootWindow() : form->GetFirstElement();
  if (root == nullptr) return nullptr;
  return dynamic_cast<Tovi::FrameworkElement*>(root->FindNameByPath(View(controlName), false, nullptr));
}

void FormElement::SetProperty(const Text& controlName, const Text& propertyName, const Text& value,
                              std::int32_t formIndex) {
  const Tovi::Markup::XamlControlContainer* form = GetForm(formIndex);
  if (form == nullptr || (formIndex == 0 && form->GetRootWindow() == nullptr)) return;
  Text property = propertyName;
  Text text = value;
  MapAnimeProperty(property, &text);
  if (Tovi::FrameworkElement* control = FindControl(controlName, formIndex)) {
    control->SetValueFromString(View(property), text, Tovi::Local);
  }
}

Text FormElement::GetProperty(const Text& controlName, const Text& propertyName,
                              std::int32_t formIndex) const {
  Text property = propertyName;
  MapAnimeProperty(property, nullptr);
  Text out;
  if (const Tovi::FrameworkElement* control = FindControl(controlName, formIndex)) {
    control->GetValueAsString(View(property), out);
  }
  return out;
}

std::int32_t FormElement::GetPropertyKind(const Text& controlName, const Text& propertyName,
                                          std::int32_t formIndex) const {
  Text property = propertyName;
  MapAnimeProperty(property, nullptr);
  Tovi::Markup::XamlControlContainer* form = GetForm(formIndex);
  if (form == nullptr || controlName.IsEmpty()) return kKindMissingForm;
  Tovi::FrameworkElement* root =
      form->GetRootWindow() != nullptr ? form->GetRootWindow() : form->GetFirstElement();
  if (root == nullptr) return kKindMissingForm;
  const Tovi::DependencyObject* control =
      root->GetName().Equals(controlName) ? root : root->FindNameByPath(View(controlName), false, nullptr);
  if (control == nullptr) return kKindMissingForm;
  return control->GetPropertyTypeKind(View(property));
}

void FormElement::ReadProperty(const Text& formName, const Text& controlName, const Text& propertyName,
                               GetPropertyProcessorInterface& receiver) const {
  const std::int32_t index = FindFormIndex(formName);
  const Text text = GetProperty(controlName, propertyName, index);
  float reals[4] = {};
  switch (GetPropertyKind(controlName, propertyName, index)) {
    case kKindInteger:
      receiver.SetInt(ReadIntText(text));
      break;
    case kKindReal:
      receiver.SetFloat(ReadRealText(text));
      break;
    case kKindBoolean:
      receiver.SetBool(text.Equals(Text("True")));
      break;
    case kKindColour:
    case kKindRectangle:
    case kKindThickness:
      ReadRealsText(text, reals, 4);
      receiver.SetFloat4(reals[0], reals[1], reals[2], reals[3]);
      break;
    case kKindVector:
    case kKindSize:
      ReadRealsText(text, reals, 2);
      receiver.SetFloat2(reals[0], reals[1]);
      break;
    case kKindText:
      receiver.SetText(text);
      break;
    default:
      break;
  }
}

void FormElement::SendStoryboardCommand(const Text& commandName,
                                        const Tovi::Input::CommandParameter& parameter,
                                        const Text& targetName, std::int32_t formIndex) {
  Tovi::FrameworkElement* target = targetName.IsEmpty() ? nullptr : FindControl(targetName, formIndex);
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::Find(commandName);
  if (command == nullptr) return;
  if (target == nullptr) {
    command->Execute(parameter, nullptr, nullptr);
    return;
  }
  Tovi::Input::ElementCommandTarget commandTarget(*target);
  command->Execute(parameter, &commandTarget, nullptr);
}

void FormElement::BindCommand(const Text& commandName, const Text& controlName, const Text& parameterText,
                              std::int32_t formIndex, const Text& targetName, std::int32_t targetFormIndex) {
  SetProperty(controlName, Text("Command"), commandName, formIndex);
  SetProperty(controlName, Text("CommandParameter"), parameterText, formIndex);
  const Text pointerText =
      targetName.IsEmpty() ? Text("0") : CommandTargetText(FindControl(targetName, targetFormIndex));
  SetProperty(controlName, Text("CommandTarget"), pointerText, targetFormIndex);
}

Yorb::Misc::Utf8String FormElement::CommandTargetText(const Tovi::Object* target) {
  // The toolkit's own reference text ("0x" and the whole address), which its
  // reader takes back on 64 bits; printf's "%p" already writes the "0x", so
  // "0x%p" would read as nothing.
  Text text;
  Tovi::FormatObjectReference(target, text);
  return text;
}

void FormElement::DeleteControl(const Text& controlName, std::int32_t formIndex) {
  if (Tovi::FrameworkElement* control = FindControl(controlName, formIndex)) Tovi::DeferDelete(control);
}

bool FormElement::FocusControl(const Text& controlName, std::int32_t formIndex) {
  Tovi::FrameworkElement* control = FindControl(controlName, formIndex);
  return control != nullptr && control->Focus();
}

void FormElement::HookControl(const Text& controlName, std::int32_t formIndex) {
  if (Tovi::FrameworkElement* control = FindControl(controlName, formIndex)) Hook(*control);
}

void FormElement::Hook(Tovi::FrameworkElement& control) {
  control.RemoveHandler(routedHandler_.get());
  control.AddHandler(CatchAllEvent(), *routedHandler_);
}

void FormElement::HideForm(std::int32_t formIndex) {
  if (Tovi::Controls::Window* window = GetFormWindow(formIndex)) window->Hide();
}

bool FormElement::FocusForm(std::int32_t formIndex) {
  Tovi::Markup::XamlControlContainer* form = GetForm(formIndex);
  return form != nullptr && form->GetRootWindow() != nullptr && form->GetRootWindow()->Focus();
}

// --- items ---

bool FormElement::AddItem(const Text& formName, const Text& parentName, const Text& templateKey,
                          const Text& itemName) {
  const std::int32_t source = FindFormIndex(formName);
  const std::int32_t item = InstantiateTemplate(itemName, source, templateKey);
  RegisterFormName(itemName, item);
  const auto conditions = templateConditions_.find(Key(templateKey));
  if (conditions != templateConditions_.end()) {
    for (const auto& [control, list] : conditions->second) {
      for (const UICommandCondition& condition : list)
        AddCommandCondition(itemName, Text(control), condition);
    }
  }
  return AttachItem(parentName, source, itemName, item);
}

std::int32_t FormElement::InstantiateTemplate(const Text& itemName, std::int32_t sourceForm,
                                              const Text& templateKey) {
  Tovi::Markup::XamlControlContainer* form = GetForm(sourceForm);
  if (form == nullptr || form->GetRootWindow() == nullptr) return -1;
  Tovi::FrameworkElement* window = form->GetRootWindow();
  auto container = std::make_unique<Tovi::Markup::XamlControlContainer>();
  Text targetType;
  {
    Tovi::Markup::TemplateMarkupObject root(nullptr, *container, window);
    Tovi::Markup::XamlStaticResource lookup(root, window, templateKey, Text(), Text("ControlTemplate"),
                                            nullptr);
    if (lookup.Resolve()) targetType = lookup.GetType();
  }
  if (targetType.IsEmpty()) return -1;
  Tovi::FrameworkElement* tree = container->GetFirstElement();
  // The item's own element: its tag is the template's target type, its
  // name the item name (escaped, so that any name makes one element).
  std::string markup = "<" + Key(targetType) + " Name=\"" + Key(EscapeAttribute(itemName)) + "\" />";
  Tovi::Markup::XamlReader::Parse(markup.data(), static_cast<std::uint32_t>(markup.size()), *container,
                                  nullptr);
  Tovi::FrameworkElement* control = nullptr;
  container->FindName(itemName, control);
  auto* host = dynamic_cast<Tovi::Markup::IAddChild*>(control);
  if (control != nullptr && host != nullptr && tree != nullptr && tree != control) {
    if (auto* element = dynamic_cast<Tovi::UIElement*>(tree); element != nullptr && host->AddChild(element)) {
      container->DisownElement(*tree);
    }
  }
  const std::int32_t index = nextFormIndex_++;
  (*forms_)[index] = std::move(container);
  return index;
}

bool FormElement::AttachItem(const Text& parentName, std::int32_t parentForm, const Text& itemName,
                             std::int32_t itemForm) {
  Tovi::FrameworkElement* parent = FindControl(parentName, parentForm);
  Tovi::FrameworkElement* item = FindControl(itemName, itemForm);
  if (parent == nullptr || item == nullptr) return false;
  Tovi::Markup::XamlControlContainer* itemContainer = GetForm(itemForm);
  try {
    if (auto* content = dynamic_cast<Tovi::Controls::ContentControl*>(parent)) {
      content->SetContent(item);
    } else if (auto* items = dynamic_cast<Tovi::Controls::ItemsControl*>(parent)) {
      if (items->AddItem(item) < 0) return false;
    } else if (auto* panel = dynamic_cast<Tovi::Controls::Panel*>(parent)) {
      panel->GetChildren().Add(*item);
    } else {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  (void)itemContainer;
  return true;
}

void FormElement::RemoveItem(const Text& itemName) {
  const auto found = names_.find(Key(itemName));
  if (found == names_.end()) return;
  const std::int32_t index = found->second;
  if (Tovi::FrameworkElement* root = FindControl(itemName, index)) {
    DetachItemRoot(*root);
    if (Tovi::Markup::XamlControlContainer* form = GetForm(index)) form->DisownElement(*root);
    Tovi::DeferDelete(root);
  }
  conditions_.erase(Key(itemName));
  names_.erase(found);
  // The item's container goes too: left in the table it would release the
  // root again with the element, after the deletion list had deleted it.
  if (forms_ != nullptr && index != mainFormIndex_) forms_->erase(index);
}

// --- conditions ---

void FormElement::SetUICommandCondition(const Text& controlName, const UICommandCondition& condition) {
  if (controlName.Equals(Text(kWidgetControlName))) {
    Tovi::Markup::XamlControlContainer* form = GetForm(0);
    if (form == nullptr || form->GetRootWindow() == nullptr) return;
    Hook(*form->GetRootWindow());
    conditions_[Key(mainFormName_)][kWidgetControlName].push_back(condition);
    hasConditions_ = true;
    return;
  }
  AddCommandCondition(mainFormName_, controlName, condition);
}

std::int32_t FormElement::AddCommandCondition(const Text& formName, const Text& controlName,
                                              const UICommandCondition& condition) {
  const std::int32_t index = FindFormIndex(formName);
  if (index < 0) return index;
  Tovi::FrameworkElement* control = FindControl(controlName, index);
  if (control == nullptr) return 0;
  Hook(*control);
  conditions_[Key(formName)][Key(controlName)].push_back(condition);
  hasConditions_ = true;
  return 0;
}

void FormElement::SetUICommandTemplateCondition(const Text& templateKey, const Text& controlName,
                                                const UICommandCondition& condition) {
  templateConditions_[Key(templateKey)][Key(controlName)].push_back(condition);
}

std::size_t FormElement::CountConditions(const Text& formName, const Text& controlName) const {
  const auto form = conditions_.find(Key(formName));
  if (form == conditions_.end()) return 0;
  const auto control = form->second.find(Key(controlName));
  return control != form->second.end() ? control->second.size() : 0;
}

const UICommandCondition* FormElement::FindCommandCondition(const std::string& form,
                                                            const std::string& control,
                                                            const Text& command) const {
  const auto byForm = conditions_.find(form);
  if (byForm == conditions_.end()) return nullptr;
  const auto byControl = byForm->second.find(control);
  if (byControl == byForm->second.end()) return nullptr;
  for (const UICommandCondition& condition : byControl->second) {
    if (condition.commandName.Equals(command)) return &condition;
  }
  return nullptr;
}

void FormElement::OnRoutedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args) {
  if (Tovi::IsShuttingDown() || args.routedEvent == nullptr || args.source == nullptr) return;
  const std::uint8_t id = args.routedEvent->GetId();
  if (id == kEventExecuted) {
    OnWidgetCommand(sender, args);
    return;
  }
  if (id == kEventLocationChanged || id == kEventRenderSizeChanged) {
    for (const auto& [widgetId, widget] : Widgets()) {
      if (widget->forms_ == nullptr || widget->forms_->empty()) continue;
      if (widget->forms_->begin()->second->GetNameCount() == 0) continue;
      widget->SaveWindowPlacement();
    }
  }
}

void FormElement::OnWidgetCommand(Tovi::Object* sender, Tovi::RoutedEventArgs& args) {
  if (forms_ == nullptr || forms_->empty() || !hasConditions_) return;
  if (forms_->begin()->second->GetRootWindow() == nullptr) return;
  const Tovi::Input::RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
  if (command == nullptr) return;
  const auto* element = dynamic_cast<const Tovi::FrameworkElement*>(sender);
  const Text formName = FindFormName(GetFormIndexOfElement(sender));
  Text controlName = element != nullptr ? element->GetName() : Text();
  RefreshMainWindowName();
  if (controlName.Equals(mainFormName_)) controlName = Text(kWidgetControlName);
  const UICommandCondition* condition =
      FindCommandCondition(Key(formName), Key(controlName), command->GetCommandName());
  if (condition == nullptr || listener_ == nullptr) return;

  UICommandReport report;
  report.longForm = !formName.Equals(mainFormName_);
  report.formName = formName;
  report.controlName = controlName;
  report.condition = *condition;
  Tovi::Input::CommandParameter parameter;
  if (const auto* executed = dynamic_cast<const Tovi::ElementExecutedEventArgs*>(&args)) {
    if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command)) {
      parameter = routed->GetParameter();
    }
  }
  switch (parameter.kind) {
    case Tovi::Input::CommandParameter::kKindNone:
      break;
    case Tovi::Input::CommandParameter::kKindOneInteger:
      report.first = parameter.value1;
      break;
    case Tovi::Input::CommandParameter::kKindTwoIntegers:
    case Tovi::Input::CommandParameter::kKindThreeIntegers:
      report.first = parameter.value1;
      report.second = parameter.value2;
      break;
    case Tovi::Input::CommandParameter::kKindString:
      report.text = parameter.text;
      break;
    default:
      return;
  }
  report.valueKind = parameter.kind == Tovi::Input::CommandParameter::kKindThreeIntegers
                         ? Tovi::Input::CommandParameter::kKindTwoIntegers
                         : parameter.kind;
  listener_->OnUICommand(report);
}

// --- the widget tree ---

FormElement* FormElement::FindWidget(std::uint32_t id) {
  const auto found = Widgets().find(id);
  return found != Widgets().end() ? found->second : nullptr;
}

std::vector<std::uint32_t> FormElement::GetWidgetIds() {
  std::vector<std::uint32_t> ids;
  ids.reserve(Widgets().size());
  for (const auto& entry : Widgets()) ids.push_back(entry.first);
  return ids;
}

FormElement* FormElement::FindWidgetOfElement(const Tovi::Object* object) {
  for (const auto& [id, widget] : Widgets()) {
    if (widget->GetFormIndexOfElement(object) >= 0) return widget;
  }
  return nullptr;
}

void FormElement::SetParentWidget(std::uint32_t parentId) {
  FormElement* parent = FindWidget(parentId);
  if (!HasForm(0) || parent == nullptr || !parent->HasForm(0)) return;
  Tovi::Controls::Window* own = GetFormWindow(0);
  Tovi::Controls::Window* theirs = parent->GetFormWindow(0);
  if (own != nullptr && theirs != nullptr) own->SetOwner(theirs);
  if (own != nullptr && own->GetOwner() != nullptr) {
    if (FormElement* owner = FindWidgetOfElement(own->GetOwner())) SetParent(owner);
  }
}

void FormElement::SetParent(FormElement* parent) {
  if (parent == this) return;
  DetachFromParent();
  parent_ = parent;
  if (parent != nullptr) parent->children_.push_back(this);
}

void FormElement::DetachFromParent() {
  if (parent_ == nullptr) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

std::uint32_t FormElement::GetParentId() const {
  return parent_ != nullptr ? parent_->GetId() : kNoElement;
}

std::uint32_t FormElement::GetChildId(std::int32_t index) const {
  if (index < 0 || index >= GetChildCount()) return kNoElement;
  return children_[static_cast<std::size_t>(index)]->GetId();
}

// --- focus ---

bool FormElement::IsKeyboardFocused(const Text& formName, const Text& controlName) const {
  const Tovi::FrameworkElement* control = FindControl(controlName, FindFormIndex(formName));
  const Tovi::InputElement* focused = Tovi::InputElement::GetFocusedElement();
  const Tovi::InputElement* mine = control;
  return mine == focused;
}

void FormElement::SetKeyboardFocus(const Text& formName, const Text& controlName) {
  if (Tovi::FrameworkElement* control = FindControl(controlName, FindFormIndex(formName))) control->Focus();
}

void FormElement::GetKeyboardFocusedControl(GetKeyboardFocusedControlProcessorInterface& receiver) const {
  Tovi::InputElement* focused = Tovi::InputElement::GetFocusedElement();
  const auto* element = focused != nullptr ? dynamic_cast<const Tovi::FrameworkElement*>(focused) : nullptr;
  const std::int32_t index = element != nullptr ? GetFormIndexOfElement(element) : -1;
  if (element != nullptr && index == mainFormIndex_ && index >= 0) {
    receiver.ReportControl(element->GetName());
  } else if (element != nullptr && index > 0) {
    receiver.ReportFormControl(FindFormName(index), element->GetName());
  } else {
    receiver.ReportNone();
  }
}

std::int32_t FormElement::GetFormIndexOfElement(const Tovi::Object* object) const {
  const auto* element = dynamic_cast<const Tovi::FrameworkElement*>(object);
  if (element == nullptr || forms_ == nullptr) return -1;
  const auto* desktop = dynamic_cast<const Tovi::FrameworkElement*>(Tovi::InputElement::GetDesktopRoot());
  for (const Tovi::FrameworkElement* at = element; at != nullptr && at != desktop;
       at = at->GetLogicalParent()) {
    for (const auto& [index, form] : *forms_) {
      if (form->Contains(at) || form->Owns(at) || form->GetRootWindow() == at ||
          form->GetFirstElement() == at) {
        return index;
      }
    }
  }
  return -1;
}

std::uint32_t FormElement::GetFocusedWidgetId() {
  Tovi::InputElement* focused = Tovi::InputElement::GetFocusedElement();
  const FormElement* widget = focused != nullptr
                                  ? FindWidgetOfElement(dynamic_cast<const Tovi::FrameworkElement*>(focused))
                                  : nullptr;
  return widget != nullptr ? widget->GetId() : kNoElement;
}

bool FormElement::FocusMainWindow(std::uint32_t widgetId) {
  FormElement* widget = FindWidget(widgetId);
  return widget != nullptr && widget->FocusForm(0);
}

// --- placement and bindings ---

void FormElement::SaveWindowPlacement() {
  placement_.Store();
}

void FormElement::RestoreWindowPlacement() {
  placement_.Apply();
}

bool FormElement::SetInputBindingSet(std::int32_t formIndex, std::int32_t set) {
  if (GetForm(formIndex) == nullptr || GetForm(formIndex)->GetRootWindow() == nullptr) return false;
  bindingSets_[formIndex] = set;
  // The window's input goes through the key configuration's set (none
  // without a configuration, or for a set it lacks).
  Tovi::Input::InputBindingCollection* bindings = nullptr;
  if (set >= 0 && GetContainer() != nullptr)
    bindings = GetContainer()->GetInputBindings(static_cast<std::size_t>(set));
  GetForm(formIndex)->GetRootWindow()->SetClassInputBindings(bindings);
  return true;
}

std::int32_t FormElement::GetInputBindingSet(std::int32_t formIndex) const {
  const auto found = bindingSets_.find(formIndex);
  return found != bindingSets_.end() ? found->second : 0;
}

// --- CloseWindowListener ---

void CloseWindowListener::Start(std::unique_ptr<FormTable> forms) {
  new CloseWindowListener(std::move(forms));
}

CloseWindowListener::CloseWindowListener(std::unique_ptr<FormTable> forms) : forms_(std::move(forms)) {
  ++LiveListeners();
  Tovi::Controls::Window* window = nullptr;
  if (forms_ != nullptr) {
    const auto found = forms_->find(0);
    if (found != forms_->end() && found->second != nullptr) {
      window = dynamic_cast<Tovi::Controls::Window*>(found->second->GetRootWindow());
    }
  }
  if (window == nullptr) {
    delete this;
    return;
  }
  window_ = window;
  // The window owns the handler; taking it off (in the destructor, which
  // may run inside the handler's own call) deletes it.
  handler_ = Tovi::MakeHandler(*this, &CloseWindowListener::OnRoutedEvent);
  window->AddOwnedHandler(CatchAllEvent(), handler_);
  // A close that is not called off raises Closed in the call, which ends
  // this listener; the forms then go with it.
  window->Close();
}

CloseWindowListener::~CloseWindowListener() {
  if (window_ != nullptr && handler_ != nullptr) window_->RemoveHandler(handler_);
  forms_.reset();
  --LiveListeners();
}

std::size_t CloseWindowListener::GetLiveCount() {
  return LiveListeners();
}

void CloseWindowListener::OnRoutedEvent(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  if (args.routedEvent == nullptr || args.routedEvent->GetId() != kEventClosed) return;
  delete this;
}

// --- processors ---

std::int32_t SetPropertyProcessor::Set(const Yorb::Misc::Utf8String& text) {
  element_.SetProperty(controlName_, propertyName_, text, formIndex_);
  return 0;
}

std::int32_t SetPropertyProcessor::SetInt(std::int32_t value) {
  return Set(IntText(value));
}
std::int32_t SetPropertyProcessor::SetBool(bool value) {
  return Set(BoolText(value));
}
std::int32_t SetPropertyProcessor::SetText(const Yorb::Misc::Utf8String& text) {
  return Set(text);
}
std::int32_t SetPropertyProcessor::SetFloat(float value) {
  return Set(RealText(value));
}
std::int32_t SetPropertyProcessor::SetFloat2(float x, float y) {
  return Set(Real2Text(x, y));
}
std::int32_t SetPropertyProcessor::SetFloat4(float a, float b, float c, float d) {
  return Set(Real4Text(a, b, c, d));
}

std::int32_t SendStoryboardCommandProcessor::Send(const Tovi::Input::CommandParameter& parameter) {
  element_.SendStoryboardCommand(commandName_, parameter, targetName_, formIndex_);
  return 0;
}

std::int32_t SendStoryboardCommandProcessor::SendNone() {
  return Send(Tovi::Input::CommandParameter{});
}

std::int32_t SendStoryboardCommandProcessor::SendInt(std::int32_t value) {
  Tovi::Input::CommandParameter parameter;
  parameter.kind = Tovi::Input::CommandParameter::kKindOneInteger;
  parameter.value1 = value;
  return Send(parameter);
}

std::int32_t SendStoryboardCommandProcessor::SendInt2(std::int32_t first, std::int32_t second) {
  Tovi::Input::CommandParameter parameter;
  parameter.kind = Tovi::Input::CommandParameter::kKindTwoIntegers;
  parameter.value1 = first;
  parameter.value2 = second;
  return Send(parameter);
}

std::int32_t SendStoryboardCommandProcessor::SendText(const Yorb::Misc::Utf8String& text) {
  Tovi::Input::CommandParameter parameter;
  parameter.kind = Tovi::Input::CommandParameter::kKindString;
  parameter.text = text;
  return Send(parameter);
}

}  // namespace Application::Main::Element
