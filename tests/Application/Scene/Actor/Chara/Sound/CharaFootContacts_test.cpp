#include "Application/Scene/Actor/Chara/Sound/CharaFootContacts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/FootLoopStack.h"

namespace {

using Application::Scene::Actor::Chara::Core::FootLoopEntry;
using Application::Scene::Actor::Chara::Core::FootLoopStack;
using Application::Scene::Actor::Chara::Sound::CharaFootContacts;
using Heights = std::array<float, CharaFootContacts::kFootCount>;
using Present = std::array<bool, CharaFootContacts::kFootCount>;

Present AllPresent() {
  Present p;
  p.fill(true);
  return p;
}

// Runs frames of (right foot height, left foot height); answers the foot
// that touched in each frame.
std::vector<int> Walk(CharaFootContacts& feet, const std::vector<std::pair<float, float>>& frames,
                      bool canTouch = true) {
  std::vector<int> touched;
  for (const auto& [r, l] : frames) {
    Heights h;
    h.fill(1.0f);
    h[0] = r;
    h[1] = l;
    feet.CountDown(1.0f);
    touched.push_back(feet.Detect(h, AllPresent(), canTouch));
  }
  return touched;
}

TEST(CharaFootContacts, AFootSoundsOnceBelowGroundAndAgainOnlyAfterRisingAndTheCoolDown) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> frames;
    std::vector<int> expected;
    bool canTouch;
  };
  const Case cases[] = {
      {"stays below: once", {{1, 1}, {-1, 1}, {-1, 1}, {-1, 1}}, {-1, 0, -1, -1}, true},
      {"rises within the cool-down: silent until it ends",
       {{1, 1}, {-1, 1}, {1, 1}, {-1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {-1, 1}},
       {-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, 0},
       true},
      {"both feet cross together: the first in order, the other next frame",
       {{1, 1}, {-1, -1}, {-1, -1}},
       {-1, 0, 1},
       true},
      {"starting below never sounds", {{-1, 1}, {-1, 1}}, {-1, -1}, true},
      {"hidden and not the player: no touch", {{1, 1}, {-1, 1}}, {-1, -1}, false},
  };
  for (const Case& c : cases) {
    CharaFootContacts feet;
    EXPECT_EQ(Walk(feet, c.frames, c.canTouch), c.expected) << c.name;
  }
}

TEST(CharaFootContacts, TheLeadFootFollowsTheFootThatMovesForward) {
  struct Step {
    float right, left;
    int lead, front;
  };
  const Step steps[] = {
      {0.3f, -0.1f, 1, 1},   // right grew: right leads, right ahead
      {0.3f, 0.2f, -1, 1},   // only the left grew: the left leads, the right is still ahead
      {0.1f, 0.4f, -1, -1},  // left grew, right fell
      {0.1f, 0.4f, -1, -1},  // nothing moved: copies "right ahead" (clear)
      {0.6f, 0.4f, 1, 1},
  };
  CharaFootContacts feet;
  int i = 0;
  for (const Step& s : steps) {
    feet.TrackLead(s.right, s.left);
    EXPECT_EQ(feet.GetLeadFoot(), s.lead) << i;
    EXPECT_EQ(feet.GetFrontFoot(), s.front) << i;
    ++i;
  }
}

TEST(FootLoopStack, AForegroundSetHidesTheBackgroundAndRemovingItBringsItBack) {
  std::vector<std::string> calls;
  FootLoopStack stack(
      [&](std::uint8_t sound, std::uint8_t foot) {
        calls.push_back("start " + std::to_string(sound) + "@" + std::to_string(foot));
      },
      [&](std::uint8_t sound) { calls.push_back("end " + std::to_string(sound)); });
  stack.PushSet(FootLoopEntry{1, {{10, 0}, {11, 1}}, false, 0}, true);
  stack.PushSet(FootLoopEntry{2, {{20, 8}}, false, 0}, false);
  stack.PushSet(FootLoopEntry{0, {{99, 0}}, false, 0}, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 10@0", "start 11@1", "end 10", "end 11", "start 20@8"}));
  calls.clear();
  stack.RemoveSet(2);
  EXPECT_EQ(stack.GetCurrentKey(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"end 20", "start 10@0", "start 11@1"}));
  calls.clear();
  stack.RemoveSet(7);  // not current: the current set plays on, not restarted
  EXPECT_TRUE(calls.empty());
  stack.ClearSet(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"end 10", "end 11"}));
}

}  // namespace
