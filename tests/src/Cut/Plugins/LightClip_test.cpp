#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "ClipHarness.h"
#include "src/Cut/Plugins/LibraryClipRegistry.h"
#include "src/Cut/Plugins/LightClip.h"
#include "src/Cut/Plugins/LightKindClips.h"
#include "src/Cut/Plugins/SceneClipRegistry.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

using namespace ClipHarness;
namespace Files = CutDataFiles;

class FakeLights : public P::ILayoutLights {
 public:
  P::LightParameterRecord* FindLight(const char* name) override {
    auto it = lights.find(name != nullptr ? name : "");
    return it != lights.end() ? &it->second : nullptr;
  }
  std::map<std::string, P::LightParameterRecord> lights;
};

class LightClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
    P::ILayoutLights::SetCurrent(&layout);
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    P::ILayoutLights::SetCurrent(nullptr);
  }
  void Play(const Bytes& curves, int frames, const char* clipName = "LightClip") {
    Files::TransformClipSpec spec;
    spec.end = 10 * kFrameTicks;
    spec.curveLength = 10;
    Files::CutFileWriter writer = OneClipCut(clipName, 0, {}, 12 * kFrameTicks, 0, kBoundActor);
    writer.dataResources = {curves};
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::TransformRecord(spec);
    Start(writer);
    for (int i = 0; i < frames; ++i) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
  }
  FakeLights layout;
  std::vector<std::int32_t> locals;
};

Bytes LightCurves(float sz) {
  return Files::CurveData({{"TransForm", {Files::LinearCurve("tx", {{0, 0}, {10, 10}})}},
                           {"MoveRatio", {Files::LinearCurve("tx", {{0, 0}, {10, 1}})}},
                           {"Color",
                            {Files::LinearCurve("tx", {{0, 0}, {10, 1}}), Files::ConstantCurve("ty", 0.5f),
                             Files::ConstantCurve("tz", 1), Files::ConstantCurve("sx", 2),
                             Files::ConstantCurve("sy", 2), Files::ConstantCurve("sz", 0.5f)}},
                           {"Extra",
                            {Files::ConstantCurve("tx", 1), Files::ConstantCurve("ty", 2),
                             Files::ConstantCurve("sz", sz), Files::ConstantCurve("sx", 5)}}});
}

TEST_F(LightClips, TheNamedLightGetsColourAndExtraParameters) {
  struct Case {
    const char* name;
    float sz;
    float third;
  } cases[] = {{"sz as it is", 0.5f, 0.5f}, {"sz of 0 written as 0.001", 0.0f, 0.001f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    locals.clear();
    layout.lights.clear();
    layout.lights["mover"].parameters[3] = 42.0f;  // no "tz" curve: left alone
    Play(LightCurves(c.sz), 3);
    const P::LightParameterRecord& light = layout.lights["mover"];
    const double g = locals.back() / 10000.0;
    EXPECT_NEAR(light.colour.x, 0.1 * g * 2, 1e-5);
    EXPECT_NEAR(light.colour.y, 1.0, 1e-5);
    EXPECT_NEAR(light.colour.z, 0.5, 1e-5);
    EXPECT_EQ(light.colour.w, 1.0f);
    const float expected[6] = {1, 2, c.third, 42, 5, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(light.parameters[i], expected[i], 1e-6) << i;
    // The transform goes on as for a transform clip.
    EXPECT_EQ(listeners.Of("SetTranslation").size(), 3u);
  }
}

TEST_F(LightClips, WithoutAMatchingLightOnlyTheTransformChanges) {
  layout.lights["other"] = P::LightParameterRecord{};
  Play(LightCurves(1), 3);
  EXPECT_EQ(listeners.Of("SetTranslation").size(), 3u);
  EXPECT_EQ(layout.lights["other"].parameters[0], 0.0f);
  auto* clip = dynamic_cast<P::LightClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLight(), nullptr);
}

// The four light kinds are the light clip under their own class names: the
// same light values for the same record, told apart by their class. The
// engine's registries hold none of their names (the layout scheduler
// registers its own variants).
void RegisterLightKinds(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
  using YORB::Ulka::Engine::Cut::Scheduler::CreateClip;
  registry.Regist(P::SpotLightClip::kName, &CreateClip<P::SpotLightClip>);
  registry.Regist(P::PointLightClip::kName, &CreateClip<P::PointLightClip>);
  registry.Regist(P::DirectionalLightClip::kName, &CreateClip<P::DirectionalLightClip>);
  registry.Regist(P::AmbientLightClip::kName, &CreateClip<P::AmbientLightClip>);
}

TEST_F(LightClips, TheFourLightKindsLightAsTheLightClipDoesUnderTheirOwnClass) {
  layout.lights["mover"] = P::LightParameterRecord{};
  Play(LightCurves(0.5f), 3);
  const P::LightParameterRecord reference = layout.lights["mover"];
  ASSERT_NE(reference.colour.x, 0.0f);  // the light clip did light it
  struct Case {
    const char* name;
    bool (*isKind)(YORB::Ulka::Engine::Cut::Scheduler::ClipBase*);
  };
  const Case cases[] = {
      {P::SpotLightClip::kName, [](auto* c) { return dynamic_cast<P::SpotLightClip*>(c) != nullptr; }},
      {P::PointLightClip::kName, [](auto* c) { return dynamic_cast<P::PointLightClip*>(c) != nullptr; }},
      {P::DirectionalLightClip::kName,
       [](auto* c) { return dynamic_cast<P::DirectionalLightClip*>(c) != nullptr; }},
      {P::AmbientLightClip::kName, [](auto* c) { return dynamic_cast<P::AmbientLightClip*>(c) != nullptr; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Register(&RegisterLightKinds);
    locals.clear();
    layout.lights.clear();
    layout.lights["mover"] = P::LightParameterRecord{};
    Play(LightCurves(0.5f), 3, c.name);
    ASSERT_NE(GetClip(0), nullptr);
    EXPECT_TRUE(c.isKind(GetClip(0)));
    const P::LightParameterRecord& light = layout.lights["mover"];
    EXPECT_EQ(std::memcmp(&light.colour, &reference.colour, sizeof light.colour), 0);
    EXPECT_EQ(std::memcmp(light.parameters, reference.parameters, sizeof light.parameters), 0);
  }
  YORB::Ulka::Engine::Cut::Scheduler::ClipFactory engine;
  P::RegisterSceneClips(engine);
  P::RegisterLibraryClips(engine);
  for (const Case& c : cases) EXPECT_EQ(engine.Find(c.name), nullptr) << c.name;
}

}  // namespace
