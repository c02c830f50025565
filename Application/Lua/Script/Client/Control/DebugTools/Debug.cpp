#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"

#include <string>

#include "Application/Lua/Script/Client/BehaviorLog/LogServices.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/DebugTools/ClipboardText.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"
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
  GE::AddMethod<Debug>(context, "_printLog", &Debug::PrintLog, {text}, {});
  GE::AddMethod<Debug>(context, "_printWarning", &Debug::PrintLog, {text}, {});
  GE::AddMethod<Debug>(context, "_getClassName", &Debug::GetClassName, {control}, {text});
  GE::AddMethod<Debug>(context, "_getInstanceName", &Debug::GetInstanceName, {control}, {text});
  GE::AddMethod<Debug>(context, "_getAllCharacter", &Debug::GetAllCharacter, {text},
                       {Type(GE::ParameterIndex::ControlArray)});
  GE::AddMethod<Debug>(context, "_getLowResolutionTime", &Debug::GetLowResolutionTime, {}, {real});
  GE::AddMethod<Debug>(context, "_getTimeCost", &Debug::GetTimeCost, {text, text}, {real, integer});
  GE::AddMethod<Debug>(context, "_copyClipboard", &Debug::CopyClipboard, {text}, {});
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

}  // namespace Application::Lua::Script::Client::Control
