#pragma once

// The client's running log of what happens around the player. Each log call
// appends an entry at once; the entry's source name and text are produced
// in the background, and entries are written strictly in creation order as
// soon as the head entry is finished.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogEntry.h"
#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogQueue.h"
#include "Application/Lua/Script/Client/BehaviorLog/LogTextArena.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::BehaviorLog {

class LogListenerPool;

using Text = Yorb::Misc::Utf8String;
using Component::Lua::GameEngine::IndividualIndex;
using Name::DisplayNameRecord;
using Name::TextRequestArguments;
using NameListener = Name::DisplayNameResolver::GetNameListenerInterface;
using StringListener = Name::TextModuleAdapter::GetStringListenerInterface;

// Where the logger gets names and texts: the display-name resolver and the
// text-module adapter, and the text owner's sheet.
class LogTextServices {
 public:
  virtual ~LogTextServices() = default;
  // False when no control has the index.
  virtual bool FindTextOwner(IndividualIndex owner, Text& sheetName) = 0;
  virtual void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) = 0;
  virtual void RequestCharacterName(Component::Lua::GameEngine::LuaControlBase* character,
                                    std::unique_ptr<NameListener> listener) = 0;
  virtual void RequestString(const DisplayNameRecord& source, const Text& sheet, IndividualIndex owner,
                             std::int32_t row, const TextRequestArguments& arguments,
                             std::unique_ptr<StringListener> listener) = 0;
};

// Where finished lines go (the filtered log output).
class LogOutput {
 public:
  virtual ~LogOutput() = default;
  virtual void Write(std::uint16_t category, const Text& source, const Text& text, bool message) = 0;
};

// Told once per entry whose text has not come within the time-out.
class LogTimeoutReporter {
 public:
  virtual ~LogTimeoutReporter() = default;
  virtual void ReportTextMacroTimeout(const Text& sheetName, std::int32_t rowId) = 0;
};

class BehaviorLogger {
 public:
  static constexpr std::uint32_t kTimeoutSeconds = 30;
  using Clock = std::function<std::uint32_t()>;

  // The services stay the caller's; `clock` gives calendar seconds (the
  // system clock when empty).
  BehaviorLogger(LogTextServices& services, LogOutput& output, LogTimeoutReporter& reporter,
                 Clock clock = {});
  BehaviorLogger(const BehaviorLogger&) = delete;
  BehaviorLogger& operator=(const BehaviorLogger&) = delete;
  // Queued entries are deleted unwritten; late names and texts find no entry.
  ~BehaviorLogger();

  void LogWithSourceText(const Text& source, std::uint16_t category, IndividualIndex owner, std::int32_t row,
                         const TextRequestArguments& arguments, bool message);
  void LogWithoutSource(std::uint16_t category, IndividualIndex owner, std::int32_t row,
                        const TextRequestArguments& arguments, bool message);
  void LogWithSourceCharacter(Component::Lua::GameEngine::LuaControlBase* character, std::uint16_t category,
                              IndividualIndex owner, std::int32_t row, const TextRequestArguments& arguments,
                              bool message);
  void LogCharacterRecord(Component::Lua::GameEngine::LuaControlBase* character, std::uint16_t category,
                          IndividualIndex owner, std::int32_t row, const TextRequestArguments& arguments);
  void LogWithSourceNameId(std::int32_t nameId, std::uint16_t category, IndividualIndex owner,
                           std::int32_t row, const TextRequestArguments& arguments, bool message);

  // Writes every finished entry at the head of the queue.
  void Update();
  // Every queued entry is suppressed, keeping queue order.
  void SuppressPending();

  std::size_t GetPendingCount() const { return queue_.Size(); }

 private:
  class SourceNameListener;
  class LogStringListener;
  // An entry by its creation number: the queue holds the entries by value,
  // the front one numbered `frontNumber_`; listeners hold the number and
  // reach the logger through the listener pool, which forgets it when it
  // goes, so a name or text that arrives after its entry was written, or
  // after the logger is gone, finds nothing.
  using EntryNumber = std::uint64_t;

  EntryNumber CreateEntry(std::int32_t row, std::uint16_t category, bool takeSource, bool message);
  bool IsQueued(EntryNumber number) const {
    return number >= frontNumber_ && number - frontNumber_ < queue_.Size();
  }
  BehaviorLogEntry& EntryOf(EntryNumber number) {
    return queue_[static_cast<std::size_t>(number - frontNumber_)];
  }
  BehaviorLogLineState& StateOf(EntryNumber number) {
    return queue_.StateAt(static_cast<std::size_t>(number - frontNumber_));
  }
  // The text has arrived for a queued or already written line.
  void FinishText(EntryNumber number, const Text& text);
  // Asks for the entry's text with the entry's source.
  void ResolveText(EntryNumber number, IndividualIndex owner, std::int32_t row,
                   const TextRequestArguments& arguments);
  // The place of the owner's sheet name, which is in `ownerSheet_`.
  std::uint32_t InternOwnerSheet();
  void LogResolvingName(EntryNumber number, IndividualIndex owner, std::int32_t row,
                        const TextRequestArguments& arguments,
                        const std::function<void(std::unique_ptr<NameListener>)>& request);
  bool IsEntryReady(const BehaviorLogEntry& entry, BehaviorLogLineState& state);
  // After a log call, which leaves an entry queued: `Update` if the head
  // may leave.
  void UpdateAfterLog();
  void WriteEntry(const BehaviorLogEntry& entry, const BehaviorLogLineState& state);

  LogTextServices& services_;
  LogOutput& output_;
  LogTimeoutReporter& reporter_;
  Clock clock_;
  // Owned with the listeners still out (see LogListenerPool).
  LogListenerPool* pool_;
  // The distinct sheet names entries came from, the empty name first: a
  // few text data sets, where a copy in every entry made the entries
  // larger and every line slower.
  std::deque<Text> sheets_;
  std::uint32_t lastSheet_ = 0;
  const Text* lastSheetName_;
  Text ownerSheet_;
  LogTextArena texts_;
  BehaviorLogQueue queue_;
  // The text being written, made from its piece of the arena.
  Text writing_;
  EntryNumber frontNumber_ = 0;
  bool updating_ = false;
  // The clock when the newest entry was made.
  std::uint32_t loggedAt_ = 0;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
