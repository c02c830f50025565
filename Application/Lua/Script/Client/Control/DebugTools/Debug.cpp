#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"

#include <cstdio>
#include <optional>
#include <string>

#include "Application/Lua/Script/Client/BehaviorLog/LogServices.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/DebugTools/ClipboardText.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"
#include "Application/Lua/Script/Client/Item/ItemPackage.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

template <class T>
class TypeChecker : public GetAllCharacterFilter::CheckerInterface {
 public:
  bool Check(GE::LuaControlBase* control) const override { return dynamic_cast<T*>(control) != nullptr; }
};

class DefaultChecker : public GetAllCharacterFilter::CheckerInterface {
 public:
  DefaultChecker(GE::LuaGameEngine engine, const Utf8String& className)
      : engine_(engine), className_(className) {}
  bool Check(GE::LuaControlBase* control) const override { return engine_.IsInstanceOf(control, className_); }

 private:
  GE::LuaGameEngine engine_;
  Utf8String className_;
};

bool Is(const Utf8String& text, const char* literal) {
  return std::string(text.GetBuffer(), text.GetByteLength()) == literal;
}

// Writes a text that "_printText" asked for to the debug log once it
// arrives; the text request owns it.
class PrintTextListener : public Name::TextModuleAdapter::GetStringListenerInterface {
 public:
  explicit PrintTextListener(GE::LuaGameEngine engine) : engine_(engine) {}
  void OnGetString(const Utf8String& text) override {
    CoreWork* core = CoreWork::From(engine_);
    if (core == nullptr) return;
    const std::string line =
        std::string(Debug::kDebugSource) + ": " + std::string(text.GetBuffer(), text.GetByteLength());
    BehaviorLog::WriteFilteredLog(*core, Debug::kDebugCategory, Utf8String(), Utf8String(line), false);
  }

 private:
  GE::LuaGameEngine engine_;
};

// "_getText" and "_printText" read the same arguments: the control whose
// text sheet holds the row, the row, and the macro values from the third on.
struct TextCall {
  ActorBase* actor;
  std::int32_t row;
  Name::TextRequestArguments arguments;
};

TextCall ReadTextCall(const GE::ExecuteParameters& p) {
  return TextCall{dynamic_cast<ActorBase*>(p.arguments.GetControl(0)),
                  static_cast<std::int32_t>(p.arguments.GetInteger(1)),
                  Name::TextRequestArguments::From(
                      TextMacro::TextMacroArguments::FromScriptArguments(p.engine, p.arguments, 2))};
}

}  // namespace

GetAllCharacterFilter::GetAllCharacterFilter(GE::LuaGameEngine engine, const Utf8String& className) {
  if (Is(className, "ActorBaseClass"))
    checker_ = std::make_unique<TypeChecker<ActorBase>>();
  else if (Is(className, "CharaBaseClass"))
    checker_ = std::make_unique<TypeChecker<Chara::CharaBase>>();
  else if (Is(className, "PlayerBaseClass"))
    checker_ = std::make_unique<TypeChecker<PlayerBase>>();
  else if (Is(className, "NpcBaseClass"))
    checker_ = std::make_unique<TypeChecker<NpcBase>>();
  else
    checker_ = std::make_unique<DefaultChecker>(engine, className);
}

void CutScenePreviewThreadEndListener::OnRunTerminated(GE::LuaGameEngine engine, GE::LuaControlBase*,
                                                       const GE::IndividualIndex&,
                                                       const std::uint16_t& threadId) {
  if (cutScenes_ != nullptr) cutScenes_->NotifyAll(engine, threadId);
  delete this;
}

void Debug::RegisterMethods(const Context& context) {
  const GE::ParameterType* text = Type(GE::ParameterIndex::String);
  const GE::ParameterType* control = Type(GE::ParameterIndex::Control);
  const GE::ParameterType* real = Type(GE::ParameterIndex::Float);
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* variable = Type(GE::ParameterIndex::Variable);
  GE::AddMethod<Debug>(context, "_printLog", &Debug::PrintLog, {text}, {});
  GE::AddMethod<Debug>(context, "_printWarning", &Debug::PrintLog, {text}, {});
  GE::AddMethod<Debug>(context, "_getClassName", &Debug::GetClassName, {control}, {text});
  GE::AddMethod<Debug>(context, "_getInstanceName", &Debug::GetInstanceName, {control}, {text});
  GE::AddMethod<Debug>(context, "_getAllCharacter", &Debug::GetAllCharacter, {text},
                       {Type(GE::ParameterIndex::ControlArray)});
  GE::AddMethod<Debug>(context, "_getLowResolutionTime", &Debug::GetLowResolutionTime, {}, {real});
  GE::AddMethod<Debug>(context, "_getTimeCost", &Debug::GetTimeCost, {text, text}, {real, integer});
  GE::AddMethod<Debug>(context, "_commandDebug", &Debug::CommandDebug, {control, text, variable}, {variable});
  GE::AddMethod<Debug>(context, "_getLocalizedDisplayName", &Debug::GetLocalizedDisplayName, {control},
                       {variable});
  GE::AddMethod<Debug>(context, "_getEventPriority", &Debug::GetEventPriority, {control}, {variable});
  GE::AddMethod<Debug>(context, "_getCharacterLocation", &Debug::GetCharacterLocation, {control}, {text});
  GE::AddMethod<Debug>(context, "_getPlayingCutSceneActor", &Debug::GetPlayingCutSceneActor, {}, {variable});
  GE::AddMethod<Debug>(context, "_copyClipboard", &Debug::CopyClipboard, {text}, {});
  GE::AddMethod<Debug>(context, "_getText", &Debug::GetText, {control, integer, variable}, {text});
  GE::AddMethod<Debug>(context, "_printText", &Debug::PrintText, {control, integer, variable}, {});
  GE::AddMethod<Debug>(context, "_getSpreadSheetAllAttribute", &Debug::GetSpreadSheetAllAttribute, {control},
                       {Type(GE::ParameterIndex::IntegerArray)});
  GE::AddMethod<Debug>(context, "_isSpreadSheetExistAttribute", &Debug::IsSpreadSheetExistAttribute,
                       {control, integer}, {Type(GE::ParameterIndex::Boolean)});
  GE::AddMethod<Debug>(context, "_getItem", &Debug::GetItem, {control, integer, integer}, {variable});
  GE::AddMethod<Debug>(context, "_getAllItem", &Debug::GetAllItem, {control},
                       {Type(GE::ParameterIndex::ManyTentativeControlArray)});
}

GE::LuaObject* Debug::CreateInstance() {
  auto* instance = new Debug();
  instance->cutScenes_ = cutScenes_;
  instance->texts_ = texts_;
  instance->itemManagers_ = itemManagers_;
  return instance;
}

Utf8String CommandDebuggerName(const Utf8String& kind, GE::IndividualIndex player) {
  const char* upper = Is(kind, "dev")    ? "DEV"
                      : Is(kind, "gm")   ? "GM"
                      : Is(kind, "test") ? "TEST"
                      : Is(kind, "func") ? "FUNC"
                                         : nullptr;
  if (upper == nullptr) return Utf8String();
  char name[40];
  std::snprintf(name, sizeof name, "_comdeb%s%08X", upper, static_cast<unsigned>(player));
  return Utf8String(name);
}

void Debug::OnRegistered(Engine engine, const IndividualIndex&) {
  engine_ = engine;
}

void Debug::PrintLog(const Parameters& p) {
  CoreWork* core = CoreWork::From(p.engine);
  if (core == nullptr) return;
  BehaviorLog::WriteFilteredLog(*core, kDebugCategory, Utf8String(kDebugSource), p.arguments.GetString(0),
                                false);
}

void Debug::GetClassName(const Parameters& p) {
  const Utf8String name = p.engine.GetClassName(p.arguments.GetControl(0));
  GE::ValueAppender::AppendString(p.results, Is(name, "MyPlayer") ? Utf8String("Player") : name);
}

void Debug::GetInstanceName(const Parameters& p) {
  GE::ValueAppender::AppendString(p.results, p.engine.GetInstanceName(p.arguments.GetControl(0)));
}

void Debug::GetAllCharacter(const Parameters& p) {
  const GetAllCharacterFilter filter(p.engine, p.arguments.GetString(0));
  std::vector<GE::LuaControlBase*> kept;
  for (GE::LuaControlBase* control : p.engine.GetAllControls()) {
    if (!p.engine.IsControlActive(control) || p.engine.IsControlStale(control) || !filter.Check(control))
      continue;
    const Utf8String name = p.engine.GetInstanceName(control);
    if (std::string(name.GetBuffer(), name.GetByteLength()).starts_with(kHiddenPrefix)) continue;
    kept.push_back(control);
  }
  GE::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(kept.size()));
  for (GE::LuaControlBase* control : kept) GE::ValueAppender::AppendControl(p.results, control);
}

void Debug::GetLowResolutionTime(const Parameters& p) {
  constexpr double kMicrosecondsPerSecond = 1e6;
  GE::ValueAppender::AppendFloat(
      p.results, static_cast<float>(static_cast<double>(p.engine.GetClock()) / kMicrosecondsPerSecond));
}

void Debug::GetTimeCost(const Parameters& p) {
  const GE::TimeCost cost = p.engine.GetTimeCost(p.arguments.GetString(0), p.arguments.GetString(1));
  if (cost.totalMicroseconds == ~0ull && cost.callCount == ~0u) {
    GE::ValueAppender::AppendFloat(p.results, 0.0);
    GE::ValueAppender::AppendInteger(p.results, 0);
    return;
  }
  GE::ValueAppender::AppendFloat(p.results,
                                 static_cast<float>(static_cast<double>(cost.totalMicroseconds) / 1e6));
  GE::ValueAppender::AppendInteger(p.results, cost.callCount);
}

void Debug::CopyClipboard(const Parameters& p) {
  CopyToClipboard(p.arguments.GetString(0));
}

void Debug::CommandDebug(const Parameters& p) {
  GE::LuaControlBase* player = dynamic_cast<PlayerBase*>(p.arguments.GetControl(0));
  const Utf8String& kind = p.arguments.GetString(1);
  // Without a player there is no debugger to name.
  if (player == nullptr) return;
  const Utf8String name = CommandDebuggerName(kind, p.engine.GetIndividualIndex(player));
  if (name.GetByteLength() == 0) return;
  const bool func = Is(kind, "func");
  GE::LuaControlBase* debugger = func ? p.engine.FindControl(name) : p.engine.GetControlByName(name);
  if (debugger == nullptr) {
    if (func) {
      if (CoreWork* core = CoreWork::From(p.engine); core != nullptr)
        core->GetElementAccess().PrintLog(Utf8String(kNoFuncDebugger));
      GE::ValueAppender::AppendNil(p.results);
      GE::ValueAppender::AppendString(p.results, kind);
    }
    return;
  }
  GE::FunctionCallValueList values({Type(GE::ParameterIndex::Control)}, {Type(GE::ParameterIndex::Variable)});
  values.arguments.push_back(GE::Variant::Control(player));
  // A lone nil third argument passes nothing further.
  const std::size_t count = p.arguments.GetCount();
  const bool loneNil = count == 3 && p.arguments.Get(2).GetKind() == GE::VariantKind::Nil;
  if (count >= 3 && !loneNil) {
    for (std::size_t i = 2; i < count; ++i) {
      values.argumentTypes.push_back(Type(GE::ParameterIndex::Variable));
      values.arguments.push_back(p.arguments.Get(i));
    }
  }
  GE::CurrentThread thread = p.thread;
  thread.CallFunction(debugger, Utf8String("_onCommand"), values);
  for (const GE::Variant& value : values.results) p.results.GetValues().push_back(value);
}

void Debug::GetLocalizedDisplayName(const Parameters& p) {
  GE::LuaControlBase* control = p.arguments.GetControl(0);
  std::optional<Name::DisplayNameRecord> record;
  if (const auto* holder = dynamic_cast<const Name::DisplayNameHolder*>(control); holder != nullptr) {
    if (const Name::DisplayNameRecord* own = holder->GetDisplayNameRecord(); own != nullptr) record = *own;
  } else if (const auto* group = dynamic_cast<const GroupBase*>(control); group != nullptr) {
    record = group->GetDisplayNameRecord();
  }
  if (record && record->resolved)
    GE::ValueAppender::AppendString(p.results, record->name);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void Debug::GetEventPriority(const Parameters& p) {
  const auto* player = dynamic_cast<const MyPlayer*>(p.arguments.GetControl(0));
  if (player != nullptr && player->IsEventRunning())
    GE::ValueAppender::AppendInteger(p.results, player->GetRunningEventPriority());
  else
    GE::ValueAppender::AppendNil(p.results);
}

void Debug::GetCharacterLocation(const Parameters& p) {
  CoreWork* core = CoreWork::From(p.engine);
  const GE::IndividualIndex index = p.engine.GetIndividualIndex(p.arguments.GetControl(0));
  GE::ValueAppender::AppendString(
      p.results, core != nullptr ? core->GetElementAccess().GetLocationName(index) : Utf8String());
}

void Debug::GetPlayingCutSceneActor(const Parameters& p) {
  CutSceneListEntry* playing = cutScenes_ != nullptr ? cutScenes_->FindPlaying() : nullptr;
  if (playing != nullptr)
    GE::ValueAppender::AppendControl(p.results, playing->GetListedControl());
  else
    GE::ValueAppender::AppendNil(p.results);
}

void Debug::GetText(const Parameters& p) {
  const TextCall call = ReadTextCall(p);
  if (texts_ == nullptr || call.actor == nullptr) {
    GE::ValueAppender::AppendString(p.results, Utf8String());
    return;
  }
  texts_->GetStringForScript(p, Name::DisplayNameRecord{}, call.actor->GetTextDataName(), call.row,
                             call.arguments);
}

void Debug::PrintText(const Parameters& p) {
  const TextCall call = ReadTextCall(p);
  if (texts_ == nullptr || call.actor == nullptr) return;
  texts_->RequestString(p.engine, Name::DisplayNameRecord{}, call.actor->GetTextDataName(),
                        p.engine.GetIndividualIndex(call.actor), call.row, call.arguments,
                        std::make_unique<PrintTextListener>(p.engine));
}

// A spreadsheet keeps no attributes: an empty array and false, whatever the
// control and the attribute (the binding has checked their kinds).
void Debug::GetSpreadSheetAllAttribute(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, 0);
}

void Debug::IsSpreadSheetExistAttribute(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(p.results, false);
}

GE::LuaThreadHandle Debug::PreviewThread(Engine engine) {
  GE::ThreadStartOptions options;
  options.threadId = kPreviewThread;
  options.kind = 0;
  options.notifyControl = 0;
  return engine.KickFunction(this, options);
}

void Debug::RunPreview(Engine engine, const char* handler, GE::FunctionKickValueList& values) {
  GE::LuaThreadHandle thread = PreviewThread(engine);
  if (!thread.IsValid() || thread.IsBusy()) return;
  thread.CallFunction(this, Utf8String(handler), values, new CutScenePreviewThreadEndListener(cutScenes_));
}

void Debug::StartCutScenePreview(Engine engine, const Text& name, std::int32_t number) {
  GE::FunctionKickValueList values({Type(GE::ParameterIndex::String), Type(GE::ParameterIndex::Integer)}, {});
  values.arguments.push_back(GE::Variant::String(name));
  values.arguments.push_back(GE::Variant::Integer(number));
  RunPreview(engine, Scene::Shared::kPreviewHandlerName, values);
}

void Debug::CancelCutScenePreview(Engine engine) {
  GE::LuaThreadHandle thread = PreviewThread(engine);
  if (thread.IsValid() && thread.IsBusy()) thread.Cancel();
}

bool Debug::IsPreviewThreadRunning(Scene::Shared::IScriptObject*) const {
  if (!engine_.IsValid()) return false;
  return const_cast<Debug*>(this)->PreviewThread(engine_).IsBusy();
}

void Debug::StartPreviewThread(Scene::Shared::IScriptObject*, const char* handler, std::int32_t a,
                               std::int32_t b) {
  if (!engine_.IsValid() || handler == nullptr) return;
  GE::FunctionKickValueList values({Type(GE::ParameterIndex::Integer), Type(GE::ParameterIndex::Integer)},
                                   {});
  values.arguments.push_back(GE::Variant::Integer(a));
  values.arguments.push_back(GE::Variant::Integer(b));
  RunPreview(engine_, handler, values);
}

void Debug::StopPreviewThread(Scene::Shared::IScriptObject*) {
  if (engine_.IsValid()) CancelCutScenePreview(engine_);
}

Item::ItemManager* Debug::ItemManagerOf(const Parameters& p) const {
  GE::LuaControlBase* control = p.arguments.GetControl(0);
  if (dynamic_cast<Chara::CharaBase*>(control) == nullptr || !itemManagers_) return nullptr;
  return itemManagers_(p.engine.GetIndividualIndex(control));
}

void Debug::GetItem(const Parameters& p) {
  Item::ItemManager* manager = ItemManagerOf(p);
  const std::optional<Item::ItemLocation> location =
      manager != nullptr ? Item::FindItem(*manager, p.arguments.GetInteger(1), p.arguments.GetInteger(2))
                         : std::nullopt;
  ItemBase* item = location ? CreateItemControl(p.engine, *location, false) : nullptr;
  if (item != nullptr)
    GE::ValueAppender::AppendControl(p.results, item);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void Debug::GetAllItem(const Parameters& p) {
  Item::ItemManager* manager = ItemManagerOf(p);
  if (manager == nullptr) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  GE::ValueAppender::AppendControl(p.results, new GetAllItemTentativeCreator(p.engine, *manager));
}

GetAllItemTentativeCreator::GetAllItemTentativeCreator(GE::LuaGameEngine engine, Item::ItemManager& manager)
    : engine_(engine) {
  items_.reserve(kReservedItems);
  std::vector<Item::ItemPackage*> packages;
  manager.CollectPackages(packages);
  for (const Item::ItemPackage* package : packages) {
    for (std::uint32_t slot = 0; slot < package->GetCapacity(); ++slot) {
      if (package->GetItem(slot) != nullptr)
        items_.push_back({&manager, package->GetId(), static_cast<std::int32_t>(slot)});
    }
  }
}

GE::ControlInstance* GetAllItemTentativeCreator::CreateElement(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) return nullptr;
  ItemBase* item = CreateItemControl(engine_, items_[static_cast<std::size_t>(i)], false);
  return item != nullptr ? engine_.GetImpl()->InstanceOf(item) : nullptr;
}

}  // namespace Application::Lua::Script::Client::Control
