#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Context/WindPowerSetBuilder.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Vector;

// value(t) = offset + slope * t; a named scalar channel.
class LineCurve : public Animation::ICurve {
 public:
  LineCurve(const char* name, float offset, float slope) : name_(name), offset_(offset), slope_(slope) {}
  const char* GetName() const override { return name_.c_str(); }
  Animation::CurveValueType GetValueType() const override { return Animation::CurveValueType::kScalar; }
  float Evaluate(float frame) const override { return offset_ + slope_ * frame; }
  void EvaluateQuaternion(Animation::Quaternion*, float) const override {}
  void EvaluateFloat3(float* x, float* y, float* z, float frame) const override {
    *x = *y = *z = Evaluate(frame);
  }

 private:
  std::string name_;
  float offset_;
  float slope_;
};

long LiveSets() {
  return DwLiveBlocks(WindPowerSet::kCategory);
}

TEST(WindParameterTest, FreshWindAndDirectionSetters) {
  WindParameter wind(false);
  EXPECT_EQ(wind.GetPowerSetCount(), 0u);
  EXPECT_EQ(wind.GetPowerSet(0), nullptr);
  EXPECT_EQ(wind.GetName(), nullptr);
  EXPECT_EQ(wind.GetDirection().z, 1.0f);
  EXPECT_EQ(wind.GetDirection().w, 1.0f);
  wind.SetDirection(Vector{1, 2, 3, 4});
  EXPECT_EQ(wind.GetDirection().x, 1.0f);
  EXPECT_EQ(wind.GetDirection().z, 3.0f);
  EXPECT_EQ(wind.GetDirection().w, 0.0f);
  wind.SetDirectionUnlessLocked(true, Vector{9, 9, 9, 9});
  EXPECT_EQ(wind.GetDirection().x, 1.0f);
  wind.SetDirectionUnlessLocked(false, Vector{5, 0, 0, 1});
  EXPECT_EQ(wind.GetDirection().x, 5.0f);
  EXPECT_EQ(wind.GetDirectionOrDefault(true).z, 1.0f);
  EXPECT_EQ(wind.GetDirectionOrDefault(true).w, 0.0f);
  EXPECT_EQ(wind.GetDirectionOrDefault(false).x, 5.0f);
}

TEST(WindParameterTest, AssignSharesTheSetsAndOnlyTheOwnerDeletesThem) {
  const long before = LiveSets();
  {
    WindParameter owner(true);
    owner.ResizePowerSets(2);
    owner.SetPowerSet(0, new (WindPowerSet::kCategory) MultiCurvePowerSet("a", 10.0f), false);
    owner.SetPowerSet(1, new (WindPowerSet::kCategory) TimeOffsetPowerSet("b", 20.0f), false);
    owner.SetName("main_lght_sky");
    {
      WindParameter borrower(false);
      borrower.Assign(owner);
      EXPECT_EQ(borrower.GetPowerSet(1), owner.GetPowerSet(1));
      EXPECT_STREQ(borrower.GetName(), "main_lght_sky");
      EXPECT_FALSE(borrower.OwnsPowerSets());
      WindParameter copied(owner);
      EXPECT_FALSE(copied.OwnsPowerSets()) << "a copy never owns";
      EXPECT_EQ(copied.GetPowerSet(0), owner.GetPowerSet(0));
    }
    EXPECT_EQ(LiveSets(), before + 2) << "destroying non-owning winds left the sets alive";
  }
  EXPECT_EQ(LiveSets(), before) << "the owner deleted its sets";
}

TEST(WindParameterTest, SetPowerSetDeletesOnlyWhenAskedAndOwning) {
  const long before = LiveSets();
  WindPowerSet* first = new (WindPowerSet::kCategory) MultiCurvePowerSet("a", 10.0f);
  WindPowerSet* second = new (WindPowerSet::kCategory) MultiCurvePowerSet("b", 10.0f);
  {
    WindParameter borrower(false);
    borrower.ResizePowerSets(1);
    borrower.SetPowerSet(0, first, false);
    EXPECT_TRUE(borrower.SetPowerSet(0, second, true));
    EXPECT_EQ(LiveSets(), before + 2) << "a non-owning wind deletes nothing";
    EXPECT_FALSE(borrower.SetPowerSet(1, first, true)) << "index past the count";
    EXPECT_EQ(borrower.GetPowerSetCount(), 1u);
  }
  {
    WindParameter owner(true);
    owner.ResizePowerSets(1);
    owner.SetPowerSet(0, first, false);
    owner.SetPowerSet(0, second, false);
    EXPECT_EQ(LiveSets(), before + 2) << "deleteOld false keeps the old set";
    owner.SetPowerSet(0, first, true);
    EXPECT_EQ(LiveSets(), before + 1) << "the replaced set is gone";
    owner.ResizePowerSets(3);
    EXPECT_EQ(owner.GetPowerSet(2), nullptr);
    owner.ResizePowerSets(1);
  }
  EXPECT_EQ(LiveSets(), before);
}

TEST(WindParameterTest, AssignCopiesSurvivesTheLiveWindReplacingItsSets) {
  const long before = LiveSets();
  LineCurve power("wavingPowerR", 2.0f, 0.0f);
  WindParameter live(true);
  live.ResizePowerSets(1);
  WindPowerSet* original = new (WindPowerSet::kCategory) MultiCurvePowerSet("tree", 60.0f);
  original->SetCurve(0, &power);
  original->SetCurrentTime(12.0f);
  live.SetPowerSet(0, original, false);
  WindParameter saved(false);
  saved.AssignCopies(live);
  EXPECT_TRUE(saved.OwnsPowerSets());
  ASSERT_NE(saved.GetPowerSet(0), original);
  live.SetPowerSet(0, new (WindPowerSet::kCategory) TimeOffsetPowerSet("grass", 5.0f), true);
  const WindPowerSet* kept = saved.GetPowerSet(0);
  EXPECT_EQ(kept->GetKind(), WindPowerSet::kMultiCurveKind);
  EXPECT_STREQ(kept->GetNodeName(), "tree");
  EXPECT_EQ(kept->GetCurrentTime(), 12.0f);
  EXPECT_EQ(kept->GetPower(0), 2.0f);
  // Restoring gives the live wind copies it owns again.
  live.AssignCopies(saved);
  EXPECT_EQ(live.GetPowerSet(0)->GetKind(), WindPowerSet::kMultiCurveKind);
  EXPECT_EQ(LiveSets(), before + 2);
}

struct ClockCase {
  const char* name;
  float start;
  float loop;
  std::int64_t ticks;
  float expected;  // worked out by hand
};

class WindClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(WindClockTest, TicksBecomeFramesAndWrap) {
  const ClockCase& c = GetParam();
  WindPowerSet set("n", c.loop, WindPowerSet::kPlainKind);
  set.SetCurrentTime(c.start);
  set.Update(Common::FrameTicks(c.ticks));
  EXPECT_EQ(set.GetPreviousTime(), c.start);
  EXPECT_NEAR(set.GetCurrentTime(), c.expected, 2e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindClockTest,
    ::testing::Values(ClockCase{"OneSecondFromFiftyWraps", 50.0f, 60.0f, 300000, 19.97003f},
                      ClockCase{"ZeroTicksStay", 7.5f, 60.0f, 0, 7.5f},
                      ClockCase{"ExactlyTheLoopLengthIsNotWrapped", 0.0f, 29.970029830932617f, 300000,
                                29.97003f},
                      ClockCase{"NoLoopLengthNeverWraps", 100.0f, 0.0f, 600000, 159.94006f},
                      ClockCase{"NegativeLoopLengthNeverWraps", 0.0f, -5.0f, 300000, 29.97003f},
                      ClockCase{"SeveralLoopsInOneStep", 0.0f, 10.0f, 1500000, 9.850149f},
                      ClockCase{"TenThousandTenTicksAreOneFrame", 0.0f, 60.0f, 10010, 1.0f}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(WindPowerSetTest, ClassesSizeTheirSlotsAndIgnoreIndicesPastThem) {
  MultiCurvePowerSet multi("m", 10.0f);
  TimeOffsetPowerSet offset("o", 10.0f);
  EXPECT_EQ(multi.GetKind(), 1);
  EXPECT_EQ(offset.GetKind(), 2);
  EXPECT_EQ(multi.GetCurveCount(), 3u);
  EXPECT_EQ(multi.GetCurveKeyCount(), 3u);
  EXPECT_EQ(offset.GetCurveCount(), 5u);
  EXPECT_EQ(offset.GetCurveKeyCount(), 2u);
  EXPECT_EQ(offset.GetCurveKey(1).z, 1.0f);
  EXPECT_EQ(offset.GetCurveKey(1).w, 0.0f);
  EXPECT_EQ(multi.GetPower(0), 0.0f) << "empty slot";
  LineCurve curve("c", 1.0f, 1.0f);
  multi.SetCurve(3, &curve);
  EXPECT_EQ(multi.GetCurve(3), nullptr);
  EXPECT_EQ(multi.GetPower(3), 0.0f);
  multi.SetCurveKey(3, Vector{1, 1, 1, 1});
  EXPECT_EQ(multi.GetCurveKey(3).x, 0.0f);
  WindPowerSet plain("p", 1.0f, 0);
  EXPECT_EQ(plain.GetCurveCount(), 0u);
}

TEST(WindPowerSetTest, AssignmentKeepsKindAndNodeName) {
  LineCurve curve("c", 1.0f, 0.5f);
  MultiCurvePowerSet a("a", 10.0f);
  a.SetCurve(1, &curve);
  a.SetCurrentTime(4.0f);
  TimeOffsetPowerSet b("b", 3.0f);
  static_cast<WindPowerSet&>(b) = a;
  EXPECT_EQ(b.GetKind(), 2);
  EXPECT_STREQ(b.GetNodeName(), "b");
  EXPECT_EQ(b.GetLoopLength(), 10.0f);
  EXPECT_EQ(b.GetCurveCount(), 3u);
  EXPECT_EQ(b.GetPower(1), 3.0f);
  const MultiCurvePowerSet c(a);
  EXPECT_STREQ(c.GetNodeName(), "a");
  EXPECT_EQ(c.GetKind(), 1);
}

// A wind motion of four nodes: a multi-curve tree, a time-offset grass, a
// rock with direction curves only, and a bush whose first power curve is a
// multi-curve one although a time-offset one follows.
struct WindMotion : ::testing::Test {
  void SetUp() override {
    container.SetHeaderValue(40.0f);
    container.AddNode(
        0, "tree", "",
        {new LineCurve("tree|wavingPowerR", 0.0f, 1.0f), new LineCurve("tree|wavingPowerG", 1.0f, 0.0f),
         new LineCurve("wavingPowerB", 2.0f, 0.0f), new LineCurve("wavingPowerQ", 9.0f, 0.0f),
         new LineCurve("wavingDirRX", 3.0f, 5.0f), new LineCurve("wavingDirRZ", 4.0f, 5.0f),
         new LineCurve("wavingDirGY", -2.0f, 0.0f), new LineCurve("wavingDirB", 0.0f, 0.0f)});
    container.AddNode(0, "rock", "",
                      {new LineCurve("wavingDirRX", 1.0f, 0.0f), new LineCurve("tx", 1.0f, 0.0f)});
    container.AddNode(1, "grass", "",
                      {new LineCurve("wavingDirMY", 1.0f, 0.0f), new LineCurve("wavingPower0", 0.5f, 0.0f),
                       new LineCurve("wavingPower3", 0.25f, 0.0f), new LineCurve("wavingPowerS", 7.0f, 0.0f),
                       new LineCurve("wavingDirSX", -1.0f, 0.0f), new LineCurve("wavingDirR", 1.0f, 0.0f)});
    container.AddNode(1, "bush", "",
                      {new LineCurve("wavingPower0", 0.5f, 0.0f), new LineCurve("wavingPowerR", 0.5f, 0.0f)});
  }
  void TearDown() override {
    for (WindPowerSet* set : sets) delete set;
  }
  Animation::DynamicMotionCurveContainer container;
  std::vector<WindPowerSet*> sets;
};

TEST_F(WindMotion, EveryNodeWithPowerCurvesBecomesASetOfItsKind) {
  sets = WindPowerSetBuilder::CreateAll(container);
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_STREQ(sets[0]->GetNodeName(), "tree");
  EXPECT_STREQ(sets[1]->GetNodeName(), "grass");
  EXPECT_STREQ(sets[2]->GetNodeName(), "bush");
  EXPECT_EQ(sets[0]->GetKind(), WindPowerSet::kMultiCurveKind);
  EXPECT_EQ(sets[1]->GetKind(), WindPowerSet::kTimeOffsetKind);
  EXPECT_EQ(sets[2]->GetKind(), WindPowerSet::kTimeOffsetKind) << "the first deciding curve wins";
  EXPECT_EQ(sets[0]->GetLoopLength(), 40.0f);

  const WindPowerSet& tree = *sets[0];
  EXPECT_STREQ(tree.GetCurve(0)->GetName(), "tree|wavingPowerR");
  EXPECT_STREQ(tree.GetCurve(1)->GetName(), "tree|wavingPowerG");
  EXPECT_STREQ(tree.GetCurve(2)->GetName(), "wavingPowerB");
  // Key R: x := 3 -> (3, 0, 1) normalised, then z := 4 -> (3/sqrt10, 0, 4) normalised.
  const float x1 = 3.0f / std::sqrt(10.0f);
  const float n2 = std::sqrt(x1 * x1 + 16.0f);
  EXPECT_NEAR(tree.GetCurveKey(0).x, x1 / n2, 1e-6);
  EXPECT_NEAR(tree.GetCurveKey(0).z, 4.0f / n2, 1e-6);
  EXPECT_NEAR(tree.GetCurveKey(1).y, -2.0f / std::sqrt(5.0f), 1e-6);
  EXPECT_NEAR(tree.GetCurveKey(1).z, 1.0f / std::sqrt(5.0f), 1e-6);
  EXPECT_EQ(tree.GetCurveKey(2).z, 1.0f) << "no axis letter: only renormalised";
  EXPECT_EQ(tree.GetCurveKey(0).w, 0.0f);

  const WindPowerSet& grass = *sets[1];
  EXPECT_STREQ(grass.GetCurve(0)->GetName(), "wavingPower0");
  EXPECT_EQ(grass.GetCurve(1), nullptr);
  EXPECT_STREQ(grass.GetCurve(3)->GetName(), "wavingPower3");
  EXPECT_EQ(grass.GetCurve(4), nullptr) << "S selects no power slot";
  EXPECT_NEAR(grass.GetCurveKey(0).y, 1.0f / std::sqrt(2.0f), 1e-6);
  EXPECT_NEAR(grass.GetCurveKey(1).x, -1.0f / std::sqrt(2.0f), 1e-6);
}

TEST_F(WindMotion, CreateFirstMakesOnlyTheFirstSet) {
  const long before = LiveSets();
  WindPowerSet* first = WindPowerSetBuilder::CreateFirst(container);
  ASSERT_NE(first, nullptr);
  sets.push_back(first);
  EXPECT_STREQ(first->GetNodeName(), "tree");
  EXPECT_EQ(LiveSets(), before + 1);
  Animation::DynamicMotionCurveContainer empty;
  EXPECT_EQ(WindPowerSetBuilder::CreateFirst(empty), nullptr);
}

TEST_F(WindMotion, BuiltSetsAdvanceOnTheClockAndWrapAtTheMotionLength) {
  sets = WindPowerSetBuilder::CreateAll(container);
  WindParameter wind(true);
  wind.ResizePowerSets(static_cast<std::uint32_t>(sets.size()));
  for (std::uint32_t i = 0; i < sets.size(); ++i) wind.SetPowerSet(i, sets[i], false);
  sets.clear();  // the wind owns them now
  const WindPowerSet& tree = *wind.GetPowerSet(0);
  // The tree's R power is the frame number itself. 45 steps of 1/30 s:
  // after step k the time is k x 0.999 frames, wrapped at 40 in step 41.
  double reference = 0.0;
  for (int step = 1; step <= 45; ++step) {
    wind.Update(Common::FrameTicks(Common::kTicksPerMotionFrame));
    reference += 10000.0 / 300000.0 * 29.970029830932617;
    while (reference > 40.0) reference -= 40.0;
    ASSERT_NEAR(tree.GetCurrentTime(), reference, 1e-3) << "step " << step;
    ASSERT_NEAR(tree.GetPower(0), reference, 1e-3);
    if (step == 41) {
      EXPECT_LT(tree.GetCurrentTime(), tree.GetPreviousTime()) << "the 41st step wrapped";
    }
  }
  EXPECT_EQ(tree.GetPower(1), 1.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
