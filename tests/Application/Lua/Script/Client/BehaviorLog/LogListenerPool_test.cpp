// The listener pool: slots come back through the free list without new
// chunks, each slot finds its own pool among several, and a pool whose
// logger is gone lives until its last slot is freed (run under the address
// sanitizer, which also sees a freed slot used).

#include "Application/Lua/Script/Client/BehaviorLog/LogListenerPool.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"

namespace Application::Lua::Script::Client::BehaviorLog::log_listener_pool_test {
namespace {

class NoServices : public LogTextServices {
 public:
  bool FindTextOwner(IndividualIndex, Text&) override { return false; }
  void RequestName(std::int32_t, std::unique_ptr<NameListener>) override {}
  void RequestCharacterName(Component::Lua::GameEngine::LuaControlBase*,
                            std::unique_ptr<NameListener>) override {}
  void RequestString(const DisplayNameRecord&, const Text&, IndividualIndex, std::int32_t,
                     const TextRequestArguments&, std::unique_ptr<StringListener>) override {}
};
class NoOutput : public LogOutput {
 public:
  void Write(std::uint16_t, const Text&, const Text&, bool) override {}
};
class NoReports : public LogTimeoutReporter {
 public:
  void ReportTextMacroTimeout(const Text&, std::int32_t) override {}
};

TEST(LogListenerPool, SlotsAreReusedAndFindTheirOwnPoolWhileAnySlotLives) {
  NoServices services;
  NoOutput output;
  NoReports reports;
  BehaviorLogger firstLogger(services, output, reports, [] { return 0u; });
  BehaviorLogger secondLogger(services, output, reports, [] { return 0u; });
  LogListenerPool* first = LogListenerPool::Create(firstLogger);
  LogListenerPool* second = LogListenerPool::Create(secondLogger);

  // More slots than one chunk holds, from two pools in turn.
  constexpr std::size_t kSlots = 2 * LogListenerPool::kChunkBytes / LogListenerPool::kSlotBytes;
  std::vector<void*> slots;
  for (std::size_t i = 0; i < kSlots; ++i) slots.push_back((i % 2 == 0 ? first : second)->Allocate(8));
  EXPECT_EQ(slots.size(), std::set<void*>(slots.begin(), slots.end()).size()) << "no slot handed out twice";
  for (std::size_t i = 0; i < kSlots; ++i) {
    ASSERT_EQ(i % 2 == 0 ? first : second, &LogListenerPool::Of(slots[i])) << i;
    EXPECT_EQ(i % 2 == 0 ? &firstLogger : &secondLogger, LogListenerPool::Of(slots[i]).GetLogger());
  }
  const std::size_t chunks = first->GetChunkCount();
  for (std::size_t i = 0; i < kSlots; i += 2) LogListenerPool::Free(slots[i]);
  for (std::size_t i = 0; i < kSlots; i += 2) slots[i] = first->Allocate(8);
  EXPECT_EQ(chunks, first->GetChunkCount()) << "freed slots come back before new chunks";

  // The loggers go first: their pools forget them and stay for the slots.
  first->Detach();
  second->Detach();
  for (std::size_t i = 0; i < kSlots; ++i) {
    EXPECT_EQ(nullptr, LogListenerPool::Of(slots[i]).GetLogger());
    LogListenerPool::Free(slots[i]);  // the last one frees its pool
  }
}

}  // namespace
}  // namespace Application::Lua::Script::Client::BehaviorLog::log_listener_pool_test
