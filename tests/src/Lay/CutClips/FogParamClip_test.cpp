#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LayoutClipRegistry.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace Files = CutDataFiles;

// A layout draw environment as the test reads it back.
struct FogView {
  explicit FogView(const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* object)
      : environment(object->GetDrawEnv()) {}
  std::int32_t Count() const { return environment->GetFogCount(); }
  // The first entry as the clip's twelve values.
  std::vector<float> Values() const {
    const auto& f = *environment->GetFog(0);
    float spare = 0.0f;
    std::memcpy(&spare, &f.spare, sizeof spare);
    return {f.colour.x,  f.colour.y, f.colour.z,    f.colour.w,    f.nearDistance, f.farDistance,
            f.parameter, spare,      f.direction.x, f.direction.y, f.direction.z,  f.direction.w};
  }
  const YORB::Ulka::Engine::Dw::Renderer::DrawEnv* environment;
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
    Register(&LC::RegisterLayoutDrivenClips);
    // An empty written layout: the test adds its draw environments.
    layout = std::make_unique<LayoutTesting::WrittenLayout>(LayoutFiles::LayoutWriter().Write());
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    layout.reset();
  }
  YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* Environment(const char* name, const char* source) {
    return layout->Manager()->GetDrawEnvContainer()->CreateDrawEnvObject(name, source);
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
    {
      // The clip takes the layout under set-up when it is built.
      YORB::Ulka::Engine::Lay::Parvel::LayoutSetupScope setup(withLayout ? layout->Manager() : nullptr);
      Start(writer);
    }
    for (int i = 0; i < frames; ++i) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
  }
  LayoutTesting::LayoutSystemScope system;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout;
  bool withLayout = true;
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
    FogView sea(Environment("sea_env", "sea")), sky(Environment("sky_env", "sky"));
    const std::vector<float> skyBefore = sky.Values();
    const std::int32_t skyCount = sky.Count();
    Play(c.mode, "sea", 3);
    EXPECT_EQ(sea.Count(), 1);
    EXPECT_EQ(sky.Count(), skyCount);
    EXPECT_EQ(sky.Values(), skyBefore);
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
    const std::vector<float> written = sea.Values();
    for (int i = 0; i < 12; ++i) {
      if (i == 11 && c.mode == 9) continue;  // the entry's own value stays
      if (i >= 8 && c.mode == 9)
        EXPECT_EQ(written[i], skyBefore[i]) << i;  // as a fresh entry holds it
      else
        EXPECT_NEAR(written[i], expected[i], 1e-5) << i;
    }
  }
}

TEST_F(FogClips, EveryEnvironmentWithTheSourceIsWrittenAndOthersAreLeftAlone) {
  FogView sea(Environment("sea_env", "sea")), bay(Environment("bay_env", "sea")),
      lake(Environment("lake_env", "lake")), none(Environment("plain", nullptr));
  const std::vector<float> lakeBefore = lake.Values();
  Play(0, "sea", 3);
  EXPECT_EQ(sea.Values(), bay.Values());
  EXPECT_EQ(sea.Values()[11], 1.0f);
  EXPECT_EQ(lake.Values(), lakeBefore);
  EXPECT_EQ(none.Values(), lakeBefore);
  auto* clip = dynamic_cast<LC::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetEnvironmentCount(), 2u);
}

TEST_F(FogClips, ANameThatMatchesNothingLeavesEveryFogAlone) {
  FogView sea(Environment("sea_env", "sea"));
  const std::vector<float> before = sea.Values();
  Play(0, "lake", 3);
  EXPECT_EQ(sea.Values(), before);
}

TEST_F(FogClips, WithoutALayoutUnderSetUpTheClipSelectsNothing) {
  withLayout = false;
  FogView sea(Environment("sea_env", "sea"));
  const std::vector<float> before = sea.Values();
  Play(0, "sea", 3);
  EXPECT_EQ(sea.Values(), before);
  auto* clip = dynamic_cast<LC::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->HasCurves());  // the clip runs, it only has nothing to write
  EXPECT_EQ(clip->GetEnvironmentCount(), 0u);
}

TEST_F(FogClips, WithoutACharacterListenerTheClipMakesNoCurvesAndWritesNothing) {
  Holder().character = nullptr;
  FogView sea(Environment("sea_env", "sea"));
  const std::vector<float> before = sea.Values();
  Play(0, "sea", 3);
  EXPECT_EQ(sea.Values(), before);
  auto* clip = dynamic_cast<LC::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->HasCurves());
}

TEST_F(FogClips, TheCurvesGoWhenTheClipFinishes) {
  Environment("sea_env", "sea");
  Play(0, "sea", 11, 12);
  auto* clip = dynamic_cast<LC::FogParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetState(), 4);
  EXPECT_FALSE(clip->HasCurves());
}

}  // namespace
