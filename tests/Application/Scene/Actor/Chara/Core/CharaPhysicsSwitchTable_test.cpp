#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"

#include <gtest/gtest.h>

#include "CharaTestHarness.h"
#include "PhysicsInstanceDouble.h"
#include "tests/support/FrameUnitSteps.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;
namespace CharaControllerTest = Application::Scene::Actor::Chara::CharaControllerTest;

namespace {

using Application::Scene::Actor::Chara::Core::CharaPhysicsSwitchTable;
using Application::Scene::Actor::Chara::Core::ICharaPhysicsSource;
using Application::Scene::Actor::Chara::Core::PhysicsSwitchRequest;
using CharaControllerTest::PhysicsInstanceDouble;
using Strings = std::vector<std::string>;

class Source : public ICharaPhysicsSource {
 public:
  PhysicsInstanceDouble* instance = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() override {
    return instance;
  }
};

PhysicsSwitchRequest Req(std::uint32_t key, const char* element, bool on) {
  PhysicsSwitchRequest r;
  r.key = key;
  r.items.push_back({element, 150000, static_cast<std::uint8_t>(on ? 1 : 0)});
  return r;
}

class PhysicsSwitchTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    physics_.entries = {"hair", "cloth", "sleeve"};
    source_.instance = &physics_;
    table_.SetPhysicsSource(&source_);
  }
  Strings Run(int updates) {
    physics_.fades.clear();
    for (int i = 0; i < updates; ++i) table_.Update();
    return physics_.fades;
  }
  PhysicsInstanceDouble physics_;
  Source source_;
  CharaPhysicsSwitchTable table_{nullptr};
};

TEST_F(PhysicsSwitchTableTest, TheNewestRequestRulesAndHandOversDoNotRevert) {
  table_.Request(Req(1, "hair", true), true);
  EXPECT_EQ(Run(1), Strings{"in hair 0.500"});
  table_.Request(Req(2, "cloth", false), false);
  EXPECT_EQ(Run(5), Strings{"out cloth 0.500"}) << "the old request's off-set is discarded";
  // Removing the current key falls back to stack B's newest before stack A.
  table_.Request(Req(3, "sleeve", true), true);
  Run(1);
  table_.Remove(3);
  EXPECT_EQ(table_.GetCurrentKey(), 2u);
  EXPECT_EQ(Run(5), Strings{"out cloth 0.500"});
}

TEST_F(PhysicsSwitchTableTest, ReleasingTheCurrentKeyRevertsOnTheFourthUpdate) {
  table_.Request(Req(1, "hair", true), true);
  Run(1);
  table_.Release(7);
  EXPECT_FALSE(table_.HasPendingOff()) << "a key that is not current does nothing";
  table_.Release(1);
  EXPECT_EQ(Run(3), Strings{});
  EXPECT_EQ(Run(1), Strings{"out hair 0.500"}) << "inverted flag";
  EXPECT_EQ(table_.GetRequestCount(), 1u) << "the request stays";
}

TEST_F(PhysicsSwitchTableTest, EdgeCases) {
  struct Case {
    const char* name;
    void (*script)(CharaPhysicsSwitchTable&);
    Strings expected;
  };
  const Case cases[] = {
      {"key 0 is ignored", [](CharaPhysicsSwitchTable& t) { t.Request(Req(0, "hair", true), true); }, {}},
      {"off and on of one key together drop both",
       [](CharaPhysicsSwitchTable& t) {
         t.Request(Req(4, "hair", true), true);
         t.Replace(Req(4, "cloth", true));
       },
       {}},
      {"replace takes the new items",
       [](CharaPhysicsSwitchTable& t) {
         t.Request(Req(4, "hair", true), true);
         t.Update();
         t.Replace(Req(4, "cloth", true));
         t.Update();  // the replacement's off- and on-set share the key: both dropped
         t.Release(4);
       },
       {"in hair 0.500", "out cloth 0.500"}},
      {"unknown element changes nothing",
       [](CharaPhysicsSwitchTable& t) { t.Request(Req(5, "tail", true), true); },
       {}},
  };
  for (const Case& c : cases) {
    table_.Clear();
    physics_.fades.clear();
    c.script(table_);
    for (int i = 0; i < 6; ++i) table_.Update();
    EXPECT_EQ(physics_.fades, c.expected) << c.name;
  }
}

TEST_F(PhysicsSwitchTableTest, WithoutAPhysicsInstanceNothingIsAppliedAndTheSetsClear) {
  source_.instance = nullptr;
  table_.Request(Req(1, "hair", true), true);
  table_.Update();
  EXPECT_FALSE(table_.HasPendingOn());
  EXPECT_TRUE(physics_.fades.empty());
}

}  // namespace

namespace {

// The character's own table: its reset clears the requests, and the frame
// applies the pending switches through the physics source.
TEST(CharaPhysicsSwitchTable, TheCharactersTableIsClearedByItsResetAndStepsWithItsFrame) {
  CharaTest::Harness h;
  Source source;
  PhysicsInstanceDouble physics;
  physics.entries = {"hair"};
  source.instance = &physics;
  h.SetUp();  // a character without files completes its set-up at once
  auto& table = h.chara->GetPhysicsSwitches();
  table.SetPhysicsSource(&source);
  table.Request(Req(3, "hair", true), true);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(physics.fades, Strings{"in hair 0.500"});
  h.chara->ResetCharacter();
  EXPECT_EQ(table.GetRequestCount(), 0u);
}

}  // namespace
