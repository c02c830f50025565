#include "Application/Lua/Script/Client/Chara/CharaBase.h"

#include <cstdio>

#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Chara {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr std::int32_t kResume = 0;
constexpr std::int32_t kKeepWaiting = 1;

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

// The element operations of a character without services: every query
// answers the neutral value, every order does nothing.
class NoCharaElements final : public CharaElementOperations {
 public:
  bool HasElement(IndividualIndex) const override { return false; }
  CharaPlace GetPositionAndDirection(IndividualIndex) const override { return {}; }
  void SetPositionAndDirection(IndividualIndex, const CharaPlace&) override {}
  void TurnTo(IndividualIndex, float) override {}
  void TurnBack(IndividualIndex) override {}
  bool IsTurning(IndividualIndex) const override { return false; }
  void RunCharaScheduler(IndividualIndex, std::int32_t) override {}
  void RunCharaSchedulerAgainstTarget(IndividualIndex, std::int32_t, IndividualIndex,
                                      std::optional<std::uint16_t>) override {}
  bool IsCharaSchedulerRunning(IndividualIndex, std::int32_t) const override { return false; }
  void LookAtCharacter(IndividualIndex, IndividualIndex, float) override {}
  void LookAtCharacterEid(IndividualIndex, IndividualIndex, const Text&, float) override {}
  void LookAtPosition(IndividualIndex, float, float, float, float) override {}
  void LookAtDirection(IndividualIndex, float, float, float) override {}
  void CancelLookAt(IndividualIndex) override {}
  void SetGroundOn(IndividualIndex, bool) override {}
  void SetVisible(IndividualIndex, bool) override {}
  void SetFloatingOffset(IndividualIndex, float) override {}
  float GetFloatingOffset(IndividualIndex) const override { return 0.0f; }
  void SetMapMarker(IndividualIndex, std::int32_t, const std::vector<Text>&) override {}
  std::int32_t GetMainStat(IndividualIndex) const override { return 0; }
  std::uint32_t GetSubStat(IndividualIndex) const override { return 0; }
  std::uint8_t GetSubStatMode(IndividualIndex) const override { return 0; }
  std::uint16_t GetMotionPack(IndividualIndex) const override { return 0; }
  std::int32_t GetLocation(IndividualIndex) const override { return 0; }
};

NoCharaElements& NoElements() {
  static NoCharaElements none;
  return none;
}

GE::Variant ControlOrNil(GE::LuaControlBase* control) {
  return control != nullptr ? GE::Variant::Control(control) : GE::Variant::Nil();
}

// Calls a script callback of the character; its results are not used.
void Callback(GE::LuaGameEngine engine, GE::LuaControlBase* self, const char* name,
              GE::ParameterTypeList types, std::vector<GE::Variant> values) {
  if (!engine.IsValid()) return;
  GE::FunctionCallValueList list(types, {});
  list.arguments = std::move(values);
  engine.CallFunction(self, Utf8String(name), list);
}

void PushDecoded(const SubStatMode& mode, GE::ParameterTypeList& types, std::vector<GE::Variant>& values) {
  if (mode.value) {
    types.push_back(Type(GE::ParameterIndex::Integer));
    values.push_back(GE::Variant::Integer(*mode.value));
  }
  for (bool flag : mode.flags) {
    types.push_back(Type(GE::ParameterIndex::Boolean));
    values.push_back(GE::Variant::Boolean(flag));
  }
}

bool IsNil(const GE::ArgumentList& arguments, std::size_t n) {
  return n >= arguments.GetCount() || arguments.Get(n).GetKind() == GE::VariantKind::Nil ||
         arguments.Get(n).IsEmpty();
}

float FloatArgument(const GE::ArgumentList& arguments, std::size_t n) {
  return static_cast<float>(arguments.GetFloat(n));
}

std::int32_t IntArgument(const GE::ArgumentList& arguments, std::size_t n) {
  return static_cast<std::int32_t>(arguments.GetInteger(n));
}

}  // namespace

// Carries a nameplate line from the character's resolved name to the text
// adapter, then the text to the nameplate.
class CharaBase::SetNameplateMessageListener : public Name::DisplayNameResolver::GetNameListenerInterface {
 public:
  SetNameplateMessageListener(Engine engine, const CharaServices* services, IndividualIndex character,
                              IndividualIndex target, std::int32_t messageId, std::int32_t line,
                              const Name::TextRequestArguments& arguments)
      : engine_(engine),
        services_(services),
        character_(character),
        target_(target),
        messageId_(messageId),
        line_(line),
        arguments_(arguments) {}

  void OnGetName(const Name::DisplayNameRecord& record) override {
    if (services_ == nullptr || services_->adapter == nullptr) return;
    // The named control's text sheet supplies the row; a control that is
    // gone gives no sheet, and the request waits like any other.
    auto* control =
        dynamic_cast<Control::ActorBase*>(engine_.IsValid() ? engine_.FindControl(target_) : nullptr);
    const Text sheet = control != nullptr ? control->GetTextDataName() : Text();
    services_->adapter->RequestString(engine_, record, sheet, target_, messageId_, arguments_,
                                      std::make_unique<TextModuleListener>(services_, character_, line_));
  }

 private:
  class TextModuleListener : public Name::TextModuleAdapter::GetStringListenerInterface {
   public:
    TextModuleListener(const CharaServices* services, IndividualIndex character, std::int32_t line)
        : services_(services), character_(character), line_(line) {}
    void OnGetString(const Text& text) override {
      if (services_ != nullptr && services_->nameplates != nullptr)
        services_->nameplates->SetMessage(character_, line_, text);
    }

   private:
    const CharaServices* services_;
    IndividualIndex character_;
    std::int32_t line_;
  };

  Engine engine_;
  const CharaServices* services_;
  IndividualIndex character_;
  IndividualIndex target_;
  std::int32_t messageId_;
  std::int32_t line_;
  Name::TextRequestArguments arguments_;
};

CharaBase::~CharaBase() = default;

CharaElementOperations& CharaBase::Elements() const {
  if (services_ != nullptr && services_->elements != nullptr) return *services_->elements;
  return NoElements();
}

void CharaBase::RegisterMethods(const Context& context) {
  using Component::Lua::GameEngine::AddMethod;
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* real = Type(GE::ParameterIndex::Float);
  const GE::ParameterType* boolean = Type(GE::ParameterIndex::Boolean);
  const GE::ParameterType* text = Type(GE::ParameterIndex::String);
  const GE::ParameterType* control = Type(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = Type(GE::ParameterIndex::Variable);
  const GE::ParameterType* textOrInteger = &GE::Parameter::RegisterStackOperator({text, integer});
  const GE::ParameterType* integerOrNil =
      &GE::Parameter::RegisterStackOperator({integer, Type(GE::ParameterIndex::Nil)});
  AddMethod<CharaBase>(context, "_getPosition", &CharaBase::GetPosition, {}, {real, real, real});
  AddMethod<CharaBase>(context, "_getDirection", &CharaBase::GetDirection, {}, {real});
  AddMethod<CharaBase>(context, "_setPosition", &CharaBase::SetPosition, {real, real, real}, {});
  AddMethod<CharaBase>(context, "_setDirection", &CharaBase::SetDirection, {real}, {});
  AddMethod<CharaBase>(context, "_getOrientation", &CharaBase::GetOrientation, {real, real, real}, {real});
  AddMethod<CharaBase>(context, "_getActorMainStat", &CharaBase::GetActorMainStat, {}, {integer});
  AddMethod<CharaBase>(context, "_getSubStatWaste", &CharaBase::GetSubStatWaste, {integer}, {integer});
  AddMethod<CharaBase>(context, "_getSubStatGuard", &CharaBase::GetSubStatGuard, {integer}, {boolean});
  AddMethod<CharaBase>(context, "_getSubStatChant", &CharaBase::GetSubStatChant, {integer}, {variable});
  AddMethod<CharaBase>(context, "_getSubStatObject", &CharaBase::GetSubStatObject, {}, {variable});
  AddMethod<CharaBase>(context, "_getSubStatBreakage", &CharaBase::GetSubStatBreakage, {integer}, {boolean});
  AddMethod<CharaBase>(context, "_getSubStatMotionPack", &CharaBase::GetSubStatMotionPack, {}, {integer});
  AddMethod<CharaBase>(context, "_getSubStatMode", &CharaBase::GetSubStatMode, {}, {variable});
  AddMethod<CharaBase>(context, "_getSubStatStatus", &CharaBase::GetSubStatStatus, {integer}, {variable});
  AddMethod<CharaBase>(context, "_getActorExtraStat", &CharaBase::GetActorExtraStat, {}, {integer});
  AddMethod<CharaBase>(context, "_setActorExtraStat", &CharaBase::SetActorExtraStatMethod, {integer}, {});
  AddMethod<CharaBase>(context, "_getNetStatUser", &CharaBase::GetNetStatUser, {integer}, {boolean});
  AddMethod<CharaBase>(context, "_getNetStatSystem", &CharaBase::GetNetStatSystem, {integer}, {boolean});
  AddMethod<CharaBase>(context, "_isAccessibleInServer", &CharaBase::IsAccessibleInServer, {}, {boolean});
  AddMethod<CharaBase>(context, "_setDisplayName", &CharaBase::SetDisplayNameMethod,
                       {textOrInteger, integerOrNil}, {});
  AddMethod<CharaBase>(context, "_getLocalizedDisplayName", &CharaBase::GetLocalizedDisplayName, {}, {text});
  AddMethod<CharaBase>(context, "_getDisplayName", &CharaBase::GetDisplayName, {}, {variable});
  AddMethod<CharaBase>(context, "_updateWork", &CharaBase::UpdateWork, {variable}, {});
  AddMethod<CharaBase>(context, "_setNameplate", &CharaBase::SetNameplate,
                       {integer, control, integer, variable}, {});
  AddMethod<CharaBase>(context, "_setNameplateColor", &CharaBase::SetNameplateColor,
                       {integer, real, real, real, real}, {});
  AddMethod<CharaBase>(context, "_setNameplateIcon", &CharaBase::SetNameplateIcon,
                       {integer, integer, integer}, {});
  AddMethod<CharaBase>(context, "_setNameplateGauge", &CharaBase::SetNameplateGauge, {integer, integer}, {});
  AddMethod<CharaBase>(context, "_setNameplateVisible", &CharaBase::SetNameplateVisible, {boolean}, {});
  AddMethod<CharaBase>(context, "_isNameplateVisible", &CharaBase::IsNameplateVisible, {}, {boolean});
  AddMethod<CharaBase>(context, "_setFloatingOffset", &CharaBase::SetFloatingOffset, {real}, {});
  AddMethod<CharaBase>(context, "_getFloatingOffset", &CharaBase::GetFloatingOffset, {}, {real});
  AddMethod<CharaBase>(context, "_isActorMainStatMode", &CharaBase::IsActorMainStatMode, {integer},
                       {boolean});
  AddMethod<CharaBase>(context, "_getLocation", &CharaBase::GetLocation, {}, {integer});
  AddMethod<CharaBase>(context, "_setVisible", &CharaBase::SetVisible, {boolean}, {});
  AddMethod<CharaBase>(context, "_setGroundOn", &CharaBase::SetGroundOn, {boolean}, {});
  AddMethod<CharaBase>(context, "_setMapMarker", &CharaBase::SetMapMarkerMethod, {variable}, {});
  AddMethod<CharaBase>(context, "_lookAtCharacter", &CharaBase::LookAtCharacter, {control, real}, {});
  AddMethod<CharaBase>(context, "_lookAtCharacterEid", &CharaBase::LookAtCharacterEid, {control, text, real},
                       {});
  AddMethod<CharaBase>(context, "_lookAtPosition", &CharaBase::LookAtPosition, {real, real, real, real}, {});
  AddMethod<CharaBase>(context, "_lookAtDirection", &CharaBase::LookAtDirection, {real, real, real}, {});
  AddMethod<CharaBase>(context, "_cancelLookAt", &CharaBase::CancelLookAt, {}, {});
  AddMethod<CharaBase>(context, "_runCharaScheduler", &CharaBase::RunCharaScheduler, {integer}, {});
  AddMethod<CharaBase>(context, "_runCharaSchedulerAgainstTarget", &CharaBase::RunCharaSchedulerAgainstTarget,
                       {integer, control, integerOrNil}, {});
  AddMethod<CharaBase>(context, "_waitForCharaSchedulerFinished", &CharaBase::WaitForCharaSchedulerFinished,
                       {integer}, {});
  AddMethod<CharaBase>(context, "_turnDir", &CharaBase::TurnDir, {real}, {});
  AddMethod<CharaBase>(context, "_turnClientDir", &CharaBase::TurnDir, {real}, {});
  AddMethod<CharaBase>(context, "_turnBack", &CharaBase::TurnBack, {}, {});
  AddMethod<CharaBase>(context, "_waitForTurning", &CharaBase::WaitForTurning, {}, {});
  // Methods other modules add to every character (the items'), installed by the program wiring.
  if (services_ != nullptr && services_->registerMoreMethods) services_->registerMoreMethods(context);
}

void CharaBase::OnRegistered(Engine engine, const IndividualIndex& index) {
  RegisterActorWorkSync(engine, index);
  displayName_ = std::make_unique<Name::DisplayNameRecord>();
}

void CharaBase::RegisterActorWorkSync(Engine engine, IndividualIndex index) {
  if (services_ != nullptr && services_->workSync != nullptr) services_->workSync->Create(engine, index);
}

void CharaBase::Finalize(Engine engine, const IndividualIndex& index) {
  if (services_ != nullptr && services_->workSync != nullptr) services_->workSync->Remove(index);
  ActorBase::Finalize(engine, index);
}

void CharaBase::OnStart(Engine engine) {
  const IndividualIndex index = engine.GetIndividualIndex(this);
  if (services_ != nullptr && services_->workSync != nullptr) services_->workSync->Start(engine, index);
  if (visibleByDefault_) Elements().SetVisible(index, true);
  if (groundOnByDefault_) Elements().SetGroundOn(index, true);
}

void CharaBase::ApplyPendingSettings(Engine engine, std::unique_ptr<ActorInitializeParameter> settings) {
  if (settings == nullptr) return;
  StoreActorExtraStat(settings->GetExtraStat());
  SetSubStatModeFlagCount(settings->GetSubStatModeBorder());
  displayName_ = std::make_unique<Name::DisplayNameRecord>(
      Name::DisplayNameRecord{settings->GetDisplayNameId(), settings->GetDisplayName(),
                              settings->GetDisplayNameFlag(), settings->IsDisplayNameResolved()});
  for (const ActorInitializeParameter::StatusActor& entry : settings->GetStatusActors())
    SetSubStatStatus(engine, entry.slot, entry.control, false);
}

void CharaBase::OnShadowActorFlagChanged(Engine engine, bool previous) {
  Callback(engine, this, "_onChangeAccessibleInServer",
           {Type(GE::ParameterIndex::Boolean), Type(GE::ParameterIndex::Boolean)},
           {GE::Variant::Boolean(!IsShadowActor()), GE::Variant::Boolean(!previous)});
}

bool CharaBase::NotifiesFrom(const Parameters& p) const {
  return !(p.thread.GetControl() == this && p.thread.GetThreadId() == kInitializationThread);
}

CharacterStatusRecord& CharaBase::GetStatusRecord() {
  if (status_ == nullptr) status_ = std::make_unique<CharacterStatusRecord>();
  return *status_;
}

void CharaBase::SetActorExtraStat(Engine engine, std::uint32_t word, bool notify) {
  CharacterStatusRecord& status = GetStatusRecord();
  const std::uint32_t old = status.extraStat;
  if (old == word) return;
  status.extraStat = word;
  if (!notify) return;
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* boolean = Type(GE::ParameterIndex::Boolean);
  for (const ExtraStatCallback& call : ExtraStatCallbacks(old, word)) {
    switch (call.kind) {
      case ExtraStatCallback::Kind::kExtraStat:
        Callback(engine, this, "_onChangeActorExtraStat", {integer, integer},
                 {GE::Variant::Integer(call.newValue), GE::Variant::Integer(call.oldValue)});
        break;
      case ExtraStatCallback::Kind::kNetStatUser:
      case ExtraStatCallback::Kind::kNetStatSystem:
        Callback(engine, this,
                 call.kind == ExtraStatCallback::Kind::kNetStatUser ? "_onChangeNetStatUser"
                                                                    : "_onChangeNetStatSystem",
                 {integer, boolean, boolean},
                 {GE::Variant::Integer(call.number), GE::Variant::Boolean(call.newValue != 0),
                  GE::Variant::Boolean(call.oldValue != 0)});
        break;
    }
  }
}

void CharaBase::SetSubStatStatus(Engine engine, std::size_t slot, GE::LuaControlBase* control, bool notify) {
  if (slot >= CharacterStatusRecord::kSlots) return;
  CharacterStatusRecord& status = GetStatusRecord();
  GE::LuaControlBase* old = status.slots[slot];
  if (old == control) return;
  status.slots[slot] = control;
  if (!notify) return;
  Callback(
      engine, this, "_onChangeSubStatStatus",
      {Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Variable)},
      {GE::Variant::Integer(static_cast<std::int64_t>(slot) + 1), ControlOrNil(control), ControlOrNil(old)});
}

void CharaBase::NotifyActorMainStatChanged(Engine engine, std::int32_t newValue, std::int32_t oldValue) {
  Callback(engine, this, "_onChangeActorMainStat",
           {Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Integer)},
           {GE::Variant::Integer(newValue), GE::Variant::Integer(oldValue)});
}

void CharaBase::NotifySubStatModeChanged(Engine engine, std::uint8_t newMode, std::uint8_t oldMode) {
  if (newMode == oldMode) return;
  const std::uint8_t count = GetStatusRecord().subStatModeFlagCount;
  GE::ParameterTypeList types;
  std::vector<GE::Variant> values;
  PushDecoded(DecodeSubStatMode(newMode, count), types, values);
  PushDecoded(DecodeSubStatMode(oldMode, count), types, values);
  Callback(engine, this, "_onChangeSubStatMode", types, std::move(values));
}

void CharaBase::SetDisplayName(Engine engine, std::int32_t nameId, const Text& text, std::uint8_t attribute,
                               bool notify) {
  if (displayName_ == nullptr) displayName_ = std::make_unique<Name::DisplayNameRecord>();
  Name::DisplayNameRecord& record = *displayName_;
  // A text name (-1) counts as id 0 here, so a notified text name always
  // counts as changed.
  const std::int32_t comparedId = nameId == Name::DisplayNameRecord::kTextName ? 0 : nameId;
  const bool changed =
      notify && (comparedId != record.nameId || attribute != record.attribute || !(text == record.name));
  if (nameId == Name::DisplayNameRecord::kTextName) {
    record = {Name::DisplayNameRecord::kTextName, text, attribute, true};
    if (changed)
      Callback(engine, this, "_onUpdateDisplayName",
               {Type(GE::ParameterIndex::String), Type(GE::ParameterIndex::Integer)},
               {GE::Variant::String(text), GE::Variant::Integer(attribute)});
    return;
  }
  record.nameId = nameId;
  record.resolved = false;
  if (services_ != nullptr && services_->resolver != nullptr)
    services_->resolver->RefreshCharacterName(*this, engine.GetIndividualIndex(this), changed);
}

void CharaBase::SetResolvedDisplayName(Engine engine, const Text& text, bool notify) {
  if (displayName_ == nullptr) displayName_ = std::make_unique<Name::DisplayNameRecord>();
  displayName_->name = text;
  displayName_->attribute = 0;
  displayName_->resolved = true;
  if (!notify) return;
  Callback(engine, this, "_onUpdateDisplayName",
           {Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Nil)},
           {GE::Variant::Integer(displayName_->RequestId()), GE::Variant::Nil()});
}

// Place and direction.

void CharaBase::GetPosition(const Parameters& p) {
  const CharaPlace place = Elements().GetPositionAndDirection(IndexOf(p));
  GE::ValueAppender::AppendFloat(p.results, place.x);
  GE::ValueAppender::AppendFloat(p.results, place.y);
  GE::ValueAppender::AppendFloat(p.results, place.z);
}

void CharaBase::GetDirection(const Parameters& p) {
  GE::ValueAppender::AppendFloat(p.results, Elements().GetPositionAndDirection(IndexOf(p)).direction);
}

void CharaBase::SetPosition(const Parameters& p) {
  CharaPlace place = Elements().GetPositionAndDirection(IndexOf(p));
  place.x = FloatArgument(p.arguments, 0);
  place.y = FloatArgument(p.arguments, 1);
  place.z = FloatArgument(p.arguments, 2);
  Elements().SetPositionAndDirection(IndexOf(p), place);
}

void CharaBase::SetDirection(const Parameters& p) {
  CharaPlace place = Elements().GetPositionAndDirection(IndexOf(p));
  place.direction = FloatArgument(p.arguments, 0);
  Elements().SetPositionAndDirection(IndexOf(p), place);
}

void CharaBase::GetOrientation(const Parameters& p) {
  const CharaPlace place = Elements().GetPositionAndDirection(IndexOf(p));
  GE::ValueAppender::AppendFloat(
      p.results, OrientationToward(place.x, place.z, place.direction, FloatArgument(p.arguments, 0),
                                   FloatArgument(p.arguments, 2)));
}

void CharaBase::SetGroundOn(const Parameters& p) {
  Elements().SetGroundOn(IndexOf(p), p.arguments.GetBoolean(0));
  groundOnByDefault_ = false;
}

void CharaBase::LookAtCharacter(const Parameters& p) {
  Elements().LookAtCharacter(IndexOf(p), p.engine.GetIndividualIndex(p.arguments.GetControl(0)),
                             FloatArgument(p.arguments, 1));
}

void CharaBase::LookAtCharacterEid(const Parameters& p) {
  Elements().LookAtCharacterEid(IndexOf(p), p.engine.GetIndividualIndex(p.arguments.GetControl(0)),
                                p.arguments.GetString(1), FloatArgument(p.arguments, 2));
}

void CharaBase::LookAtPosition(const Parameters& p) {
  Elements().LookAtPosition(IndexOf(p), FloatArgument(p.arguments, 0), FloatArgument(p.arguments, 1),
                            FloatArgument(p.arguments, 2), FloatArgument(p.arguments, 3));
}

void CharaBase::LookAtDirection(const Parameters& p) {
  Elements().LookAtDirection(IndexOf(p), FloatArgument(p.arguments, 0), FloatArgument(p.arguments, 1),
                             FloatArgument(p.arguments, 2));
}

void CharaBase::CancelLookAt(const Parameters& p) {
  Elements().CancelLookAt(IndexOf(p));
}

void CharaBase::RunCharaScheduler(const Parameters& p) {
  Elements().RunCharaScheduler(IndexOf(p), IntArgument(p.arguments, 0));
}

void CharaBase::RunCharaSchedulerAgainstTarget(const Parameters& p) {
  std::optional<std::uint16_t> parameter;
  if (!IsNil(p.arguments, 2)) parameter = static_cast<std::uint16_t>(p.arguments.GetInteger(2));
  Elements().RunCharaSchedulerAgainstTarget(IndexOf(p), IntArgument(p.arguments, 0),
                                            p.engine.GetIndividualIndex(p.arguments.GetControl(1)),
                                            parameter);
}

void CharaBase::WaitForCharaSchedulerFinished(const Parameters& p) {
  const std::int32_t id = IntArgument(p.arguments, 0);
  if (!Elements().IsCharaSchedulerRunning(IndexOf(p), id)) return;
  GE::CurrentThread thread = p.thread;
  thread.Wait(new WaitForCharaSchedulerFinishedResumeChecker(&Elements(), IndexOf(p), id));
}

void CharaBase::TurnDir(const Parameters& p) {
  Elements().TurnTo(IndexOf(p), WrapAngle(FloatArgument(p.arguments, 0)));
}

void CharaBase::TurnBack(const Parameters& p) {
  Elements().TurnBack(IndexOf(p));
}

void CharaBase::WaitForTurning(const Parameters& p) {
  if (!Elements().IsTurning(IndexOf(p))) return;
  GE::CurrentThread thread = p.thread;
  thread.Wait(new WaitForTurningResumeChecker(&Elements(), IndexOf(p)));
}

// Status.

void CharaBase::GetActorMainStat(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, Elements().GetMainStat(IndexOf(p)));
}

void CharaBase::GetSubStatWaste(const Parameters& p) {
  GE::ValueAppender::AppendInteger(
      p.results, SubStatWaste(Elements().GetSubStat(IndexOf(p)), IntArgument(p.arguments, 0)));
}

void CharaBase::GetSubStatGuard(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(
      p.results, SubStatGuard(Elements().GetSubStat(IndexOf(p)), IntArgument(p.arguments, 0)));
}

void CharaBase::GetSubStatChant(const Parameters& p) {
  const auto chant = SubStatChant(Elements().GetSubStat(IndexOf(p)), IntArgument(p.arguments, 0));
  if (chant) {
    GE::ValueAppender::AppendInteger(p.results, *chant);
  } else {
    GE::ValueAppender::AppendNil(p.results);
  }
}

void CharaBase::GetSubStatObject(const Parameters& p) {
  const std::uint32_t word = Elements().GetSubStat(IndexOf(p));
  GE::ValueAppender::AppendInteger(p.results, (word >> 14) & 0x3u);
  GE::ValueAppender::AppendInteger(p.results, (word >> 12) & 0x3u);
  const std::uint32_t third = (word >> 8) & 0xFu;
  if (third != 0) {
    GE::ValueAppender::AppendInteger(p.results, third);
  } else {
    GE::ValueAppender::AppendNil(p.results);
  }
}

void CharaBase::GetSubStatBreakage(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(
      p.results, SubStatBreakage(Elements().GetSubStat(IndexOf(p)), IntArgument(p.arguments, 0)));
}

void CharaBase::GetSubStatMotionPack(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, Elements().GetMotionPack(IndexOf(p)) & 0xFFu);
}

void CharaBase::GetSubStatMode(const Parameters& p) {
  const SubStatMode mode =
      DecodeSubStatMode(Elements().GetSubStatMode(IndexOf(p)), GetStatusRecord().subStatModeFlagCount);
  if (mode.value) GE::ValueAppender::AppendInteger(p.results, *mode.value);
  for (bool flag : mode.flags) GE::ValueAppender::AppendBoolean(p.results, flag);
}

void CharaBase::GetSubStatStatus(const Parameters& p) {
  const auto slot = static_cast<std::uint8_t>(p.arguments.GetInteger(0) - 1);
  GE::LuaControlBase* control =
      slot < CharacterStatusRecord::kSlots ? GetStatusRecord().slots[slot] : nullptr;
  if (control != nullptr) {
    GE::ValueAppender::AppendControl(p.results, control);
  } else {
    GE::ValueAppender::AppendNil(p.results);
  }
}

void CharaBase::GetActorExtraStat(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, GetStatusRecord().extraStat & kExtraStatValueMask);
}

void CharaBase::SetActorExtraStatMethod(const Parameters& p) {
  const std::uint32_t word = GetStatusRecord().extraStat;
  const auto low = static_cast<std::uint32_t>(p.arguments.GetInteger(0)) & kExtraStatValueMask;
  SetActorExtraStat(p.engine, (word & ~kExtraStatValueMask) | low, NotifiesFrom(p));
}

void CharaBase::GetNetStatUser(const Parameters& p) {
  const auto shift = static_cast<std::uint32_t>(p.arguments.GetInteger(0) + 7) % 32u;
  GE::ValueAppender::AppendBoolean(p.results, ((GetStatusRecord().extraStat >> shift) & 1u) != 0);
}

void CharaBase::GetNetStatSystem(const Parameters& p) {
  const auto shift = static_cast<std::uint32_t>(p.arguments.GetInteger(0) + 15) % 32u;
  GE::ValueAppender::AppendBoolean(p.results, ((GetStatusRecord().extraStat >> shift) & 1u) != 0);
}

void CharaBase::IsAccessibleInServer(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(p.results, !IsShadowActor());
}

void CharaBase::IsActorMainStatMode(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(
      p.results, IsMainStatMode(Elements().GetMainStat(IndexOf(p)), IntArgument(p.arguments, 0)));
}

void CharaBase::GetLocation(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, Elements().GetLocation(IndexOf(p)));
}

// Names, nameplate and visibility.

void CharaBase::SetDisplayNameMethod(const Parameters& p) {
  const GE::Variant& name = p.arguments.Get(0);
  if (name.GetKind() == GE::VariantKind::String) {
    const auto attribute = static_cast<std::uint8_t>(IsNil(p.arguments, 1) ? 0 : p.arguments.GetInteger(1));
    SetDisplayName(p.engine, Name::DisplayNameRecord::kTextName, name.GetString(), attribute,
                   NotifiesFrom(p));
  } else {
    SetDisplayName(p.engine, static_cast<std::int32_t>(name.GetInteger()), Text(), 0, NotifiesFrom(p));
  }
}

void CharaBase::GetLocalizedDisplayName(const Parameters& p) {
  GE::ValueAppender::AppendString(p.results, displayName_ != nullptr ? displayName_->name : Text());
}

void CharaBase::GetDisplayName(const Parameters& p) {
  Name::AppendDisplayName(p.results, displayName_ != nullptr ? *displayName_ : Name::DisplayNameRecord{});
}

void CharaBase::SetNameplate(const Parameters& p) {
  const std::int64_t line = p.arguments.GetInteger(0);
  // The character has two message lines; any other line touches nothing.
  if (line < 1 || line > kNameplateLines) {
    std::fprintf(stderr, "script client: _setNameplate line %lld refused (lines 1 and 2)\n",
                 static_cast<long long>(line));
    return;
  }
  NameplateMessageRecord& record = nameplate_[static_cast<std::size_t>(line - 1)];
  record.messageId = IntArgument(p.arguments, 2);
  record.target = p.engine.GetIndividualIndex(p.arguments.GetControl(1));
  const Name::TextRequestArguments arguments = Name::TextRequestArguments::From(
      TextMacro::TextMacroArguments::FromScriptArguments(p.engine, p.arguments, 3));
  record.arguments = arguments;
  if (services_ == nullptr || services_->resolver == nullptr) return;
  services_->resolver->RequestForCharacter(*this, IndexOf(p),
                                           std::make_unique<SetNameplateMessageListener>(
                                               p.engine, services_, IndexOf(p), record.target,
                                               record.messageId, static_cast<std::int32_t>(line), arguments));
}

void CharaBase::SetNameplateColor(const Parameters& p) {
  if (services_ == nullptr || services_->nameplates == nullptr) return;
  services_->nameplates->SetColor(IndexOf(p), IntArgument(p.arguments, 0), FloatArgument(p.arguments, 1),
                                  FloatArgument(p.arguments, 2), FloatArgument(p.arguments, 3),
                                  FloatArgument(p.arguments, 4));
}

void CharaBase::SetNameplateIcon(const Parameters& p) {
  if (services_ == nullptr || services_->nameplates == nullptr) return;
  services_->nameplates->SetIcon(IndexOf(p), IntArgument(p.arguments, 0), IntArgument(p.arguments, 1),
                                 IntArgument(p.arguments, 2));
}

void CharaBase::SetNameplateGauge(const Parameters& p) {
  if (services_ == nullptr || services_->nameplates == nullptr) return;
  services_->nameplates->SetGauge(IndexOf(p), IntArgument(p.arguments, 0), IntArgument(p.arguments, 1));
}

void CharaBase::SetNameplateVisible(const Parameters& p) {
  if (services_ == nullptr || services_->nameplates == nullptr) return;
  services_->nameplates->SetVisible(IndexOf(p), p.arguments.GetBoolean(0));
}

void CharaBase::IsNameplateVisible(const Parameters& p) {
  const bool visible = services_ != nullptr && services_->nameplates != nullptr &&
                       services_->nameplates->IsVisible(IndexOf(p));
  GE::ValueAppender::AppendBoolean(p.results, visible);
}

void CharaBase::SetFloatingOffset(const Parameters& p) {
  Elements().SetFloatingOffset(IndexOf(p), FloatArgument(p.arguments, 0));
}

void CharaBase::GetFloatingOffset(const Parameters& p) {
  GE::ValueAppender::AppendFloat(p.results, Elements().GetFloatingOffset(IndexOf(p)));
}

void CharaBase::SetVisible(const Parameters& p) {
  Elements().SetVisible(IndexOf(p), p.arguments.GetBoolean(0));
  visibleByDefault_ = false;
}

void CharaBase::SetMapMarkerMethod(const Parameters& p) {
  SetMapMarker(p);
}

void CharaBase::SetMapMarker(const Parameters& p) {
  const std::int32_t marker = IsNil(p.arguments, 0) ? 0 : IntArgument(p.arguments, 0);
  Elements().SetMapMarker(IndexOf(p), marker, {});
}

void CharaBase::UpdateWork(const Parameters& p) {
  if (services_ == nullptr || services_->workSync == nullptr || p.arguments.GetCount() < 2) return;
  WorkSync::WorkUpdateRequest request(p.arguments.GetString(0), p.arguments.GetString(1));
  if (p.arguments.GetCount() >= 4 && !IsNil(p.arguments, 2) && !IsNil(p.arguments, 3)) {
    // Scripts count positions from 1.
    request.valueA = static_cast<std::uint16_t>(p.arguments.GetInteger(2) - 1);
    request.valueB = static_cast<std::uint16_t>(p.arguments.GetInteger(3) - 1);
    request.flags[0] = 1;
  }
  services_->workSync->Request(p.engine, IndexOf(p), request);
}

void WaitForTurningResumeChecker::Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine,
                                        Component::Lua::GameEngine::LuaThreadRef) {
  status = elements_->HasElement(index_) && elements_->IsTurning(index_) ? kKeepWaiting : kResume;
}

void WaitForCharaSchedulerFinishedResumeChecker::Check(std::int32_t& status,
                                                       Component::Lua::GameEngine::LuaGameEngine,
                                                       Component::Lua::GameEngine::LuaThreadRef) {
  status = elements_->HasElement(index_) && elements_->IsCharaSchedulerRunning(index_, id_) ? kKeepWaiting
                                                                                            : kResume;
}

}  // namespace Application::Lua::Script::Client::Chara
