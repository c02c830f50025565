#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Lay/CutClips/LayoutClipRegistry.h"
#include "src/Lay/CutClips/LightClip.h"
#include "src/Lay/CutClips/LightKindClips.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace Files = CutDataFiles;
namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

// A layout whose lights are named: each named object (a light, kind 4, by
// default) is written into the layout image as a whole-life instance, and the
// layout is loaded again through the node factory when a name is added.
class LightLayout {
 public:
  LC::LightParameterRecord& Light(const char* name, std::int32_t kind = Lay::ObjectKind::kLight) {
    Lay::LayoutInstanceObject* object = Find(name, kind);
    if (object == nullptr) {
      objects_.emplace_back(name, kind);
      Rebuild();
      object = Find(name, kind);
    }
    if (object == nullptr || object->GetLightProperty() == nullptr) return unused_;
    return *object->GetLightProperty()->GetParameterRecord();
  }
  Lay::LayoutManager* Manager() {
    if (written_ == nullptr) Rebuild();
    return written_->Manager();
  }

 private:
  Lay::LayoutInstanceObject* Find(const char* name, std::int32_t kind) {
    auto* object =
        dynamic_cast<Lay::LayoutInstanceObject*>(Manager()->FindInstanceObjectOfKindByName(kind, name));
    return object != nullptr && object->GetType() == kind ? object : nullptr;
  }
  void Rebuild() {
    written_.reset();
    LayoutFiles::LayoutWriter writer;
    for (const auto& [name, kind] : objects_) {
      LayoutFiles::Instance instance;
      instance.name = name;
      instance.base =
          kind == Lay::ObjectKind::kLight ? writer.AddLight(name, 0) : writer.AddBaseObject(kind, name);
      instance.wholeLife = true;
      writer.AddInstance(instance);
    }
    written_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
  }
  std::vector<std::pair<std::string, std::int32_t>> objects_;
  std::unique_ptr<LayoutTesting::WrittenLayout> written_;
  LC::LightParameterRecord unused_;
};

class LightClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    Register(&P::RegisterSceneClips);
    Register(&LC::RegisterLayoutDrivenClips);
    layout = std::make_unique<LightLayout>();
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    layout.reset();
  }
  void Play(const Bytes& curves, int frames, const char* clipName = "LightClip") {
    Files::TransformClipSpec spec;
    spec.end = 10 * kFrameTicks;
    spec.curveLength = 10;
    Files::CutFileWriter writer = OneClipCut(clipName, 0, {}, 12 * kFrameTicks, 0, kBoundActor);
    writer.dataResources = {curves};
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::TransformRecord(spec);
    {
      // The clip takes the layout under set-up when it is built.
      Lay::LayoutSetupScope setup(withLayout ? layout->Manager() : nullptr);
      Start(writer);
    }
    for (int i = 0; i < frames; ++i) {
      Frame();
      locals.push_back(GetClip(0)->GetLocalTime());
    }
  }
  LayoutTesting::LayoutSystemScope system;
  std::unique_ptr<LightLayout> layout;
  bool withLayout = true;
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
    layout->Light("mover").parameters[3] = 42.0f;  // no "tz" curve: left alone
    // No "sy" curve: the radius stays as the light was built.
    const float builtRadius = layout->Light("mover").parameters[LC::LightParameterRecord::kRadius];
    Play(LightCurves(c.sz), 3);
    const LC::LightParameterRecord& light = layout->Light("mover");
    const double g = locals.back() / 10000.0;
    EXPECT_NEAR(light.colour.x, 0.1 * g * 2, 1e-5);
    EXPECT_NEAR(light.colour.y, 1.0, 1e-5);
    EXPECT_NEAR(light.colour.z, 0.5, 1e-5);
    EXPECT_EQ(light.colour.w, 1.0f);
    const float expected[6] = {1, 2, c.third, 42, 5, builtRadius};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(light.parameters[i], expected[i], 1e-6) << i;
    // Each frame's record reaches the light's node (intensity, decay rate,
    // threshold as minimum distance, cone, penumbra, radius).
    const auto* object = dynamic_cast<const Lay::LayoutInstanceObject*>(
        layout->Manager()->FindInstanceObjectOfKindByName(Lay::ObjectKind::kLight, "mover"));
    ASSERT_NE(object, nullptr);
    const YORB::Ulka::Engine::Dw::Renderer::LightNode* node = object->GetLightProperty()->GetLightNode();
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->GetColor().x, light.colour.x, 1e-6);
    EXPECT_FLOAT_EQ(node->GetIntensity(), expected[0]);
    EXPECT_FLOAT_EQ(node->GetMinimumDistance(), c.third);
    EXPECT_FLOAT_EQ(node->GetRadius(), builtRadius);
    // The transform goes on as for a transform clip.
    EXPECT_EQ(listeners.Of("SetTranslation").size(), 3u);
  }
}

TEST_F(LightClips, BindLightStoresTheNodeAndRecordOfTheLightNamedLikeTheActor) {
  LC::LightParameterRecord& record = layout->Light("mover");
  Play(LightCurves(1), 1);
  auto* clip = dynamic_cast<LC::LightClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  const auto* object = dynamic_cast<const Lay::LayoutInstanceObject*>(
      layout->Manager()->FindInstanceObjectOfKindByName(Lay::ObjectKind::kLight, "mover"));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(clip->GetLayout(), layout->Manager());
  EXPECT_EQ(clip->GetLightNode(), object->GetLightProperty()->GetLightNode());
  EXPECT_NE(clip->GetLightNode(), nullptr);
  EXPECT_EQ(clip->GetLight(), &record);
}

TEST_F(LightClips, WithoutAMatchingLightOnlyTheTransformChanges) {
  struct Case {
    const char* name;
    const char* light;
    std::int32_t kind;
    bool withLayout;
  } cases[] = {{"another light's name", "other", Lay::ObjectKind::kLight, true},
               {"the actor's name on an object of another kind", "mover", Lay::ObjectKind::kUnitTree, true},
               {"no layout under set-up", "mover", Lay::ObjectKind::kLight, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    withLayout = c.withLayout;
    LC::LightParameterRecord& other = layout->Light(c.light, c.kind);
    Play(LightCurves(1), 3);
    EXPECT_EQ(listeners.Of("SetTranslation").size(), 3u);
    EXPECT_EQ(other.parameters[0], 0.0f);
    auto* clip = dynamic_cast<LC::LightClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLight(), nullptr);
    EXPECT_EQ(clip->GetLightNode(), nullptr);
  }
  withLayout = true;
}

// The four light kinds are the light clip under their own class names: the
// same light values for the same record, told apart by their class. The
// engine's registries hold none of their names (the layout scheduler
// registers its own variants).
void RegisterLightKinds(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
  using YORB::Ulka::Engine::Cut::Scheduler::CreateClip;
  registry.Regist(LC::SpotLightClip::kName, &CreateClip<LC::SpotLightClip>);
  registry.Regist(LC::PointLightClip::kName, &CreateClip<LC::PointLightClip>);
  registry.Regist(LC::DirectionalLightClip::kName, &CreateClip<LC::DirectionalLightClip>);
  registry.Regist(LC::AmbientLightClip::kName, &CreateClip<LC::AmbientLightClip>);
}

TEST_F(LightClips, TheFourLightKindsLightAsTheLightClipDoesUnderTheirOwnClass) {
  layout->Light("mover");
  Play(LightCurves(0.5f), 3);
  const LC::LightParameterRecord reference = layout->Light("mover");
  ASSERT_NE(reference.colour.x, 0.0f);  // the light clip did light it
  struct Case {
    const char* name;
    bool (*isKind)(YORB::Ulka::Engine::Cut::Scheduler::ClipBase*);
  };
  const Case cases[] = {
      {LC::SpotLightClip::kName, [](auto* c) { return dynamic_cast<LC::SpotLightClip*>(c) != nullptr; }},
      {LC::PointLightClip::kName, [](auto* c) { return dynamic_cast<LC::PointLightClip*>(c) != nullptr; }},
      {LC::DirectionalLightClip::kName,
       [](auto* c) { return dynamic_cast<LC::DirectionalLightClip*>(c) != nullptr; }},
      {LC::AmbientLightClip::kName,
       [](auto* c) { return dynamic_cast<LC::AmbientLightClip*>(c) != nullptr; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Register(&RegisterLightKinds);
    locals.clear();
    layout->Light("mover");
    Play(LightCurves(0.5f), 3, c.name);
    ASSERT_NE(GetClip(0), nullptr);
    EXPECT_TRUE(c.isKind(GetClip(0)));
    const LC::LightParameterRecord& light = layout->Light("mover");
    EXPECT_EQ(std::memcmp(&light.colour, &reference.colour, sizeof light.colour), 0);
    EXPECT_EQ(std::memcmp(light.parameters, reference.parameters, sizeof light.parameters), 0);
  }
  YORB::Ulka::Engine::Cut::Scheduler::ClipFactory engine;
  P::RegisterSceneClips(engine);
  P::RegisterLibraryClips(engine);
  LC::RegisterLayoutDrivenClips(engine);
  for (const Case& c : cases) EXPECT_EQ(engine.Find(c.name), nullptr) << c.name;
}

}  // namespace
