#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClipHarness.h"
#include "src/Cut/Plugins/FogParamClip.h"
#include "src/Cut/Plugins/SceneClipRegistry.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

using namespace ClipHarness;
namespace Files = CutDataFiles;

class FakeEnvironment : public P::IFogEnvironment {
 public:
  explicit FakeEnvironment(std::string source) : source_(std::move(source)) {}
  const char* GetFogSource() const override { return source_.c_str(); }
  void SetFogCount(std::int32_t count) override {
    this->count = count;
    ++writes;
  }
  float* GetFogs() override { return fogs; }
  std::int32_t count = 0;
  int writes = 0;
  float fogs[12] = {};

 private:
  std::string source_;
};

class FakeLayout : public P::IFogEnvironmentSource {
 public:
  std::size_t GetEnvironmentCount() const override { return environments.size(); }
  P::IFogEnvironment* GetEnvironment(std::size_t index) const override { return environments[index]; }
  std::vector<P::IFogEnvironment*> environments;
};

// Over 10 frames: Color tx 0 -> 1, sx 0.5, rx 0.25; Fog tx 10 -> 20, ty 3,
// tz 4, rx/ry/rz (0.6, 0, 0.8).
Bytes FogCurves() {
  return Files::CurveData(
      {{"Color",
        {Files::LinearCurve("tx", {{0, 0}, {10, 1}}), Files::ConstantCurve("ty", 1),
         Files::ConstantCurve("tz", 1), Files::ConstantCurve("sx", 0.5f), Files::ConstantCurve("sy", 1),
         Files::ConstantCurve("sz", 2), Files::ConstantCurve("rx", 0.25f)}},
       {"Fog",
        {Files::LinearCurve("tx", {{0, 10}, {10, 20}}), Files::ConstantCurve("ty", 3),
         Files::ConstantCurve("tz", 4), Files::ConstantCurve("rx", 0.6f), Files::ConstantCurve("ry", 0),
         Files::ConstantCurve("rz", 0.8f)}}});
}

class FogClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
    P::IFogEnvironmentSource::SetCurrent(&layout);
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    P::IFogEnvironmentSource::SetCurrent(nullptr);
  }
  void Play(std::int32_t direction, const std::string& source, int frames, std::uint32_t block = 12) {
    Files::FogParamClipSpec spec;
    spec.end = 8 * kFrameTicks;
    spec.direction = direction;
    spec.source = source;
    Files::CutFileWriter writer = OneClipCut("FogParamClip", 0, {}, block * kFrameTicks);
    writer.dataResources = {FogCurves()};
    spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::FogParamRecord(spec);
    Start(writer);
    for (int i = 0; i < frames; ++i) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
  }
  FakeLayout layout;
  std::vector<std::int32_t> locals;
};

struct DirectionCase {
  const char* name;
  std::int32_t mode;
  float direction[4];
};

TEST_F(FogClips, TheFogEntryFollowsTheCurvesAndTheDirectionMode) {
  const DirectionCase cases[] = {{"forward", 0, {0, 0, 1, 1}},
                                 {"down whatever the curves hold", 1, {0, -1, 0, 1}},
                                 {"up", 2, {0, 1, 0, 1}},
                                 {"from the curves", 3, {0.6f, 0, 0.8f, 1}},
                                 {"unknown mode leaves it", 9, {0, 0, 0, 0}}};
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    locals.clear();
    FakeEnvironment sea("sea"), sky("sky");
    layout.environments = {&sea, &sky};
    Play(c.mode, "sea", 3);
    EXPECT_EQ(sea.count, 1);
    EXPECT_EQ(sky.writes, 0);
    const double d = locals.back() / 10000.0;
    const float expected[12] = {static_cast<float>(0.1 * d * 0.5),
                                1,
                                2,
                                0.25f,
                                static_cast<float>(10 + d),
                                3,
                                4,
                                0,
                                c.direction[0],
                                c.direction[1],
                                c.direction[2],
                                c.direction[3]};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(sea.fogs[i], expected[i], 1e-5) << i;
  }
}

TEST_F(FogClips, ASharedEnvironmentIsWrittenOnceAFrame) {
  FakeEnvironment sea("sea");
  layout.environments = {&sea, &sea};
  Play(0, "sea", 3);
  EXPECT_EQ(sea.writes, 3);
}

TEST_F(FogClips, ANameThatMatchesNothingLeavesEveryFogAlone) {
  FakeEnvironment sea("sea");
  layout.environments = {&sea};
  Play(0, "lake", 3);
  EXPECT_EQ(sea.writes, 0);
}

TEST_F(FogClips, WithoutACharacterListenerTheClipMakesNoCurvesAndWritesNothing) {
  Holder().character = nullptr;
  FakeEnvironment sea("sea");
  layout.environments = {&sea};
  Play(0, "sea", 3);
  EXPECT_EQ(sea.writes, 0);
  auto* clip = dynamic_cast<P::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->HasCurves());
}

TEST_F(FogClips, TheCurvesGoWhenTheClipFinishes) {
  FakeEnvironment sea("sea");
  layout.environments = {&sea};
  Play(0, "sea", 11, 12);
  auto* clip = dynamic_cast<P::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetState(), 4);
  EXPECT_FALSE(clip->HasCurves());
}

}  // namespace
