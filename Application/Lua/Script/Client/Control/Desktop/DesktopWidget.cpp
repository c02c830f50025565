#include "Application/Lua/Script/Client/Control/Desktop/DesktopWidget.h"

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"
#include "Component/source/Lua/LuaThread.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

// Keeps a "_appendMessagePool" thread waiting until the main thread took the
// message. A checker that goes undone (its thread ended) sets the flag
// itself, so a later message never waits for this one.
class AppendMessageResumeChecker : public GE::ResumeCheckerInterface {
 public:
  explicit AppendMessageResumeChecker(std::shared_ptr<bool> ready) : ready_(std::move(ready)) {}
  ~AppendMessageResumeChecker() override {
    if (!done_) *ready_ = true;
  }
  void Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) override {
    done_ = *ready_;
    status = static_cast<std::int32_t>(done_ ? GE::ResumeStatus::Resume : GE::ResumeStatus::KeepWaiting);
  }

 private:
  std::shared_ptr<bool> ready_;
  bool done_ = false;
};

}  // namespace

void DesktopWidget::RegisterMethods(const Context& context) {
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* text = Type(GE::ParameterIndex::String);
  const GE::ParameterType* control = Type(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = Type(GE::ParameterIndex::Variable);
  const GE::ParameterType* source = &GE::Parameter::RegisterStackOperator({control, text, integer});
  GE::AddMethod<DesktopWidget>(context, "_appendMessagePool", &DesktopWidget::AppendMessagePool,
                               {source, integer, control, integer, variable}, {});
  GE::AddMethod<DesktopWidget>(context, "_appendLogPool", &DesktopWidget::AppendLogPool,
                               {source, integer, control, integer, variable}, {});
  GE::AddMethod<DesktopWidget>(context, "_clearLogPool", &DesktopWidget::ClearLogPool, {}, {});
  GE::AddMethod<DesktopWidget>(context, "_initTargetCursors", &DesktopWidget::InitTargetCursors, {integer},
                               {});
  // The results are exactly what the parse gives (see ParseTextCommand).
  GE::AddMethod<DesktopWidget>(context, "_parseTextCommand", &DesktopWidget::ParseTextCommand, {text},
                               {variable});
}

void DesktopWidget::AppendMessagePool(const Parameters& p) {
  *messagePoolReady_ = false;
  GE::CurrentThread thread = p.thread;
  thread.Wait(new AppendMessageResumeChecker(messagePoolReady_));
  AppendPool(p, true);
}

void DesktopWidget::AppendLogPool(const Parameters& p) {
  AppendPool(p, false);
}

void DesktopWidget::AppendPool(const Parameters& p, bool message) {
  BehaviorLog::BehaviorLogger* logger = services_ != nullptr ? services_->GetLogger() : nullptr;
  if (logger == nullptr) return;
  const auto row = static_cast<std::int32_t>(p.arguments.GetInteger(1));
  GE::LuaControlBase* target = p.arguments.GetControl(2);
  const auto category = static_cast<std::uint16_t>(p.arguments.GetInteger(3));
  const TextMacro::TextMacroArguments macro =
      TextMacro::TextMacroArguments::FromScriptArguments(p.engine, p.arguments, 4);
  Name::TextRequestArguments arguments = Name::TextRequestArguments::From(macro);
  arguments.target = target != nullptr ? p.engine.GetIndividualIndex(target) : kNoElement;
  // The text comes from the desktop widget's own text sheet.
  const IndividualIndex owner = p.index;
  const GE::Variant& source = p.arguments.Get(0);
  switch (source.GetKind()) {
    case GE::VariantKind::Integer:
      logger->LogWithSourceNameId(static_cast<std::int32_t>(source.GetInteger()), category, owner, row,
                                  arguments, message);
      break;
    case GE::VariantKind::String:
      logger->LogWithSourceText(source.GetString(), category, owner, row, arguments, message);
      break;
    case GE::VariantKind::Control:
      if (dynamic_cast<WorldMaster*>(source.GetControl()) != nullptr) {
        logger->LogWithoutSource(category, owner, row, arguments, message);
      } else if (dynamic_cast<Chara::CharaBase*>(source.GetControl()) != nullptr) {
        logger->LogWithSourceCharacter(source.GetControl(), category, owner, row, arguments, message);
      }
      break;
    default:
      break;
  }
}

void DesktopWidget::ClearLogPool(const Parameters&) {
  if (services_ == nullptr) return;
  services_->ClearLog();
  if (BehaviorLog::BehaviorLogger* logger = services_->GetLogger(); logger != nullptr)
    logger->SuppressPending();
}

void DesktopWidget::InitTargetCursors(const Parameters& p) {
  targetCursorCount_ = static_cast<std::int32_t>(p.arguments.GetInteger(0));
  if (services_ != nullptr) services_->CreateTargetCursors(targetCursorCount_);
}

void DesktopWidget::ParseTextCommand(const Parameters& p) {
  Misc::ShellCommandModule* shell = services_ != nullptr ? services_->GetShellCommands() : nullptr;
  std::int32_t command = -1, sub = Misc::ShellCommandModule::kNoTarget;
  std::vector<Utf8String> strings;
  const std::int32_t kind =
      shell != nullptr ? shell->Parse(p.arguments.GetString(0), command, sub, strings) : 0;
  if (kind == Misc::ShellCommandModule::kNotCommand) {
    for (int i = 0; i < 3; ++i) GE::ValueAppender::AppendNil(p.results);
    return;
  }
  GE::ValueAppender::AppendInteger(p.results, command);
  if (kind == Misc::ShellCommandModule::kCommand) {
    // As the command table gives it: two nils before the strings.
    GE::ValueAppender::AppendNil(p.results);
    GE::ValueAppender::AppendNil(p.results);
  } else if (sub < 0) {
    GE::ValueAppender::AppendNil(p.results);
  } else {
    GE::ValueAppender::AppendInteger(p.results, sub);
  }
  for (const Utf8String& s : strings) GE::ValueAppender::AppendString(p.results, s);
}

bool DesktopWidget::FindTargetControl(Engine engine, IndividualIndex element, GE::LuaControlBase*& control) {
  control = nullptr;
  if (element == kNoElement) return true;
  control = engine.FindControl(element);
  return control != nullptr;
}

bool DesktopWidget::CheckTargetable(Engine engine, std::int32_t cursor, IndividualIndex element) {
  if (cursor + 1 > targetCursorCount_) return true;
  GE::LuaControlBase* control = nullptr;
  if (!FindTargetControl(engine, element, control)) return false;
  if (const auto* actor = dynamic_cast<const ActorBase*>(control);
      control != nullptr && (actor == nullptr || !actor->IsInitialized()))
    return false;
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Variable)},
                                   {Type(GE::ParameterIndex::Variable)});
  values.arguments.push_back(GE::Variant::Integer(cursor + 1));
  values.arguments.push_back(control != nullptr ? GE::Variant::Control(control) : GE::Variant::Nil());
  engine.CallFunction(this, Utf8String("_onCheckTargetable"), values);
  // A callback that is missing or answers no boolean lets the target be.
  if (values.results.empty() || values.results.front().GetKind() != GE::VariantKind::Boolean) return true;
  return values.results.front().GetBoolean();
}

void DesktopWidget::NotifyTarget(Engine engine, const char* callback, std::int32_t cursor,
                                 IndividualIndex element) {
  if (cursor + 1 > targetCursorCount_) return;
  GE::LuaControlBase* control = nullptr;
  if (!FindTargetControl(engine, element, control)) return;
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Variable)},
                                   {});
  values.arguments.push_back(GE::Variant::Integer(cursor + 1));
  values.arguments.push_back(control != nullptr ? GE::Variant::Control(control) : GE::Variant::Nil());
  engine.CallFunction(this, Utf8String(callback), values);
}

void DesktopWidget::NotifyTargetChanged(Engine engine, std::int32_t cursor, IndividualIndex element) {
  NotifyTarget(engine, "_onTargetChanged", cursor, element);
}

void DesktopWidget::NotifyTargetDecided(Engine engine, std::int32_t cursor, IndividualIndex element) {
  NotifyTarget(engine, "_onTargetDecided", cursor, element);
}

void DesktopWidget::OnPreWarp(Engine engine, std::int32_t value) {
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Integer)}, {});
  values.arguments.push_back(GE::Variant::Integer(value));
  engine.CallFunction(this, Utf8String("_onPreWarp"), values);
  preWarpDelivered_ = true;
}

void DesktopWidget::OnPostWarp(Engine engine, std::int32_t value) {
  if (!preWarpDelivered_) return;
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Integer)}, {});
  values.arguments.push_back(GE::Variant::Integer(value));
  engine.CallFunction(this, Utf8String("_onPostWarp"), values);
  preWarpDelivered_ = false;
}

}  // namespace Application::Lua::Script::Client::Control
