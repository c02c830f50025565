// The director control on the real engine: its own notice events found by
// name (the first of a name), "_breakNotice" reaching the local player's
// control that owns the calling thread, the group lookups answering nil.

#include "Application/Lua/Script/Client/Control/Director/DirectorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Event/PlayerEventRequests.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Application::Lua::Script::Client::Control::director_base_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

class PlayerDouble : public GE::engine_fixture::TestControl, public Event::PlayerEventRequests {
 public:
  void CallServerOnEvent(GE::LuaGameEngine, GE::CurrentThread, GE::IndividualIndex,
                         const std::shared_ptr<const Event::Base>&) override {}
  void DoServerOnEvent(GE::LuaGameEngine, GE::IndividualIndex,
                       const std::shared_ptr<const Event::Base>&) override {}
  void BreakEventThread(std::uint16_t thread, std::uint8_t kind) override {
    breaks.push_back({thread, kind});
  }
  std::vector<std::pair<std::uint16_t, std::uint8_t>> breaks;
};

class DirectorTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NE(nullptr, engine.DefineClass(new DirectorBase, Utf8String("DirectorBaseClass"), Utf8String()));
    director_ = dynamic_cast<DirectorBase*>(
        engine.CreateInstance(Utf8String("dir"), Utf8String("DirectorBaseClass"), 0xA0400001u));
    ASSERT_NE(nullptr, director_);
    engine.SetControlActive(director_, true);
    player_ = new PlayerDouble;
    engine.AddGlobalControl(Utf8String("player"), player_);
    engine.SetControlActive(player_, true);
  }
  PlayerDouble* player_ = nullptr;
  DirectorBase* director_ = nullptr;
};

TEST_F(DirectorTest, NoticeEventsAreTheDirectorsOwnAndTheFirstOfANameIsFound) {
  EXPECT_EQ(nullptr, director_->FindNoticeEvent(Utf8String("n")));
  director_->AddNoticeEvent(Utf8String("n"), 4, 0);
  director_->AddNoticeEvent(Utf8String("n"), 7, 1);
  director_->AddNoticeEvent(Utf8String("m"), 2, 1);
  ASSERT_NE(nullptr, director_->FindNoticeEvent(Utf8String("n")));
  EXPECT_TRUE(director_->FindNoticeEvent(Utf8String("n"))->IsBlocking());
  EXPECT_EQ(4, director_->FindNoticeEvent(Utf8String("n"))->GetPriority());
  EXPECT_FALSE(director_->FindNoticeEvent(Utf8String("m"))->IsBlocking());
  EXPECT_EQ(3u, director_->GetNoticeEventCount());
  const Event::NoticeEventSource& source = *director_;
  EXPECT_EQ(director_->FindNoticeEvent(Utf8String("m")), source.FindNoticeEvent(Utf8String("m")));
}

TEST_F(DirectorTest, BreakNoticeReachesThePlayerThatOwnsTheCallingThread) {
  ASSERT_TRUE(
      Run("function player:go() dir:_breakNotice() end "
          "probe = tostring(dir:_getGroupByDisplayName(1, 'x')) .. ',' .. "
          "tostring(dir:_getExtendedTemporaryGroupByDisplayName(1, 2))"));
  EXPECT_EQ("nil,nil", Text("probe"));
  GE::ThreadStartOptions options;
  options.threadId = 204;
  GE::LuaThreadHandle thread = engine.KickFunction(player_, options);
  GE::FunctionKickValueList values({}, {});
  thread.KickFunction(player_, Utf8String("go"), values);
  ASSERT_EQ(1u, player_->breaks.size());
  EXPECT_EQ(204, player_->breaks[0].first);
  EXPECT_EQ(Event::kNotice, player_->breaks[0].second);
  // Called on a thread the player does not own, it changes nothing.
  ASSERT_TRUE(Run("dir:_breakNotice() dir:_updateWork('a', 'b', nil, nil)"));
  EXPECT_EQ(1u, player_->breaks.size());
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::director_base_test
