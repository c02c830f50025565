#include "Component/source/Tovi/Utility/AnimationSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Component/source/Tovi/Utility/StyleFileWriting.h"

namespace Tovi::Utility::animation_skin_test {

namespace UM = Tools::UiMarkup;
using Step = UM::AnimationStepMarkup;

// The tests' clock: milliseconds they set.
AnimationClockTime gNow = 0;
AnimationClockTime TestClock() {
  return gNow;
}

// Skins "a" and "b", then the animation skin "anim" with `steps`.
class AnimationSkinTest : public ::testing::Test {
 protected:
  void Load(const std::vector<Step>& steps) {
    UM::SkinFileMarkup markup;
    markup.AddImageSkin("a", "ui/a.png");
    markup.AddImageSkin("b", "ui/b.png");
    markup.AddAnimationSkin("anim", steps);
    const std::string text = MarkupText(markup.Root());
    file_ = std::make_unique<SkinResources>("anim.skin");
    file_->LoadFromText(text.data(), static_cast<std::uint32_t>(text.size()));
    a_ = file_->FindSkin("a");
    b_ = file_->FindSkin("b");
    anim_ = file_->FindSkin("anim");
    ASSERT_NE(anim_, nullptr);
  }
  // The skin shown at `now`.
  const Skin* At(AnimationClockTime now, AnimationSkinStates& states) {
    gNow = now;
    return UpdateAnimationSkin(states, *anim_, offset_);
  }
  const Skin* At(AnimationClockTime now) { return At(now, states_); }

  std::unique_ptr<SkinResources> file_;
  const Skin* a_ = nullptr;
  const Skin* b_ = nullptr;
  const Skin* anim_ = nullptr;
  AnimationSkinStates states_{&TestClock};
  float offset_[2] = {0.0f, 0.0f};
};

TEST_F(AnimationSkinTest, ShowsFollowEachOtherAndTheLastStays) {
  gNow = 1000;
  Load({Step::Show("a", 100), Step::Show("b", 100)});
  const struct {
    AnimationClockTime at;
    const char* shown;
  } cases[] = {{1000, "a"}, {1099, "a"}, {1150, "b"}, {1260, "b"}, {99999, "b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(At(c.at), file_->FindSkin(c.shown)) << c.at;
  }
}

TEST_F(AnimationSkinTest, ACountedGotoRepeatsItsBodyThenEnds) {
  Load({Step::Label("l"), Step::Show("a", 50), Step::Goto("l", 2), Step::Show("b", 50)});
  AnimationClockTime now = 0;
  EXPECT_EQ(At(now), a_);
  // Three periods of a, each handing over at the update that sees it end.
  for (int period = 0; period < 2; ++period) {
    now += 50;
    EXPECT_EQ(At(now), a_) << period;
  }
  now += 50;
  EXPECT_EQ(At(now), b_);
  now += 50;
  EXPECT_EQ(At(now), b_);  // the end of the list: b stays
  EXPECT_EQ(states_.Find(anim_->GetId())->position, 4u);
}

TEST_F(AnimationSkinTest, AnUncountedGotoLoopsForEverAndAZeroTimeNeverEnds) {
  Load({Step::Label("l"), Step::Show("a", 50), Step::Show("b", 50), Step::Goto("l", 0)});
  AnimationClockTime now = 0;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(At(now), i % 2 == 0 ? a_ : b_) << i;
    now += 50;
  }
  AnimationSkinStates other{&TestClock};
  Load({Step::Show("a", 0), Step::Show("b", 10)});
  EXPECT_EQ(At(0, other), a_);
  EXPECT_EQ(At(1000000, other), a_);
}

TEST_F(AnimationSkinTest, ScrollsMoveTheCurrentSkinFromZero) {
  Load({Step::Scroll(5.0f, 5.0f, 100), Step::Show("a", 10), Step::Scroll(20.0f, -10.0f, 1000),
        Step::Show("b", 0)});
  // A scroll before any show: nothing to draw.
  EXPECT_EQ(At(0), nullptr);
  EXPECT_EQ(At(100), a_);
  EXPECT_EQ(At(110), a_);  // the scroll starts here
  EXPECT_EQ(offset_[0], 0.0f);
  EXPECT_EQ(At(610), a_);
  EXPECT_EQ(offset_[0], 10.0f);
  EXPECT_EQ(offset_[1], -5.0f);
  EXPECT_EQ(At(1200), b_);
  EXPECT_EQ(offset_[0], 0.0f);
  EXPECT_EQ(offset_[1], 0.0f);
}

TEST_F(AnimationSkinTest, OwnersPlayIndependentlyAndEqualIdsShareAState) {
  Load({Step::Show("a", 100), Step::Show("b", 100)});
  AnimationSkinStates late{&TestClock};
  EXPECT_EQ(At(0), a_);
  EXPECT_EQ(At(150), b_);
  EXPECT_EQ(At(150, late), a_);  // started at its own first look
  // Another file's skin with the same id is the same entry of a table.
  const std::unique_ptr<SkinResources> first = std::move(file_);
  Load({Step::Show("b", 0)});
  ASSERT_EQ(anim_->GetId(), first->FindSkin("anim")->GetId());
  // Position 1 is past this list's end: the other file's b stays.
  EXPECT_EQ(At(160), first->FindSkin("b"));
  EXPECT_EQ(states_.GetCount(), 1u);
}

TEST_F(AnimationSkinTest, AClockThatGoesBackEndsTheRunningOperation) {
  Load({Step::Show("a", 100), Step::Show("b", 100)});
  // A reading just before a 32-bit wrap, then one just after it.
  EXPECT_EQ(At(0xFFFFFFF6u), a_);
  EXPECT_EQ(At(5), b_);  // the show of a is over
  EXPECT_EQ(At(50), b_);
}

TEST_F(AnimationSkinTest, LoopsWithoutTimedOperationsEndTheUpdate) {
  Load({Step::Label("l"), Step::Goto("l", 0)});
  EXPECT_EQ(At(0), nullptr);
  Load({Step::Show("a", 10), Step::Label("x"), Step::Label("y"), Step::Goto("x", 0)});
  AnimationSkinStates states{&TestClock};
  EXPECT_EQ(At(0, states), a_);
  EXPECT_EQ(At(20, states), a_);  // returns, with the last shown skin
}

}  // namespace Tovi::Utility::animation_skin_test
