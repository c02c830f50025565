#pragma once

#include <cstdint>

#include "Component/source/Lua/LuaThread.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client::Control {

// The timed wait of "_wait": resumes once the engine clock's milliseconds
// since the start reach the wait time. The difference is taken modulo 2^32,
// so a wrap of the 32-bit clock neither ends nor stretches a wait.
class WaitResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  WaitResumeChecker(Component::Lua::GameEngine::LuaGameEngine engine, std::uint64_t milliseconds);
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;

  // Whether a wait of that length that started at `start` is over at `now`.
  static bool IsOver(std::uint32_t start, std::uint32_t now, std::uint64_t milliseconds);

 private:
  std::uint64_t milliseconds_;
  std::uint32_t start_;
};

// "_loadTextDataPermanently": waits until the data-sheet module has the
// sheet, then names it in the destination.
class TextDataReadResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  TextDataReadResumeChecker(Component::Excel::ExcelModuleInterface* sheets,
                            const Yorb::Misc::Utf8String& name, Yorb::Misc::Utf8String& destination);
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  Yorb::Misc::Utf8String name_;
  Yorb::Misc::Utf8String& destination_;
};

}  // namespace Application::Lua::Script::Client::Control
