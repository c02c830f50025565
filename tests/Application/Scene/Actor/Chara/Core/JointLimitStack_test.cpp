#include "Application/Scene/Actor/Chara/Core/JointLimitStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Application::Scene::Actor::Chara::Core::IJointLimitTarget;
using Application::Scene::Actor::Chara::Core::JointLimitEntry;
using Application::Scene::Actor::Chara::Core::JointLimitItem;
using Application::Scene::Actor::Chara::Core::JointLimitStack;
using Strings = std::vector<std::string>;

// One group "sleeve" with joint "arm" and sub-joint "cuff"; records what is
// set ("set arm a b c d" in whole degrees, "sub cuff G.x ... weight") and cleared.
class TargetDouble : public IJointLimitTarget {
 public:
  Strings calls;
  std::int32_t FindGroup(const char* name) override { return std::string(name) == "sleeve" ? 0 : -1; }
  std::int32_t FindJoint(std::int32_t, const char* name) override {
    return std::string(name) == "arm" ? 3 : -1;
  }
  void SetJointLimits(std::int32_t, std::int32_t, const float (&d)[4]) override {
    char text[96];
    std::snprintf(text, sizeof text, "set arm %.0f %.0f %.0f %.0f", d[0], d[1], d[2], d[3]);
    calls.emplace_back(text);
  }
  void ClearJointLimits(std::int32_t, std::int32_t) override { calls.emplace_back("clear arm"); }
  std::int32_t FindSubJoint(std::int32_t, const char* name) override {
    return std::string(name) == "cuff" ? 1 : -1;
  }
  void SetSubJoint(std::int32_t, std::int32_t, const Vector (&v)[8], float weight) override {
    std::string text = "sub cuff";
    for (const Vector& x : v) text += " " + std::to_string(static_cast<int>(x.x));
    char w[16];
    std::snprintf(w, sizeof w, " %.4f", weight);
    calls.push_back(text + w);
  }
  void ClearSubJoint(std::int32_t, std::int32_t) override { calls.emplace_back("clear cuff"); }
};

constexpr float kDegree = 3.14159265358979f / 180.0f;

JointLimitEntry Entry(std::uint32_t key, float base, const char* joint = "arm") {
  JointLimitEntry e;
  e.key = key;
  e.group = "sleeve";
  e.joint = joint;
  e.limits[0] = base * kDegree;
  e.limits[1] = (base + 1) * kDegree;
  e.limits[2] = (base + 2) * kDegree;
  e.limits[3] = (base + 3) * kDegree;
  e.offsets[0] = 10 * kDegree;
  e.offsets[1] = 20 * kDegree;
  return e;
}

class JointLimitStackTest : public ::testing::Test {
 protected:
  void SetUp() override { stack_.SetTarget(&target_); }
  Strings Take() {
    Strings out;
    out.swap(target_.calls);
    return out;
  }
  TargetDouble target_;
  JointLimitStack stack_{nullptr};
};

TEST_F(JointLimitStackTest, LimitsAreDegreesWithOffsetsInTheirOrderAndSubJointsGetGDHECFAB) {
  JointLimitEntry e = Entry(1, 30);
  JointLimitItem item;
  item.name = "cuff";
  for (int i = 0; i < 8; ++i) item.values[i].x = static_cast<float>(i);  // A=0 ... H=7
  e.items.push_back(item);
  e.items.push_back(JointLimitItem{"", {}});
  e.items.push_back(JointLimitItem{"unknown", {}});
  stack_.PushSet(e, true);
  EXPECT_EQ(Take(), (Strings{"set arm 40 41 53 52", "sub cuff 6 3 7 4 2 5 0 1 0.3333"}));
}

TEST_F(JointLimitStackTest, ForegroundRevertsTheBackgroundAndRemovingItBringsItBack) {
  stack_.PushSet(Entry(1, 30), true);
  stack_.PushSet(Entry(2, 60), false);
  EXPECT_EQ(Take(), (Strings{"set arm 40 41 53 52", "clear arm", "set arm 70 71 83 82"}));
  stack_.RemoveSet(2);
  EXPECT_EQ(stack_.GetCurrentKey(), 1u);
  EXPECT_EQ(Take(), (Strings{"clear arm", "set arm 40 41 53 52"}));
  stack_.RemoveSet(1);
  EXPECT_EQ(stack_.GetCurrentKey(), 0u);
  EXPECT_EQ(Take(), (Strings{"clear arm"}));
}

TEST_F(JointLimitStackTest, EdgeCases) {
  struct Case {
    const char* name;
    void (*script)(JointLimitStack&);
    Strings expected;
    std::size_t entries;
  };
  const Case cases[] = {
      {"key 0 is refused", [](JointLimitStack& s) { s.PushSet(Entry(0, 30), true); }, {}, 0},
      {"an update of a key that is not current applies once",
       [](JointLimitStack& s) {
         s.PushSet(Entry(1, 30), true);
         s.UpdateSet(Entry(5, 0));
       },
       {"set arm 40 41 53 52", "set arm 10 11 23 22", "clear arm", "set arm 40 41 53 52"},
       1},
      {"names the model lacks stay queued and change nothing",
       [](JointLimitStack& s) { s.PushSet(Entry(3, 30, "leg"), false); },
       {},
       1},
      {"clear set reverts and empties the items but keeps the entry",
       [](JointLimitStack& s) {
         s.PushSet(Entry(1, 30), true);
         s.ClearSet(1);
       },
       {"set arm 40 41 53 52", "clear arm"},
       1},
  };
  for (const Case& c : cases) {
    stack_.Reset();
    target_.calls.clear();
    c.script(stack_);
    EXPECT_EQ(Take(), c.expected) << c.name;
    EXPECT_EQ(stack_.GetEntryCount(), c.entries) << c.name;
  }
}

}  // namespace
