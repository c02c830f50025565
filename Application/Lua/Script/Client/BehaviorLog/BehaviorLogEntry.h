#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::BehaviorLog {

// One line of the behaviour log while its source name and text are worked
// out; the logger's queue owns it.
struct BehaviorLogEntry {
  Yorb::Misc::Utf8String text;
  Yorb::Misc::Utf8String sourceName;
  // The text sheet the text comes from, reported on a time-out.
  Yorb::Misc::Utf8String sheetName;
  std::int32_t rowId = 0;
  // Calendar seconds at creation.
  std::uint32_t createdAt = 0;
  std::uint16_t category = 0;
  bool takeSource = false;
  // The message pool (written even when empty) against the log pool.
  bool message = false;
  bool ready = false;
  // Empty text, missing text owner, or cleared while waiting.
  bool suppressed = false;
  bool timeoutReported = false;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
