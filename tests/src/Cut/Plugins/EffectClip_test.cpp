#include <gtest/gtest.h>

#include "ClipHarness.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;

// Curves: MoveRatio goes 0 -> 1 over the curve length, TransForm tx 0 -> 100,
// ry 0 -> 90 degrees, sz 1 -> 3 over the same frames.
constexpr float kCurveLength = 10.0f;
Bytes PathCurves(bool withMoveRatio = true) {
  std::vector<Files::CurveTrack> tracks;
  tracks.push_back({"TransForm",
                    {Files::LinearCurve("tx", {{0, 0}, {kCurveLength, 100}}),
                     Files::LinearCurve("ry", {{0, 0}, {kCurveLength, 90}}),
                     Files::LinearCurve("sz", {{0, 1}, {kCurveLength, 3}})}});
  if (withMoveRatio) tracks.push_back({"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {kCurveLength, 1}})}});
  return Files::CurveData(tracks);
}

class EffectClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
  }
  Files::CutFileWriter EffectCut(Files::EffectClipSpec spec, std::int32_t start, bool withEffect = true,
                                 bool withMoveRatio = true) {
    Files::CutFileWriter probe;
    spec.resource = static_cast<std::uint16_t>(probe.DataResourceIndex(0));
    Files::CutFileWriter writer =
        OneClipCut("EffectClip", 0, Files::EffectRecord(spec), 12 * kFrameTicks, start);
    if (withEffect) writer.effectName = "spark";
    writer.dataResources = {PathCurves(withMoveRatio)};
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::EffectRecord(spec);
    return writer;
  }
};

// The translation x the clip must hand over for a local time: progress over
// the clip's own length, through the ratio curve, into the path.
double ExpectedX(std::int32_t local, std::int32_t length) {
  const double r = length > 0 ? static_cast<double>(local) / length : 1.0;
  const double x = std::clamp(r, 0.0, 1.0);  // the ratio curve is the identity on [0, 1]
  return 100.0 * x;
}

struct EffectCase {
  const char* name;
  std::int32_t startFrames;
  std::int32_t endFrames;  // from the block start
};

TEST_F(EffectClips, TheEffectFollowsThePathOverTheClipsOwnLength) {
  const EffectCase cases[] = {{"from the block start", 0, 4}, {"starting later", 2, 6}, {"no length", 1, 1}};
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Files::EffectClipSpec spec;
    spec.end = c.endFrames * kFrameTicks;
    spec.identifier = 42;
    spec.curveLength = static_cast<std::int32_t>(kCurveLength);
    Start(EffectCut(spec, c.startFrames * kFrameTicks));
    std::vector<std::int32_t> locals;
    for (int frame = 1; frame <= 9; ++frame) {
      Frame();
      Sch::ClipBase* clip = GetClip(0);
      if (!listeners.Of("SetEffectMatrix").empty() && listeners.Of("SetEffectMatrix").back().frame == frame)
        locals.push_back(clip->GetLocalTime());
    }
    const auto matrices = listeners.Of("SetEffectMatrix");
    ASSERT_EQ(matrices.size(), locals.size());
    ASSERT_FALSE(matrices.empty());
    const std::int32_t length = (c.endFrames - c.startFrames) * kFrameTicks;
    for (std::size_t i = 0; i < matrices.size(); ++i) {
      SCOPED_TRACE(i);
      const double x = ExpectedX(locals[i], length);
      const double t = x / 100.0;  // progress along the path
      const double scaleZ = 1.0 + 2.0 * t;
      const double yaw = 90.0 * t * 3.14159265 / 180.0;
      // scale x rotation(y) x translation: row 2 is the z axis turned by the
      // yaw and scaled; row 3 the translation.
      EXPECT_NEAR(matrices[i].numbers[12], x, 1e-3);
      EXPECT_NEAR(matrices[i].numbers[8], scaleZ * std::sin(yaw), 1e-4);
      EXPECT_NEAR(matrices[i].numbers[10], scaleZ * std::cos(yaw), 1e-4);
    }
    EXPECT_EQ(listeners.Of("CreateEffect").size(), 1u);
    ExpectNumbers(listeners.Of("CreateEffect")[0], {42});
    EXPECT_EQ(listeners.Of("ComposeEffectTransform").size(), matrices.size());
  }
}

TEST_F(EffectClips, EntryStopsAndFinishInOrder) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    std::uint8_t noCompose;
    const char* enter;
    const char* end;
    double keep;
  } cases[] = {
      {"stopped at the end", 0, 0,
       "CreateEffect AddEffectListener StartEffect AttachEffect ComposeEffectTransform SetEffectMatrix",
       "StopEffect RemoveEffectListener DetachEffect", 0},
      {"kept after the end", 1, 1, "CreateEffect AddEffectListener StartEffect AttachEffect SetEffectMatrix",
       "RemoveEffectListener DetachEffect", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Files::EffectClipSpec spec;
    spec.end = 2 * kFrameTicks;
    spec.identifier = 7;
    spec.curveLength = 10;
    spec.flags = c.flags;
    spec.noCompose = c.noCompose;
    Start(EffectCut(spec, 0));
    Frame();
    EXPECT_EQ(listeners.Sequence(1, 1), c.enter);
    Frame(6);
    const std::string all = listeners.Sequence();
    ASSERT_GE(all.size(), std::string(c.end).size());
    EXPECT_EQ(all.substr(all.size() - std::string(c.end).size()), c.end);
    ExpectNumbers(listeners.Of("DetachEffect").back(), {c.keep});
  }
}

TEST_F(EffectClips, WithoutAnEffectInTheCutTheClipEndsAtOnce) {
  Files::EffectClipSpec spec;
  spec.end = 4 * kFrameTicks;
  Start(EffectCut(spec, 0, false));
  Frame(3);
  EXPECT_EQ(listeners.Sequence(), "");
  EXPECT_EQ(GetClip(0)->GetState(), 4);
}

TEST_F(EffectClips, AnEffectThatEndsEarlyLetsTheClipEnd) {
  Files::EffectClipSpec spec;
  spec.end = 2 * kFrameTicks;
  spec.curveLength = 10;
  spec.flags = 2;  // may run past its end
  Start(EffectCut(spec, 0));
  Frame(5);
  Sch::ClipBase* clip = GetClip(0);
  EXPECT_EQ(clip->GetHoldMode(), 2);
  EXPECT_EQ(clip->GetState(), 2);
  ASSERT_EQ(listeners.effects.size(), 1u);
  FakeEffect& effect = *listeners.effects[0];
  ASSERT_TRUE(effect.IsListening(dynamic_cast<P::EffectClip*>(clip)));
  effect.ReportEnded();
  EXPECT_EQ(listeners.Sequence(5, 5),
            "ComposeEffectTransform SetEffectMatrix RemoveEffectListener DetachEffect");
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 0);
  Frame();
  EXPECT_EQ(clip->GetState(), 4);
}

TEST_F(EffectClips, WithoutAMoveRatioCurveTheClipMovesEvenly) {
  Files::EffectClipSpec spec;
  spec.end = 4 * kFrameTicks;
  spec.curveLength = static_cast<std::int32_t>(kCurveLength);
  Start(EffectCut(spec, 0, true, false));
  Frame(4);
  const auto matrices = listeners.Of("SetEffectMatrix");
  ASSERT_EQ(matrices.size(), 4u);
  // Locals 0, 10000, 20000, 30000 of 40000.
  const double expected[] = {0, 25, 50, 75};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(matrices[i].numbers[12], expected[i], 1e-3) << i;
}

TEST_F(EffectClips, RecordEndCountsTheEntries) {
  for (std::int32_t n : {0, 1, 2, 5}) {
    TearDown();
    SetUp();
    Files::EffectClipSpec spec;
    spec.entries = n;
    Start(EffectCut(spec, 0));
    auto* clip = dynamic_cast<P::EffectClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetRecordEnd() - clip->GetData(), 48 + 12 * std::max(n - 1, 0)) << n;
    EXPECT_EQ(clip->GetEntriesEnd() - clip->GetData(), 36 + 12 * n) << n;
  }
}

}  // namespace
