#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"

#include <cstdio>

#include "Application/Lua/Script/Client/Control/ScriptTypes.h"
#include "Application/Lua/Script/Client/Control/Widget/ResultProcessors.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace GE = Component::Lua::GameEngine;
using GE::VariantKind;
using Yorb::Misc::Utf8String;

namespace {

// The first arguments of `_setProperty` and `_sendStoryboardCommand` before
// their values.
constexpr std::size_t kValueArgument = 3;

// The optional form argument: null for nil (the current form).
const Utf8String* FormArgument(const GE::ArgumentList& arguments, std::size_t n) {
  if (n >= arguments.GetCount() || arguments.Get(n).GetKind() != VariantKind::String) return nullptr;
  return &arguments.GetString(n);
}

bool IsStringOrNil(const GE::ArgumentList& arguments, std::size_t n) {
  if (n >= arguments.GetCount()) return true;
  const VariantKind kind = arguments.Get(n).GetKind();
  return kind == VariantKind::String || kind == VariantKind::Nil;
}

// An integer priority makes a blocking command of the integer's low byte;
// nil makes a request.
UICommandConditionRecord ConditionOf(const GE::ArgumentList& arguments, std::size_t command,
                                     std::size_t priority) {
  UICommandConditionRecord record;
  record.command = arguments.GetString(command);
  if (priority < arguments.GetCount() && arguments.Get(priority).GetKind() == VariantKind::Integer) {
    record.mode = UICommandConditionRecord::kBlocking;
    record.priority = static_cast<std::uint8_t>(arguments.GetInteger(priority) & 0xFF);
  } else {
    record.mode = UICommandConditionRecord::kRequest;
    record.priority = 0;
  }
  return record;
}

GE::LuaControlBase* ControlOfElement(GE::LuaGameEngine engine, std::uint32_t id) {
  if (id == WidgetElement::kNoElement) return nullptr;
  return engine.FindControl(GE::IndividualIndex(id));
}

void AppendControlOrNil(GE::ReturnValueList& results, GE::LuaControlBase* control) {
  if (control != nullptr)
    GE::ValueAppender::AppendControl(results, control);
  else
    GE::ValueAppender::AppendNil(results);
}

}  // namespace

WidgetBase::~WidgetBase() = default;

void WidgetBase::RegisterMethods(const Context& context) {
  using GE::AddMethod;
  using GE::ParameterIndex;
  const auto* integer = ScriptTypes::Of(ParameterIndex::Integer);
  const auto* boolean = ScriptTypes::Of(ParameterIndex::Boolean);
  const auto* text = ScriptTypes::Of(ParameterIndex::String);
  const auto* control = ScriptTypes::Of(ParameterIndex::Control);
  const auto* variable = ScriptTypes::Of(ParameterIndex::Variable);
  const auto* textOrNil = ScriptTypes::Compound({ParameterIndex::String, ParameterIndex::Nil});
  const auto* integerOrNil = ScriptTypes::Compound({ParameterIndex::Integer, ParameterIndex::Nil});
  const auto* anyValue =
      ScriptTypes::Compound({ParameterIndex::String, ParameterIndex::Nil, ParameterIndex::Integer,
                             ParameterIndex::Float, ParameterIndex::Boolean, ParameterIndex::Control});
  AddMethod<WidgetBase>(context, "_setFilename", &WidgetBase::SetFilename, {text}, {});
  AddMethod<WidgetBase>(context, "_loadForm", &WidgetBase::LoadForm, {}, {variable});
  AddMethod<WidgetBase>(context, "_setUICommandCondition", &WidgetBase::SetUICommandCondition,
                        {text, text, integerOrNil}, {});
  AddMethod<WidgetBase>(context, "_setUICommandTemplateCondition", &WidgetBase::SetUICommandTemplateCondition,
                        {text, text, text, integerOrNil}, {});
  AddMethod<WidgetBase>(context, "_setProperty", &WidgetBase::SetProperty, {textOrNil, text, text, variable},
                        {});
  AddMethod<WidgetBase>(context, "_getProperty", &WidgetBase::GetProperty, {textOrNil, text, text},
                        {variable});
  AddMethod<WidgetBase>(context, "_addItem", &WidgetBase::AddItem, {anyValue, text, text, text}, {});
  AddMethod<WidgetBase>(context, "_removeItem", &WidgetBase::RemoveItem, {text}, {});
  AddMethod<WidgetBase>(context, "_isKeyboardFocused", &WidgetBase::IsKeyboardFocused, {textOrNil, text},
                        {boolean});
  AddMethod<WidgetBase>(context, "_getKeyboardFocusedControl", &WidgetBase::GetKeyboardFocusedControl, {},
                        {variable});
  AddMethod<WidgetBase>(context, "_setKeyboardFocusedControl", &WidgetBase::SetKeyboardFocusedControl,
                        {textOrNil, text}, {boolean});
  AddMethod<WidgetBase>(context, "_getParentWidget", &WidgetBase::GetParentWidget, {}, {variable});
  AddMethod<WidgetBase>(context, "_setParentWidget", &WidgetBase::SetParentWidget, {control}, {});
  AddMethod<WidgetBase>(context, "_countChildWidgets", &WidgetBase::CountChildWidgets, {}, {integer});
  AddMethod<WidgetBase>(context, "_getChildWidget", &WidgetBase::GetChildWidget, {integer}, {variable});
  AddMethod<WidgetBase>(context, "_sendStoryboardCommand", &WidgetBase::SendStoryboardCommand,
                        {textOrNil, text, text, variable}, {});
}

bool WidgetBase::WithElement(const Parameters& p,
                             const std::function<void(WidgetElement&)>& operation) const {
  return services_.elements != nullptr &&
         services_.elements->Visit(static_cast<std::uint32_t>(p.index), operation);
}

void WidgetBase::Update(Engine, const IndividualIndex&) {
  if (FormManager* manager = formManagers_.Get()) manager->StartPendingIfReady(this);
}

void WidgetBase::OnDeleted(Engine engine, const IndividualIndex& index, std::uint16_t) {
  // The element goes through the client's removal list, which deletes it at
  // the next update once its form is loaded: deleting it here, inside the
  // control's own release, would re-enter that release through the
  // element's script link.
  CoreWork* core = CoreOf(engine);
  if (core == nullptr) return;
  if (PendingElementRemovalList* later = core->GetElementRemovals())
    later->Add(static_cast<std::uint32_t>(index));
}

void WidgetBase::OnUICommand(Engine, bool blocking, const Actor::UICommandNotice& notice) {
  FormManager* manager = formManagers_.Get();
  if (manager == nullptr) return;
  const std::uint8_t priority = blocking ? UICommandConditionRecord::PriorityOf(notice.scriptReference) : 0;
  auto start = [&](const UICommandEventParameter& parameter) {
    if (blocking)
      manager->StartEvent(this, parameter);
    else
      manager->StartRequest(this, parameter);
  };
  switch (notice.valueKind) {
    case 1:
      start(UICommandEventParameterWithInt(notice.form, notice.element, notice.command, priority,
                                           notice.first));
      break;
    case 2:
      start(UICommandEventParameterWithTwoInt(notice.form, notice.element, notice.command, priority,
                                              notice.first, notice.second));
      break;
    case 4:
      start(UICommandEventParameterWithString(notice.form, notice.element, notice.command, priority,
                                              notice.text));
      break;
    default:
      start(UICommandEventParameter(notice.form, notice.element, notice.command, priority));
      break;
  }
}

void WidgetBase::SetFilename(const Parameters& p) {
  const Utf8String& name = p.arguments.GetString(0);
  WithElement(p, [&](WidgetElement& element) { element.SetFilename(name); });
}

void WidgetBase::LoadForm(const Parameters& p) {
  bool started = false;
  WithElement(p, [&](WidgetElement& element) { started = element.LoadForm(); });
  Engine engine = p.engine;
  formManagers_.Replace(engine);
  engine.SetUpdateEnabled(this, true);
  if (!started) {
    // Nothing will ever load (no element, or no file name set): the wait
    // would never end, so the call answers false at once.
    GE::ValueAppender::AppendBoolean(p.results, false);
    return;
  }
  GE::CurrentThread thread = p.thread;
  thread.Wait(new WaitLoadFormResumeChecker(p.index));
}

void WidgetBase::SetUICommandCondition(const Parameters& p) const {
  const Utf8String& name = p.arguments.GetString(0);
  const UICommandConditionRecord condition = ConditionOf(p.arguments, 1, 2);
  WithElement(p, [&](WidgetElement& element) { element.SetUICommandCondition(name, condition); });
}

void WidgetBase::SetUICommandTemplateCondition(const Parameters& p) const {
  const Utf8String& templateName = p.arguments.GetString(0);
  const Utf8String& name = p.arguments.GetString(1);
  const UICommandConditionRecord condition = ConditionOf(p.arguments, 2, 3);
  WithElement(p, [&](WidgetElement& element) {
    element.SetUICommandTemplateCondition(templateName, name, condition);
  });
}

void WidgetBase::SetProperty(const Parameters& p) const {
  const Utf8String* form = FormArgument(p.arguments, 0);
  const Utf8String& name = p.arguments.GetString(1);
  const Utf8String& property = p.arguments.GetString(2);
  const SetPropertyChoice choice = SetPropertyChoice::Choose(p.arguments, kValueArgument);
  if (const SetPropertyPickUpInterface* value = choice.GetPickUp()) {
    WithElement(p, [&](WidgetElement& element) { element.SetProperty(form, name, property, *value); });
    return;
  }
  const SheetTextRequest* request = choice.GetTextRequest();
  if (request == nullptr) return;
  if (services_.texts == nullptr) {
    if (!noTextSourceSaid_)
      static_cast<void>(
          std::fputs("widget: no text source is wired; a text-sheet value sets nothing\n", stderr));
    noTextSourceSaid_ = true;
    return;
  }
  services_.texts->RequestText(
      p.engine, request->textControl, request->textId, p.arguments, request->firstMacroArgument,
      std::make_unique<GetWidgetTextListener>(p.engine, p.index, form != nullptr ? *form : Utf8String(), name,
                                              property));
}

void WidgetBase::GetProperty(const Parameters& p) const {
  const Utf8String* form = FormArgument(p.arguments, 0);
  const Utf8String& name = p.arguments.GetString(1);
  const Utf8String& property = p.arguments.GetString(2);
  GetPropertyProcessor processor(p.results);
  WithElement(p, [&](WidgetElement& element) { element.GetProperty(form, name, property, processor); });
}

void WidgetBase::AddItem(const Parameters& p) const {
  if (!IsStringOrNil(p.arguments, 0)) return;
  const Utf8String* form = FormArgument(p.arguments, 0);
  WithElement(p, [&](WidgetElement& element) {
    element.AddItem(form, p.arguments.GetString(1), p.arguments.GetString(2), p.arguments.GetString(3));
  });
}

void WidgetBase::RemoveItem(const Parameters& p) const {
  WithElement(p, [&](WidgetElement& element) { element.RemoveItem(p.arguments.GetString(0)); });
}

void WidgetBase::IsKeyboardFocused(const Parameters& p) const {
  bool focused = false;
  WithElement(p, [&](WidgetElement& element) {
    focused = element.IsKeyboardFocused(FormArgument(p.arguments, 0), p.arguments.GetString(1));
  });
  GE::ValueAppender::AppendBoolean(p.results, focused);
}

void WidgetBase::GetKeyboardFocusedControl(const Parameters& p) const {
  GetKeyboardFocusedControlProcessor processor(p.results);
  if (!WithElement(p, [&](WidgetElement& element) { element.GetKeyboardFocusedControl(processor); }))
    processor.ReportNone();
}

void WidgetBase::SetKeyboardFocusedControl(const Parameters& p) const {
  bool focused = false;
  WithElement(p, [&](WidgetElement& element) {
    focused = element.SetKeyboardFocusedControl(FormArgument(p.arguments, 0), p.arguments.GetString(1));
  });
  GE::ValueAppender::AppendBoolean(p.results, focused);
}

void WidgetBase::GetParentWidget(const Parameters& p) const {
  std::uint32_t parent = WidgetElement::kNoElement;
  WithElement(p, [&](WidgetElement& element) { parent = element.GetParentId(); });
  AppendControlOrNil(p.results, ControlOfElement(p.engine, parent));
}

void WidgetBase::SetParentWidget(const Parameters& p) const {
  GE::LuaControlBase* parent = p.arguments.GetControl(0);
  if (parent == nullptr) return;
  const auto parentId = static_cast<std::uint32_t>(p.engine.GetIndividualIndex(parent));
  WithElement(p, [&](WidgetElement& element) { element.SetParentId(parentId); });
}

void WidgetBase::CountChildWidgets(const Parameters& p) const {
  std::int32_t count = 0;
  WithElement(p, [&](WidgetElement& element) { count = element.GetChildCount(); });
  GE::ValueAppender::AppendInteger(p.results, count);
}

void WidgetBase::GetChildWidget(const Parameters& p) const {
  // Scripts count from 1, the element from 0.
  const auto position = static_cast<std::int32_t>(p.arguments.GetInteger(0) - 1);
  std::uint32_t child = WidgetElement::kNoElement;
  WithElement(p, [&](WidgetElement& element) { child = element.GetChildId(position); });
  AppendControlOrNil(p.results, ControlOfElement(p.engine, child));
}

void WidgetBase::SendStoryboardCommand(const Parameters& p) const {
  if (p.arguments.GetCount() < kValueArgument + 1) return;
  const Utf8String* form = FormArgument(p.arguments, 0);
  const StoryboardChoice choice = StoryboardChoice::Choose(p.arguments, kValueArgument);
  const SendStoryboardCommandPickUpInterface* parameter = choice.GetPickUp();
  if (parameter == nullptr) return;
  WithElement(p, [&](WidgetElement& element) {
    element.SendStoryboardCommand(form, p.arguments.GetString(1), p.arguments.GetString(2), *parameter);
  });
}

void WaitLoadFormResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine engine, GE::LuaThreadRef) {
  auto* widget = dynamic_cast<WidgetBase*>(engine.FindControl(widget_));
  bool loaded = false;
  const bool found =
      widget != nullptr && widget->GetServices().elements != nullptr &&
      widget->GetServices().elements->Visit(static_cast<std::uint32_t>(widget_),
                                            [&](WidgetElement& e) { loaded = e.IsFormLoaded(); });
  if (!found) {
    failed_ = true;
    status = ScriptTypes::Status(GE::ResumeStatus::Resume);
    return;
  }
  if (!loaded) {
    status = ScriptTypes::Status(GE::ResumeStatus::KeepWaiting);
    return;
  }
  widget->SetFormLoaded();
  status = ScriptTypes::Status(GE::ResumeStatus::Resume);
}

void WaitLoadFormResumeChecker::PushResults(GE::LuaGameEngine, GE::LuaThreadRef,
                                            GE::ReturnValueList& results) {
  if (failed_) GE::ValueAppender::AppendBoolean(results, false);
}

void GetWidgetTextListener::OnText(const Utf8String& text) {
  auto* widget = dynamic_cast<WidgetBase*>(engine_.FindControl(widget_));
  if (widget == nullptr || widget->GetServices().elements == nullptr) return;
  const SetPropertyPickUpWithString value(text);
  widget->GetServices().elements->Visit(static_cast<std::uint32_t>(widget_), [&](WidgetElement& element) {
    element.SetProperty(form_.IsEmpty() ? nullptr : &form_, element_, property_, value);
  });
}

}  // namespace Application::Lua::Script::Client::Control::Widget
