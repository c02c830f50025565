#include "Application/Lua/Script/Client/Control/WorldMaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Control::WorldMaster_test {

namespace GE = Component::Lua::GameEngine;

class WorldMasterTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto services = std::make_shared<WorldMaster::Services>();
    services->keepWordRow = [this](const Yorb::Misc::Utf8String& sheet, std::int32_t row, bool keep) {
      words.push_back(std::string(keep ? "keep " : "release ") + sheet.GetBuffer() + " " +
                      std::to_string(row));
    };
    control = new WorldMaster(services);
    engine.AddGlobalControl(Yorb::Misc::Utf8String("world"), control);
    engine.SetControlActive(control, true);
  }
  WorldMaster* control = nullptr;
  std::vector<std::string> words;
};

TEST_F(WorldMasterTest, TellsTheWorldClockOfAScriptsTime) {
  ASSERT_TRUE(
      Run("m, d, h, mi = world:_getBelquoraTime(-1)\n"
          "hour = world:_getBelquoraHour(4199)\nday = world:_getBelquoraDay(4200)\n"
          "moon = world:_getBelquoraMoon(134399)\n"));
  EXPECT_EQ(Number("m"), 1);
  EXPECT_EQ(Number("d"), 20);
  EXPECT_EQ(Number("h"), 6);
  EXPECT_EQ(Number("mi"), 15);
  EXPECT_EQ(Number("hour"), 23);
  EXPECT_EQ(Number("day"), 2);
  EXPECT_EQ(Number("moon"), 8);
}

TEST_F(WorldMasterTest, WithoutTheClientsCoreItAnswersNothingAndKeepsTime) {
  engine.Update();
  ASSERT_TRUE(
      Run("t = world:_getServerTime()\nplayer = tostring(world:_getMyPlayer())\n"
          "cut = tostring(world:_getPendingCutSceneActor())\nworld:_printLog('quiet')\n"));
  EXPECT_EQ(Number("t"), 0);
  EXPECT_EQ(Text("player"), "nil");
  EXPECT_EQ(Text("cut"), "nil");
  EXPECT_TRUE(errors->runtime.empty());
}

TEST_F(WorldMasterTest, KeepsAndReleasesWordRows) {
  ASSERT_TRUE(Run("world:_loadWord('command', 5)\nworld:_unloadWord('itemName', 7)\n"));
  EXPECT_EQ(words, (std::vector<std::string>{"keep xtx/command 5", "release xtx/itemName 7"}));
}

}  // namespace Application::Lua::Script::Client::Control::WorldMaster_test
