#pragma once

#include <cstdint>

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::BehaviorLog {

// One line of the behaviour log while its source name and text are worked
// out; the logger's queue owns it, beside its line state.
struct BehaviorLogEntry {
  // The source the text is asked with; its name is the line's source when
  // `takeSource`.
  Name::DisplayNameRecord source;
  std::int32_t rowId = 0;
  // The text sheet the text comes from, reported on a time-out: its place
  // among the logger's sheet names (0, the empty name, until it is known).
  std::uint32_t sheet = 0;
  // Calendar seconds at creation.
  std::uint32_t createdAt = 0;
  std::uint16_t category = 0;
  bool takeSource = false;
  // The message pool (written even when empty) against the log pool.
  bool message = false;
};

// What a line's text arrival changes, kept apart from the entry in a small
// record: texts arrive in any order, and touching only this and the text
// arena keeps the large entries out of the way until they are written.
struct BehaviorLogLineState {
  // The text in the logger's text arena (null while none).
  const char* text = nullptr;
  std::uint32_t length = 0;
  bool ready = false;
  // Empty text, missing text owner, time-out, or cleared while waiting.
  bool suppressed = false;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
