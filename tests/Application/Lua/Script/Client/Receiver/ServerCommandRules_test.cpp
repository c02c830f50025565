#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Application::Lua::Script::Client::Receiver::server_command_rules_test {

using Tokens = std::vector<std::string>;

TEST(ServerCommandRulesTest, DebugCommandTokens) {
  struct Case {
    const char* name;
    const char* text;
    Tokens tokens;
  };
  const std::vector<Case> cases = {
      {"two leading characters, a space, three tokens", "//  <me> 5 <t>", {"<me>", "5", "<t>"}},
      {"tabs and line feeds before the first token", "##\t\n go", {"go"}},
      {"runs of spaces make no empty tokens", "..a  b   c ", {"a", "b", "c"}},
      {"only the prefix", "ab", {}},
      {"shorter than the prefix", "a", {}},
      {"only blanks after the prefix", "ab \t\n", {}},
      {"a tab inside a token is kept", "abx\ty z", {"x\ty", "z"}},
      {"a two-byte character counts as one of the two",
       "\xC3\xA9"
       "b cmd",
       {"cmd"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DebugCommandTokens(Yorb::Misc::Utf8String(c.text)), c.tokens) << c.name;
}

TEST(ServerCommandRulesTest, TargetTimeImmediateOrTimer) {
  const std::uint64_t now = 1'000'000;
  struct Case {
    const char* name;
    std::int64_t aheadMs;
    bool immediate;
    float lateness;
    std::uint64_t interval;
  };
  const std::vector<Case> cases = {
      {"20 ms ahead: at once, not late", 20, true, 0.0f, 0}, {"32 ms ahead: at once", 32, true, 0.0f, 0},
      {"33 ms ahead: a timer", 33, false, 0.0f, 33},         {"500 ms late", -500, true, 0.5f, 0},
      {"5 s ahead: a timer", 5000, false, 0.0f, 5000},       {"exactly now", 0, true, 0.0f, 0},
  };
  for (const Case& c : cases) {
    const std::uint64_t target = static_cast<std::uint64_t>(static_cast<std::int64_t>(now) + c.aheadMs);
    const TargetTimeDecision d = DecideTargetTime(static_cast<std::uint32_t>(target / 1000),
                                                  static_cast<std::uint32_t>(target % 1000), now);
    EXPECT_EQ(d.immediate, c.immediate) << c.name;
    EXPECT_FLOAT_EQ(d.lateness, c.lateness) << c.name;
    EXPECT_EQ(d.intervalMs, c.interval) << c.name;
  }
}

TEST(ServerCommandRulesTest, EndReasonsByEventKind) {
  using H = EndReasonHandler;
  struct Case {
    std::uint8_t reason;
    std::uint8_t kind;
    H handler;
  };
  const std::vector<Case> cases = {
      {0, 0, H::kEventEnded},
      {1, 5, H::kEventCancelled},
      {4, 1, H::kEventCancelRequested},
      {5, 2, H::kEventAborted},
      {2, 52, H::kPendingEventAccepted},
      {3, 55, H::kPendingEventRefused},
      {2, 2, H::kNone},
      {3, 0, H::kNone},
      {0, 52, H::kNone},
      {2, 56, H::kNone},
      {0, 6, H::kNone},
      {6, 0, H::kNone},
      {2, 49, H::kNone},
      {5, 50, H::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandlerOfEndReason(c.reason, c.kind), c.handler) << int(c.reason) << " " << int(c.kind);
}

TEST(ServerCommandRulesTest, StatusActorSerials) {
  EXPECT_EQ(StatusActorSerial(1), 200001u);
  EXPECT_EQ(StatusActorSerial(32768), 232768u);
  EXPECT_EQ(StatusActorSerial(32769), 250001u);
  EXPECT_EQ(StatusActorSerial(65535), 282767u);
}

}  // namespace Application::Lua::Script::Client::Receiver::server_command_rules_test
