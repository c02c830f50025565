#include "Application/Lua/Script/Client/Control/Desktop/DesktopWidget.h"

#include <cstdint>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"
#include "Application/Misc/TalmereMacroModule.h"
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
  const GE::ParameterType* real = Type(GE::ParameterIndex::Float);
  const GE::ParameterType* boolean = Type(GE::ParameterIndex::Boolean);
  const GE::ParameterType* source = &GE::Parameter::RegisterStackOperator({control, text, integer});
  const GE::ParameterType* value = &GE::Parameter::RegisterStackOperator({text, integer});
  using D = DesktopWidget;
  GE::AddMethod<D>(context, "_appendMessagePool", &D::AppendMessagePool,
                   {source, integer, control, integer, variable}, {});
  GE::AddMethod<D>(context, "_appendLogPool", &D::AppendLogPool,
                   {source, integer, control, integer, variable}, {});
  GE::AddMethod<D>(context, "_clearLogPool", &D::ClearLogPool, {}, {});
  GE::AddMethod<D>(context, "_initTargetCursors", &D::InitTargetCursors, {integer}, {});
  GE::AddMethod<D>(context, "_setTargetCursorImage", &D::SetTargetCursorImage, {integer, integer}, {});
  GE::AddMethod<D>(context, "_setTargetableDistance", &D::SetTargetableDistance, {integer, real}, {});
  GE::AddMethod<D>(context, "_getCurrentTargetCursor", &D::GetCurrentTargetCursor, {}, {integer});
  GE::AddMethod<D>(context, "_setCurrentTargetCursor", &D::SetCurrentTargetCursor, {integer}, {});
  GE::AddMethod<D>(context, "_setAllTargetCursorMask", &D::SetAllTargetCursorMask, {boolean}, {});
  GE::AddMethod<D>(context, "_getTargetCharacter", &D::GetTargetCharacter, {integer}, {variable});
  GE::AddMethod<D>(context, "_setTargetCharacter", &D::SetTargetCharacter, {integer, variable}, {});
  GE::AddMethod<D>(context, "_getKeyboardFocusedWidget", &D::GetKeyboardFocusedWidget, {}, {variable});
  GE::AddMethod<D>(context, "_setKeyboardFocusedWidget", &D::SetKeyboardFocusedWidget, {control}, {boolean});
  GE::AddMethod<D>(context, "_lockTargetCursorControl", &D::LockTargetCursorControl, {}, {});
  GE::AddMethod<D>(context, "_unlockTargetCursorControl", &D::UnlockTargetCursorControl, {}, {});
  GE::AddMethod<D>(context, "_isTargetCursorControlEnabled", &D::IsTargetCursorControlEnabled, {}, {boolean});
  GE::AddMethod<D>(context, "_setLockonCursorImage", &D::SetLockonCursorImage, {integer}, {});
  GE::AddMethod<D>(context, "_setUserConfig", &D::SetUserConfig, {integer, integer, value}, {});
  GE::AddMethod<D>(context, "_getUserConfig", &D::GetUserConfig, {integer, integer}, {variable});
  GE::AddMethod<D>(context, "_saveUserConfig", &D::SaveUserConfig, {}, {});
  GE::AddMethod<D>(context, "_setUserMacroTitle", &D::SetUserMacroTitle, {integer, integer, text}, {});
  GE::AddMethod<D>(context, "_getUserMacroTitle", &D::GetUserMacroTitle, {integer, integer}, {text});
  GE::AddMethod<D>(context, "_setUserMacroIcon", &D::SetUserMacroIcon, {integer, integer, integer}, {});
  GE::AddMethod<D>(context, "_getUserMacroIcon", &D::GetUserMacroIcon, {integer, integer}, {integer});
  GE::AddMethod<D>(context, "_setUserMacroData", &D::SetUserMacroData, {integer, integer, integer, text}, {});
  GE::AddMethod<D>(context, "_getUserMacroData", &D::GetUserMacroData, {integer, integer, integer}, {text});
  GE::AddMethod<D>(context, "_saveUserMacro", &D::SaveUserMacro, {}, {});
  // The results are exactly what the parse gives (see ParseTextCommand).
  GE::AddMethod<D>(context, "_parseTextCommand", &D::ParseTextCommand, {text}, {variable});
  GE::AddMethod<D>(context, "_loadWord", &D::LoadWord, {text, integer}, {});
  GE::AddMethod<D>(context, "_unloadWord", &D::UnloadWord, {text, integer}, {});
}

namespace {

constexpr std::int64_t kMacroPages = Misc::TalmereMacroModule::kPageCount;
constexpr std::int64_t kMacrosPerPage = Misc::TalmereMacroModule::kMacrosPerPage;
constexpr std::int64_t kMacroLines = Misc::TalmereMacroModule::kLineCount;

bool InOneToN(std::int64_t number, std::int64_t count) {
  return number >= 1 && number <= count;
}

// Configuration categories and ids are counted from 1 by scripts; 0 and
// below name no entry.
bool IsConfigPosition(std::int64_t category, std::int64_t id) {
  return category >= 1 && id >= 1 && category <= INT32_MAX && id <= INT32_MAX;
}

Utf8String WordListName(const Utf8String& name) {
  return Utf8String(("xtx/" + std::string(name.GetBuffer(), name.GetByteLength())).c_str());
}

}  // namespace

std::optional<std::int32_t> DesktopWidget::CursorOf(std::int64_t number) const {
  if (number < 1 || number > targetCursorCount_) return std::nullopt;
  return static_cast<std::int32_t>(number - 1);
}

void DesktopWidget::OnStart(Engine engine) {
  activationPending_ = true;
  engine.SetControlActive(this, false);
  engine.SetUpdateEnabled(this, true);
  if (services_ != nullptr) services_->MarkPendingPlayerGroup();
}

void DesktopWidget::Update(Engine engine, const IndividualIndex& index) {
  if (activationPending_ && (services_ == nullptr || !services_->HasPendingPlayerGroup())) {
    activationPending_ = false;
    engine.SetControlActive(this, true);
  }
  // The desktop's own form runs its waiting UI commands as any widget's.
  WidgetBase::Update(engine, index);
}

bool DesktopWidget::IsInitialized() const {
  const bool initialized = ActorBase::IsInitialized();
  // The first answer "yes" binds the desktop element; later questions do
  // not bind it again.
  if (initialized && !desktopBound_) {
    if (ElementAccess* access = Access(); access != nullptr) {
      access->BindControl(kDesktopElementIndex, const_cast<DesktopWidget*>(this));
      desktopBound_ = true;
    }
  }
  return initialized;
}

void DesktopWidget::Finalize(Engine engine, const IndividualIndex& index) {
  ActorBase::Finalize(engine, index);
  if (targetCursorCount_ != 0) {
    if (Nameplate::NameplateAccess* nameplates = Nameplates(); nameplates != nullptr)
      nameplates->DeleteTargetEntries();
    targetCursorCount_ = 0;
  }
  if (ElementAccess* access = Access(); access != nullptr) access->UnbindControl(kDesktopElementIndex);
  desktopBound_ = false;
}

void DesktopWidget::SetTargetCursorImage(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::optional<std::int32_t> cursor = CursorOf(p.arguments.GetInteger(0));
  if (nameplates != nullptr && cursor)
    nameplates->SetTargetEntryImage(*cursor, static_cast<std::int32_t>(p.arguments.GetInteger(1)));
}

void DesktopWidget::SetTargetableDistance(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::optional<std::int32_t> cursor = CursorOf(p.arguments.GetInteger(0));
  if (nameplates != nullptr && cursor)
    nameplates->SetTargetEntryValue(*cursor, static_cast<float>(p.arguments.GetFloat(1)));
}

void DesktopWidget::GetCurrentTargetCursor(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::int32_t current = nameplates != nullptr ? nameplates->GetCurrentTargetPosition() : -1;
  GE::ValueAppender::AppendInteger(p.results, current < 0 ? 0 : current + 1);
}

void DesktopWidget::SetCurrentTargetCursor(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  if (nameplates == nullptr) return;
  const std::int64_t number = p.arguments.GetInteger(0);
  // Below 1 makes no cursor current; above the count is refused.
  if (number < 1) {
    nameplates->SelectTargetEntry(-1);
  } else if (const std::optional<std::int32_t> cursor = CursorOf(number); cursor) {
    nameplates->SelectTargetEntry(*cursor);
  }
}

void DesktopWidget::SetAllTargetCursorMask(const Parameters& p) {
  if (Nameplate::NameplateAccess* nameplates = Nameplates(); nameplates != nullptr)
    nameplates->SetAllTargetEntryMasks(p.arguments.GetBoolean(0));
}

void DesktopWidget::SetLockonCursorImage(const Parameters& p) {
  // Without a current cursor no entry takes the image.
  if (Nameplate::NameplateAccess* nameplates = Nameplates(); nameplates != nullptr)
    nameplates->SetCurrentEntryLockonImage(static_cast<std::int32_t>(p.arguments.GetInteger(0)));
}

void DesktopWidget::GetKeyboardFocusedWidget(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::uint32_t focused =
      nameplates != nullptr ? nameplates->GetFocusedFormId(static_cast<std::uint32_t>(p.index)) : kNoElement;
  GE::LuaControlBase* control = focused != kNoElement ? p.engine.FindControl(focused) : nullptr;
  if (control != nullptr)
    GE::ValueAppender::AppendControl(p.results, control);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void DesktopWidget::SetKeyboardFocusedWidget(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  GE::LuaControlBase* control = p.arguments.GetControl(0);
  // Only a widget has a form to focus.
  const bool focused =
      nameplates != nullptr && dynamic_cast<Widget::WidgetBase*>(control) != nullptr &&
      nameplates->FocusForm(static_cast<std::uint32_t>(p.index),
                            static_cast<std::uint32_t>(p.engine.GetIndividualIndex(control)));
  GE::ValueAppender::AppendBoolean(p.results, focused);
}

void DesktopWidget::GetTargetCharacter(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::optional<std::int32_t> cursor = CursorOf(p.arguments.GetInteger(0));
  const IndividualIndex index =
      nameplates != nullptr && cursor ? nameplates->GetTargetEntryIndex(*cursor) : Nameplate::kNoElement;
  GE::LuaControlBase* control = index != Nameplate::kNoElement ? p.engine.FindControl(index) : nullptr;
  const auto* actor = dynamic_cast<const ActorBase*>(control);
  if (actor != nullptr && actor->IsInitialized())
    GE::ValueAppender::AppendControl(p.results, control);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void DesktopWidget::SetTargetCharacter(const Parameters& p) {
  Nameplate::NameplateAccess* nameplates = Nameplates();
  const std::optional<std::int32_t> cursor = CursorOf(p.arguments.GetInteger(0));
  if (nameplates == nullptr || !cursor) return;
  const GE::Variant& value = p.arguments.Get(1);
  if (value.GetKind() == GE::VariantKind::Nil) {
    nameplates->ClearTarget(*cursor);
    return;
  }
  if (value.GetKind() != GE::VariantKind::Control) return;
  GE::LuaControlBase* control = p.arguments.GetControl(1);
  // Only a character can be a cursor's target.
  if (dynamic_cast<Chara::CharaBase*>(control) != nullptr)
    nameplates->SetTarget(*cursor, p.engine.GetIndividualIndex(control));
}

void DesktopWidget::LockTargetCursorControl(const Parameters&) {
  if (CutSceneAccess* locks = services_ != nullptr ? services_->GetCutScenes() : nullptr; locks != nullptr)
    locks->LockTargetCursorControl();
}

void DesktopWidget::UnlockTargetCursorControl(const Parameters&) {
  if (CutSceneAccess* locks = services_ != nullptr ? services_->GetCutScenes() : nullptr; locks != nullptr)
    locks->UnlockTargetCursorControl();
}

void DesktopWidget::IsTargetCursorControlEnabled(const Parameters& p) {
  CutSceneAccess* locks = services_ != nullptr ? services_->GetCutScenes() : nullptr;
  GE::ValueAppender::AppendBoolean(p.results,
                                   locks == nullptr || locks->GetTargetCursorControlLockCount() == 0);
}

bool DesktopWidget::IsMacroPosition(std::int64_t page, std::int64_t macro) {
  return InOneToN(page, kMacroPages) && InOneToN(macro, kMacrosPerPage);
}

bool DesktopWidget::IsMacroLinePosition(std::int64_t page, std::int64_t macro, std::int64_t line) {
  return IsMacroPosition(page, macro) && InOneToN(line, kMacroLines);
}

void DesktopWidget::SetUserConfig(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t category = p.arguments.GetInteger(0);
  const std::int64_t id = p.arguments.GetInteger(1);
  if (access == nullptr || !IsConfigPosition(category, id)) return;
  const auto c = static_cast<std::uint32_t>(category - 1);
  const auto i = static_cast<std::uint32_t>(id - 1);
  const GE::Variant& value = p.arguments.Get(2);
  if (value.GetKind() == GE::VariantKind::Integer)
    access->SetUserConfigInt(c, i, static_cast<std::int32_t>(value.GetInteger()));
  else
    access->SetUserConfigString(c, i, p.arguments.GetString(2));
}

void DesktopWidget::GetUserConfig(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t category = p.arguments.GetInteger(0);
  const std::int64_t id = p.arguments.GetInteger(1);
  if (access == nullptr || !IsConfigPosition(category, id)) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  const ElementAccess::UserConfigValue value =
      access->GetUserConfig(static_cast<std::uint32_t>(category - 1), static_cast<std::uint32_t>(id - 1));
  if (!value.found)
    GE::ValueAppender::AppendNil(p.results);
  else if (value.isInteger)
    GE::ValueAppender::AppendInteger(p.results, value.integer);
  else
    GE::ValueAppender::AppendString(p.results, value.text);
}

void DesktopWidget::SaveUserConfig(const Parameters&) {
  if (ElementAccess* access = Access(); access != nullptr) access->SaveUserConfig();
}

void DesktopWidget::SetUserMacroTitle(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1);
  if (access == nullptr || !IsMacroPosition(page, macro)) return;
  access->SetUserMacroTitle(static_cast<std::int32_t>(page - 1), static_cast<std::int32_t>(macro - 1),
                            p.arguments.GetString(2));
}

void DesktopWidget::GetUserMacroTitle(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1);
  GE::ValueAppender::AppendString(p.results,
                                  access != nullptr && IsMacroPosition(page, macro)
                                      ? access->GetUserMacroTitle(static_cast<std::int32_t>(page - 1),
                                                                  static_cast<std::int32_t>(macro - 1))
                                      : Utf8String());
}

void DesktopWidget::SetUserMacroIcon(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1);
  if (access == nullptr || !IsMacroPosition(page, macro)) return;
  access->SetUserMacroIcon(static_cast<std::int32_t>(page - 1), static_cast<std::int32_t>(macro - 1),
                           static_cast<std::int32_t>(p.arguments.GetInteger(2)));
}

void DesktopWidget::GetUserMacroIcon(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1);
  GE::ValueAppender::AppendInteger(p.results,
                                   access != nullptr && IsMacroPosition(page, macro)
                                       ? access->GetUserMacroIcon(static_cast<std::int32_t>(page - 1),
                                                                  static_cast<std::int32_t>(macro - 1))
                                       : 0);
}

void DesktopWidget::SetUserMacroData(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1),
                     line = p.arguments.GetInteger(2);
  if (access == nullptr || !IsMacroLinePosition(page, macro, line)) return;
  access->SetUserMacroData(static_cast<std::int32_t>(page - 1), static_cast<std::int32_t>(macro - 1),
                           static_cast<std::int32_t>(line - 1), p.arguments.GetString(3));
}

void DesktopWidget::GetUserMacroData(const Parameters& p) {
  ElementAccess* access = Access();
  const std::int64_t page = p.arguments.GetInteger(0), macro = p.arguments.GetInteger(1),
                     line = p.arguments.GetInteger(2);
  GE::ValueAppender::AppendString(p.results,
                                  access != nullptr && IsMacroLinePosition(page, macro, line)
                                      ? access->GetUserMacroData(static_cast<std::int32_t>(page - 1),
                                                                 static_cast<std::int32_t>(macro - 1),
                                                                 static_cast<std::int32_t>(line - 1))
                                      : Utf8String());
}

void DesktopWidget::SaveUserMacro(const Parameters&) {
  if (ElementAccess* access = Access(); access != nullptr) access->SaveUserMacros();
}

void DesktopWidget::LoadWord(const Parameters& p) {
  Misc::ShellCommandModule* shell = services_ != nullptr ? services_->GetShellCommands() : nullptr;
  if (shell != nullptr)
    shell->KeepRow(WordListName(p.arguments.GetString(0)),
                   static_cast<std::int32_t>(p.arguments.GetInteger(1)));
}

void DesktopWidget::UnloadWord(const Parameters& p) {
  Misc::ShellCommandModule* shell = services_ != nullptr ? services_->GetShellCommands() : nullptr;
  if (shell != nullptr)
    shell->ReleaseRow(WordListName(p.arguments.GetString(0)),
                      static_cast<std::int32_t>(p.arguments.GetInteger(1)));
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
