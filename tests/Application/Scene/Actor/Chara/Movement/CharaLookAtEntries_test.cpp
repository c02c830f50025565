#include "Application/Scene/Actor/Chara/Movement/CharaLookAtEntries.h"

#include "Application/Scene/Actor/Chara/Core/CharaLookAtController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Application::Scene::Actor::Chara::Movement::CharaLookAtEntries;
using Application::Scene::Actor::Chara::Movement::ILookAtJoints;
using Application::Scene::Actor::Chara::Movement::LookAtEntry;
using Application::Scene::Actor::Chara::Movement::LookAtRequest;
using Strings = std::vector<std::string>;

class JointsDouble : public ILookAtJoints {
 public:
  Strings calls;
  std::int32_t FindLookAt(const char* name) override {
    const std::string n = name;
    return n == "k0" ? 10 : n == "s0" ? 11 : n == "t0" ? 12 : -1;
  }
  void FadeIn(std::int32_t j) override { calls.push_back("in " + std::to_string(j)); }
  void FadeOut(std::int32_t j) override { calls.push_back("out " + std::to_string(j)); }
  void SetTarget(std::int32_t j, const Vector& p) override {
    calls.push_back("target " + std::to_string(j) + " " + std::to_string(static_cast<int>(p.x)));
  }
  void SetBlendTime(std::int32_t j, float b) override {
    calls.push_back("blend " + std::to_string(j) + " " + std::to_string(static_cast<int>(b * 10)));
  }
};

LookAtRequest Point(float x, std::int16_t priority = 100, std::int16_t decay = 0, std::int16_t delay = 0) {
  LookAtRequest r;
  r.point = {x, 0, 0, 1};
  r.priority = priority;
  r.decay = decay;
  r.delay = delay;
  return r;
}

bool PointTarget(const LookAtEntry& e, YORB::Ulka::Engine::Math::Vector& out) {
  out = e.point;
  return true;
}

TEST(CharaLookAtEntries, ALayerOneRequestWinsAfterItsDelayUntilItsPriorityHasDecayed) {
  CharaLookAtEntries entries;
  entries.Request(1, 0, Point(5, 100, 10, 5));
  std::vector<int> winning;
  for (int frame = 1; frame <= 20; ++frame) {
    entries.Update(PointTarget, nullptr);
    if (entries.Get(1, 0).Has(LookAtEntry::kWins)) winning.push_back(frame);
  }
  EXPECT_EQ(winning, (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(entries.GetPriority(1, 0), 0);
}

TEST(CharaLookAtEntries, TiesGoToTheStandingLayer) {
  CharaLookAtEntries entries;
  entries.Request(0, 1, Point(1));
  entries.Request(1, 1, Point(2, 100));
  for (int i = 0; i < 3; ++i) entries.Update(PointTarget, nullptr);
  EXPECT_TRUE(entries.Get(0, 1).Has(LookAtEntry::kWins));
  EXPECT_FALSE(entries.Get(1, 1).Has(LookAtEntry::kWins));
  entries.Request(1, 1, Point(2, 101));
  entries.Update(PointTarget, nullptr);
  EXPECT_TRUE(entries.Get(1, 1).Has(LookAtEntry::kWins));
}

TEST(CharaLookAtEntries, TheStateMachineFadesInFollowsAndFadesOutOnHold) {
  JointsDouble joints;
  CharaLookAtEntries entries;
  entries.Setup(&joints);
  EXPECT_EQ(joints.calls, (Strings{"out 10", "blend 10 0", "out 11", "blend 11 0", "out 12", "blend 12 0"}));
  joints.calls.clear();
  LookAtRequest r = Point(7);
  r.blend = 0.0f;  // instant: three settle steps
  entries.Request(0, 0, r);
  int settle = 0;
  auto settleSteps = [&settle](std::int32_t n) { settle += n; };
  entries.Update(PointTarget, settleSteps);  // state 1 -> 2
  entries.Update(PointTarget, settleSteps);  // 2: target, fade in -> 3
  EXPECT_EQ(joints.calls, (Strings{"target 10 7", "in 10", "blend 10 0"}));
  EXPECT_EQ(settle, 3);
  joints.calls.clear();
  entries.Update(PointTarget, settleSteps);  // changed bit: once more
  entries.Update(PointTarget, settleSteps);  // nothing new
  EXPECT_EQ(joints.calls, (Strings{"target 10 7", "blend 10 0"}));
  joints.calls.clear();
  entries.SetHold(0, true);
  entries.Update(PointTarget, settleSteps);  // 3 -> 0
  entries.Update(PointTarget, settleSteps);  // 0: fade out -> 1
  EXPECT_EQ(joints.calls, (Strings{"out 10", "blend 10 0"}));
  entries.Request(0, 0, Point(9));
  EXPECT_FALSE(entries.Get(0, 0).Has(LookAtEntry::kHold)) << "a new request looks again";
  EXPECT_EQ(settle, 3);
}

TEST(CharaLookAtEntries, JointsAboveTwoAndCharacterRequestsWithoutAnIdAreIgnoredOrInvalid) {
  CharaLookAtEntries entries;
  entries.Request(0, 3, Point(1));
  entries.Request(2, 0, Point(1));
  EXPECT_EQ(entries.GetPriority(0, 3), -1);
  EXPECT_EQ(entries.GetPriority(0, 0), 0);
  LookAtRequest who;
  who.kind = LookAtEntry::kCharacter;
  entries.Request(0, 2, who);
  EXPECT_FALSE(entries.Get(0, 2).Has(LookAtEntry::kValid));
  who.target = 0x10000001;
  entries.Request(0, 2, who);
  EXPECT_TRUE(entries.Get(0, 2).Has(LookAtEntry::kValid));
}

}  // namespace

namespace {

TEST(CharaLookAtController, RequestsReachTheEntriesAndTheAttentionPriorityDecays) {
  using Application::Scene::Actor::Chara::Core::CharaLookAtController;
  CharaLookAtController lookAt(nullptr);
  JointsDouble joints;
  lookAt.SetJoints(&joints);
  lookAt.LookAtCharacter(0, true, 100, 10, 0, 0x10000002u, nullptr, false, 1.0f, {0, 0, 0, 0});
  EXPECT_EQ(lookAt.GetPriority(0), 100);
  lookAt.Update();
  EXPECT_EQ(lookAt.GetPriority(0), 90);
  EXPECT_TRUE(lookAt.GetEntries().Get(1, 0).Has(LookAtEntry::kCharacter));
  EXPECT_EQ(lookAt.GetEntries().Get(1, 0).locator, "EID_LOOK_AT");
  joints.calls.clear();
  lookAt.LookAtPoint(1, true, {4, 0, 0, 1}, false, 0.5f);
  lookAt.Update();
  lookAt.Update();
  EXPECT_EQ(joints.calls, (Strings{"target 11 4", "in 11", "blend 11 5"}));
  lookAt.SetHold(1, true);
  EXPECT_TRUE(lookAt.GetEntries().Get(0, 1).Has(LookAtEntry::kHold));
}

}  // namespace
