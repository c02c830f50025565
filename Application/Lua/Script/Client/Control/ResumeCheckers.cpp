#include "Application/Lua/Script/Client/Control/ResumeCheckers.h"

#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {
constexpr std::int32_t kResume = 0;
constexpr std::int32_t kKeepWaiting = 1;

std::uint32_t MillisecondsOf(GE::LuaGameEngine engine) {
  return engine.IsValid() ? engine.GetImpl()->GetClock().Milliseconds() : 0;
}
}  // namespace

WaitResumeChecker::WaitResumeChecker(GE::LuaGameEngine engine, std::uint64_t milliseconds)
    : milliseconds_(milliseconds), start_(MillisecondsOf(engine)) {}

bool WaitResumeChecker::IsOver(std::uint32_t start, std::uint32_t now, std::uint64_t milliseconds) {
  // Taken modulo 2^32: the clock's wrap is one more millisecond.
  const std::uint32_t elapsed = now - start;
  return std::uint64_t{elapsed} >= milliseconds;
}

void WaitResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine engine, GE::LuaThreadRef) {
  status = IsOver(start_, MillisecondsOf(engine), milliseconds_) ? kResume : kKeepWaiting;
}

TextDataReadResumeChecker::TextDataReadResumeChecker(Component::Excel::ExcelModuleInterface* sheets,
                                                     const Yorb::Misc::Utf8String& name,
                                                     Yorb::Misc::Utf8String& destination)
    : sheets_(sheets), name_(name), destination_(destination) {}

void TextDataReadResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine, GE::LuaThreadRef) {
  if (sheets_ != nullptr && sheets_->GetSheet(name_) != nullptr) {
    destination_ = name_;
    status = kResume;
    return;
  }
  status = kKeepWaiting;
}

}  // namespace Application::Lua::Script::Client::Control
