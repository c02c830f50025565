#include "Application/Lua/Script/Client/Control/WorldMaster.h"

#include "Application/Lua/Script/Client/Control/ScriptTypes.h"
#include "Application/Lua/Script/Client/Control/WorldClock.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

// A script's time reads as an unsigned 32-bit number: -1 is 4294967295.
std::uint32_t TimeArgument(const GE::ExecuteParameters& p) {
  return static_cast<std::uint32_t>(p.arguments.GetInteger(0));
}

}  // namespace

void WorldMaster::RegisterMethods(const Context& context) {
  const auto* integer = ScriptTypes::Of(GE::ParameterIndex::Integer);
  const auto* text = ScriptTypes::Of(GE::ParameterIndex::String);
  const auto* control = ScriptTypes::Of(GE::ParameterIndex::Control);
  GE::AddMethod<WorldMaster>(context, "_getMyPlayer", &WorldMaster::GetMyPlayer, {}, {control});
  GE::AddMethod<WorldMaster>(context, "_getServerTime", &WorldMaster::ScriptServerTime, {}, {integer});
  GE::AddMethod<WorldMaster>(context, "_getPendingCutSceneActor", &WorldMaster::GetPendingCutSceneActor, {},
                             {control});
  GE::AddMethod<WorldMaster>(context, "_printLog", &WorldMaster::PrintLog, {text}, {});
  GE::AddMethod<WorldMaster>(context, "_getBelquoraHour", &WorldMaster::GetBelquoraHour, {integer},
                             {integer});
  GE::AddMethod<WorldMaster>(context, "_getBelquoraDay", &WorldMaster::GetBelquoraDay, {integer}, {integer});
  GE::AddMethod<WorldMaster>(context, "_getBelquoraTime", &WorldMaster::GetBelquoraTime, {integer},
                             {integer, integer, integer, integer});
  GE::AddMethod<WorldMaster>(context, "_getBelquoraMoon", &WorldMaster::GetBelquoraMoon, {integer},
                             {integer});
  GE::AddMethod<WorldMaster>(context, "_loadWord", &WorldMaster::LoadWord, {text, integer}, {});
  GE::AddMethod<WorldMaster>(context, "_unloadWord", &WorldMaster::UnloadWord, {text, integer}, {});
}

void WorldMaster::OnRegistered(Engine engine, const IndividualIndex&) {
  engine.SetUpdateEnabled(this, true);
}

void WorldMaster::Update(Engine engine, const IndividualIndex&) {
  CoreWork* core = CoreOf(engine);
  serverTime_ = core ? static_cast<std::int32_t>(core->GetElementAccess().GetServerSeconds()) : 0;
}

void WorldMaster::GetMyPlayer(const Parameters& p) {
  CoreWork* core = CoreOf(p.engine);
  GE::ValueAppender::AppendControl(p.results, core ? core->GetPlayerControl() : nullptr);
}

void WorldMaster::ScriptServerTime(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, serverTime_);
}

void WorldMaster::GetPendingCutSceneActor(const Parameters& p) {
  GE::LuaControlBase* pending =
      services_ && services_->findPendingCutScene ? services_->findPendingCutScene(p.engine) : nullptr;
  GE::ValueAppender::AppendControl(p.results, pending);
}

void WorldMaster::PrintLog(const Parameters& p) {
  const Text& text = p.arguments.GetString(0);
  if (CoreWork* core = CoreOf(p.engine)) core->GetElementAccess().PrintLog(text);
}

void WorldMaster::GetBelquoraHour(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Hour(TimeArgument(p)));
}

void WorldMaster::GetBelquoraDay(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Day(TimeArgument(p)));
}

void WorldMaster::GetBelquoraTime(const Parameters& p) {
  const std::uint32_t t = TimeArgument(p);
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Month(t));
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Day(t));
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Hour(t));
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Minute(t));
}

void WorldMaster::GetBelquoraMoon(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, WorldClock::Moon(TimeArgument(p)));
}

void WorldMaster::KeepWordRow(const Parameters& p, bool keep) {
  Text sheet("xtx/");
  sheet += p.arguments.GetString(0);
  const auto row = static_cast<std::int32_t>(p.arguments.GetInteger(1));
  if (services_ && services_->keepWordRow) services_->keepWordRow(sheet, row, keep);
}

void WorldMaster::LoadWord(const Parameters& p) {
  KeepWordRow(p, true);
}

void WorldMaster::UnloadWord(const Parameters& p) {
  KeepWordRow(p, false);
}

}  // namespace Application::Lua::Script::Client::Control
