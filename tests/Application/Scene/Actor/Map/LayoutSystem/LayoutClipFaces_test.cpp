// The faces through which the layout clips reach the map's layouts: the
// effect handle over a layout effect manipulator, the effect, sound and
// screen-environment kinds of a written layout found by the clips' type
// tests, the glare settings landing in the object's glare block, and the
// world's name table answering one address per text.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/LayoutSystem/ApplicationLayout.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LayTimeLineManipulator.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "Application/Scene/Actor/Map/LayoutSystem/VfxClipEffectHandle.h"
#include "src/Lay/Default/External/Vfx/ILayEffectManipulator.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutLibrary.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/Application/Scene/Actor/Map/LayoutSystem/LayoutSystemSources.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace Application::Scene::Actor::Map::LayoutSystem::layout_clip_faces_test {

namespace L = Application::Scene::Actor::Map::Layout;
namespace K = Application::Scene::Actor::Map::LayoutSystem;
namespace R = Application::Scene::Actor::Map::Resource;
namespace C = Application::Scene::Cut::Clip;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LK = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace X = YORB::Ulka::Engine::Lay::Default::External::Vfx;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

// An effect that records the three operations the flow-control clips use.
class FadingEffect : public CorvaneTestDoubles::NeutralEffect {
 public:
  void FadeOut(std::int32_t frames) override { fades.push_back(frames); }
  void SetRootValue(std::intptr_t value) override { roots.push_back(value); }
  void RequestEnd(std::uint32_t bits) override { endBits.push_back(bits); }
  std::vector<std::int32_t> fades;
  std::vector<std::intptr_t> roots;
  std::vector<std::uint32_t> endBits;
};

// A layout effect manipulator that records what the handle asks of it.
class RecordingManipulator : public X::ILayEffectManipulator {
 public:
  bool Setup(const X::LayEffectSetupRecord&) override { return true; }
  void Release() override {}
  bool CreateEffect(bool, std::int32_t, const Matrix&, std::int32_t) override { return true; }
  void Start() override {}
  void Stop() override {}
  void Replay() override {}
  bool IsPlaying() const override { return false; }
  bool HasEffectData() const override { return true; }
  std::int32_t GetEffectStatus() const override { return 0; }
  void SetWorldMatrix(const Matrix& matrix) override { world = matrix; }
  void SetPosition(const Vector&) override {}
  bool IsVisible() const override { return visible; }
  void SetVisible(bool on) override { visible = on; }
  bool IsEnded() const override { return ended; }
  void SetEffectVector(const Vector& value) override { vector = value; }
  void GetEffectVector(Vector& out) const override { out = vector; }
  void SetFinishFlags(std::uint32_t) override {}
  void SetEffectValue1(std::int32_t) override {}
  void SetEffectValue2(std::int32_t) override {}
  void SetEffectValue3(std::int32_t) override {}
  void NotifyEffect() override {}
  ISO::IEffect* GetEffect() const override { return effect; }
  EL::ILayoutInstanceObjectProperty* GetOwner() const override { return nullptr; }
  bool Initialize(EL::ResourceNode*, EL::ILayoutManager*) override { return true; }
  bool Start(bool, std::uint32_t, const Matrix&, std::int32_t) override { return true; }
  void SetTransform(const Matrix& matrix) override { world = matrix; }
  void SetOwner(EL::ILayoutInstanceObjectProperty*) override {}
  void Kill() override { ++kills; }
  void Restart(std::int32_t frame) override { restarts.push_back(frame); }

  ISO::IEffect* effect = nullptr;
  bool visible = false;
  bool ended = false;
  int kills = 0;
  std::vector<std::int32_t> restarts;
  Vector vector{0.0f, 0.0f, 0.0f, 0.0f};
  Matrix world;
};

TEST(VfxClipEffectHandle, DrivesTheLayoutManipulatorAndItsCurrentEffect) {
  RecordingManipulator manipulator;
  K::VfxClipEffectHandle handle(manipulator);
  // (Re)starts keep the tick, -1 standing for the effect's own start.
  handle.Start(-1);
  handle.Start(90000);
  EXPECT_EQ(manipulator.restarts, (std::vector<std::int32_t>{-1, 90000}));
  handle.SetEffectSwitch(true);
  EXPECT_TRUE(manipulator.visible);
  handle.SetEffectSwitch(false);
  EXPECT_FALSE(manipulator.visible);
  EXPECT_FALSE(handle.IsFinished());
  manipulator.ended = true;
  EXPECT_TRUE(handle.IsFinished());
  handle.SetVector({1.0f, 2.0f, 3.0f, 4.0f});
  EXPECT_FLOAT_EQ(manipulator.vector.z, 3.0f);
  Matrix placed;
  placed.SetIdentity();
  placed.m[3][0] = 5.0f;
  handle.SetTransform(placed);
  EXPECT_FLOAT_EQ(manipulator.world.m[3][0], 5.0f);

  // Without an effect object there is no effect to fade.
  EXPECT_EQ(handle.GetEffect(), nullptr);
  FadingEffect effect;
  manipulator.effect = &effect;
  C::ILayoutEffect* face = handle.GetEffect();
  ASSERT_NE(face, nullptr);
  face->StartFadeOut(15000);
  face->SetRootMode(4);
  face->SetLoopEnd(true);
  face->SetLoopEnd(false);  // the effect cannot loop again: nothing is sent
  EXPECT_EQ(effect.fades, std::vector<std::int32_t>{15000});
  EXPECT_EQ(effect.roots, std::vector<std::intptr_t>{4});
  EXPECT_EQ(effect.endBits, std::vector<std::uint32_t>{K::VfxClipEffectHandle::kLoopEndBit});

  // The effect object changes with a restart: the face follows it, and
  // answers nothing once the manipulator dropped it.
  FadingEffect next;
  manipulator.effect = &next;
  face->StartFadeOut(300);
  EXPECT_EQ(next.fades, std::vector<std::int32_t>{300});
  manipulator.effect = nullptr;
  face->StartFadeOut(600);  // no effect: ignored
  EXPECT_EQ(handle.GetEffect(), nullptr);

  handle.Stop();
  EXPECT_EQ(manipulator.kills, 1);
}

// A time line's stop fades its effects out over two seconds, sets the root
// mode and ends their loops: the three calls reach the effect as they come.
TEST(EffectStopObject, TheScheduleStopReachesTheEffect) {
  FadingEffect effect;
  K::EffectStopObject stop(effect);
  stop.SetStopTicks(600000);
  stop.SetStopMode(4);
  stop.RequestStop(1);
  stop.SetStopTicks(0xFFFFFFFFu);  // past the effect's frame range: held at its end
  EXPECT_EQ(effect.fades, (std::vector<std::int32_t>{600000, INT32_MAX}));
  EXPECT_EQ(effect.roots, std::vector<std::intptr_t>{4});
  EXPECT_EQ(effect.endBits, std::vector<std::uint32_t>{1});
}

// An effect that records the draw settings the weather hands it.
class DrawnEffect : public CorvaneTestDoubles::NeutralEffect {
 public:
  void SetDrawEnvironment(YORB::Ulka::Engine::Dw::Renderer::DrawEnv* environment) override {
    environments.push_back(environment);
  }
  void SetLightSet(YORB::Ulka::Engine::Dw::Renderer::LightSet* lightSet) override {
    lightSets.push_back(lightSet);
  }
  std::vector<YORB::Ulka::Engine::Dw::Renderer::DrawEnv*> environments;
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightSet*> lightSets;
};

// The weather's draw environments reach the effect a layout manipulator
// holds now; with none there is no draw object.
TEST(ManipulatorKindEffect, TheDrawObjectIsTheManipulatorsCurrentEffect) {
  RecordingManipulator manipulator;
  K::ManipulatorKindEffect face(manipulator);
  EXPECT_EQ(face.GetDrawObject(), nullptr);
  DrawnEffect first;
  manipulator.effect = &first;
  int environment = 0, lightSet = 0;
  ASSERT_NE(face.GetDrawObject(), nullptr);
  face.GetDrawObject()->SetDrawEnvironment(&environment);
  face.GetDrawObject()->SetLightSet(&lightSet);
  ASSERT_EQ(first.environments.size(), 1u);
  EXPECT_EQ(static_cast<void*>(first.environments[0]), static_cast<void*>(&environment));
  ASSERT_EQ(first.lightSets.size(), 1u);
  EXPECT_EQ(static_cast<void*>(first.lightSets[0]), static_cast<void*>(&lightSet));
  // A restart made another effect: the face follows it.
  DrawnEffect second;
  manipulator.effect = &second;
  face.GetDrawObject()->SetDrawEnvironment(&environment);
  EXPECT_EQ(first.environments.size(), 1u);
  EXPECT_EQ(second.environments.size(), 1u);
  manipulator.effect = nullptr;
  EXPECT_EQ(face.GetDrawObject(), nullptr);
}

// A manipulator of another effect manager: the handle's forwarded calls
// still reach it, the layout-only answers are neutral.
class PlainManipulator : public LK::IKindEffectManipulator {
 public:
  bool Initialize(EL::ResourceNode*, EL::ILayoutManager*) override { return true; }
  bool Start(bool, std::uint32_t, const Matrix&, std::int32_t) override { return true; }
  void SetTransform(const Matrix&) override {}
  bool IsVisible() const override { return visible; }
  void SetVisible(bool on) override { visible = on; }
  void SetOwner(EL::ILayoutInstanceObjectProperty*) override {}
  bool visible = false;
};

TEST(VfxClipEffectHandle, AnotherManagersManipulatorAnswersNeutrally) {
  PlainManipulator manipulator;
  K::VfxClipEffectHandle handle(manipulator);
  handle.SetEffectSwitch(true);
  EXPECT_TRUE(manipulator.visible);
  handle.Start(0);
  handle.SetVector({1.0f, 1.0f, 1.0f, 1.0f});
  handle.Stop();
  EXPECT_FALSE(handle.IsFinished());
  EXPECT_EQ(handle.GetEffect(), nullptr);
}

// A layout of every kind set up through the installed application layout.
class LayoutClipFaces : public ::testing::Test {
 protected:
  LayoutClipFaces() {
    created_ =
        API::CreateLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::InitializeLayoutDefaults, nullptr) == 0;
  }
  ~LayoutClipFaces() override {
    content_.Clear();
    API::ShutdownLayouts();
    API::DestroyLayoutSystem(&YORB::Ulka::Engine::Lay::Parvel::FinalizeLayoutDefaults);
  }

  EL::LayoutManager* SetUpEveryKind() {
    if (!created_ || !K::InstallApplicationLayout(
                         nullptr, 0, Application::Scene::Actor::Map::LayoutSystem::Test::TestSources()))
      return nullptr;
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings(LayoutFiles::Settings{});
    (void)Tools::LayoutData::AddEveryKind(writer, 8.0f);
    const LayoutFiles::Bytes file = writer.Write();
    image_.assign(file.begin() + LayoutFiles::kFileHeaderSize, file.end());
    L::LayoutSetup setup;
    if (!content_.Setup(image_.data(), static_cast<std::uint32_t>(image_.size()), setup)) return nullptr;
    return content_.GetLayout();
  }

  LayoutTesting::LayoutMemoryScope memory_;
  bool created_ = false;
  std::vector<std::uint8_t> image_;
  K::LibraryLayoutContent content_;
};

TEST_F(LayoutClipFaces, TheClipsTypeTestsFindTheApplicationKinds) {
  EL::LayoutManager* layout = SetUpEveryKind();
  ASSERT_NE(layout, nullptr);
  auto propertyOf = [&](std::int32_t kind, const char* name) -> EL::ILayoutInstanceObjectProperty* {
    EL::ILayoutInstanceObject* instance = layout->FindInstanceObjectOfKindByName(kind, name);
    return instance != nullptr ? instance->GetInstanceProperty() : nullptr;
  };
  // The clips hold the engine's property interface and test for their face.
  auto* vfx = dynamic_cast<C::IVfxInstanceObjectProperty*>(propertyOf(15, "cbind_sample_effect_0"));
  ASSERT_NE(vfx, nullptr);
  // The engine's layout defaults make no effect here: no handle, none made.
  EXPECT_EQ(vfx->GetEffect(), nullptr);
  EXPECT_EQ(vfx->CreateEffect(0), nullptr);
  auto* sound = dynamic_cast<C::ISEInstanceObjectProperty*>(propertyOf(6, "sample_sound_0"));
  ASSERT_NE(sound, nullptr);
  sound->Stop(100);  // nothing playing: nothing to stop
  // Without the map's display manager the background instances have no drawable.
  for (const auto& [kind, name] : {std::pair{1, "sample_chip_0"}, std::pair{2, "sample_parts_0"}}) {
    auto* bg = dynamic_cast<C::IBGInstanceObjectProperty*>(propertyOf(kind, name));
    ASSERT_NE(bg, nullptr) << name;
    EXPECT_FALSE(bg->HasDrawable());
    EXPECT_EQ(bg->GetModelObject(), nullptr);
  }
  // A schedule stop finds no effect object where no layout effect was made.
  for (const auto& [kind, name] : {std::pair{15, "cbind_sample_effect_0"}, std::pair{6, "sample_sound_0"}}) {
    K::InstanceScheduledProperty scheduled(*layout->FindInstanceObjectOfKindByName(kind, name));
    EXPECT_EQ(scheduled.GetEffectObject(), nullptr) << name;
  }
  auto* glare = dynamic_cast<C::IScreenEnvGlare*>(layout->FindBaseObjectOfKindByName(13, "sample_screen"));
  ASSERT_NE(glare, nullptr);
  EXPECT_TRUE(glare->HasGlare());
  // The material clips intern their base names in the layout's world.
  auto* names = dynamic_cast<C::ILayoutNameTable*>(layout->GetWorld());
  ASSERT_NE(names, nullptr);
  const std::string text = "mt_roof";
  const char* first = names->Intern(text.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "mt_roof");
  EXPECT_NE(first, text.c_str());
  EXPECT_EQ(names->Intern(std::string("mt_roof").c_str()), first);
  EXPECT_NE(names->Intern("mt_wall"), first);
  EXPECT_EQ(names->Intern(nullptr), nullptr);
}

TEST_F(LayoutClipFaces, GlareSettingsLandInTheGlareBlock) {
  EL::LayoutManager* layout = SetUpEveryKind();
  ASSERT_NE(layout, nullptr);
  auto* env =
      dynamic_cast<K::TalmereScreenEnvBaseObject*>(layout->FindBaseObjectOfKindByName(13, "sample_screen"));
  ASSERT_NE(env, nullptr);
  C::IScreenEnvGlare& glare = *env;
  glare.SetGlareThreshold(0.25f);
  glare.SetGlareBrightness(1.5f);
  glare.SetGlareSaturation(0.75f);
  glare.SetGlareLatitudeMinimum(-2.0f);
  glare.SetGlareLatitudeMaximum(3.0f);
  glare.SetGlareType(6);
  EXPECT_FLOAT_EQ(env->GetGlareThreshold(), 0.25f);
  EXPECT_FLOAT_EQ(env->GetGlareBrightness(), 1.5f);
  EXPECT_FLOAT_EQ(env->GetGlareColorSaturation(), 0.75f);
  EXPECT_FLOAT_EQ(env->GetGlareLatitudeMin(), -2.0f);
  EXPECT_FLOAT_EQ(env->GetGlareLatitudeMax(), 3.0f);
  EXPECT_EQ(env->GetGlareType(), 6);

  // By index, in the object's order of glare settings.
  struct Case {
    const char* name;
    std::int32_t index;
    float value;
    float (*read)(const K::TalmereScreenEnvBaseObject&);
  };
  const Case cases[] = {
      {"enabled off", 0, 0.0f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.IsGlareEnabled() ? 1.0f : 0.0f; }},
      {"enabled on", 0, 2.0f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.IsGlareEnabled() ? 1.0f : 0.0f; }},
      {"threshold", 1, 0.125f, [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareThreshold(); }},
      {"brightness", 2, 4.0f, [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareBrightness(); }},
      {"type", 3, 3.9f, [](const K::TalmereScreenEnvBaseObject& e) { return float(e.GetGlareType()); }},
      {"saturation", 4, 0.5f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareColorSaturation(); }},
      {"latitude minimum", 5, -1.0f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareLatitudeMin(); }},
      {"latitude maximum", 6, 9.0f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareLatitudeMax(); }},
      {"multi-direction", 7, 1.0f,
       [](const K::TalmereScreenEnvBaseObject& e) {
         return e.IsGlareMultiDirectionLatitude() ? 1.0f : 0.0f;
       }},
      {"direction scalar", 8, 0.3f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareDirectionScalar(); }},
      {"fourteenth", C::IScreenEnvGlare::kFourteenth, 7.5f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareExtraScalar1(); }},
      {"fifteenth", C::IScreenEnvGlare::kFifteenth, -7.5f,
       [](const K::TalmereScreenEnvBaseObject& e) { return e.GetGlareExtraScalar2(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glare.SetGlareSetting(c.index, c.value);
    const float expected = c.index == 0 || c.index == 7 ? (c.value != 0.0f ? 1.0f : 0.0f)
                           : c.index == 3               ? 3.0f
                                                        : c.value;
    EXPECT_FLOAT_EQ(c.read(*env), expected);
  }
  // A type outside a byte and the settings that are no single value leave
  // the block as it was.
  glare.SetGlareSetting(3, 300.0f);
  EXPECT_EQ(env->GetGlareType(), 3);
  const int directions = env->GetGlareDirectionCount();
  const float entry = env->GetGlareDirectionFloat(1, 0x14);
  for (std::int32_t index : {9, 10, 11, 12, 15, -1}) glare.SetGlareSetting(index, 99.0f);
  EXPECT_EQ(env->GetGlareDirectionCount(), directions);
  EXPECT_FLOAT_EQ(env->GetGlareDirectionFloat(1, 0x14), entry);
  EXPECT_FLOAT_EQ(env->GetGlareExtraScalar2(), -7.5f);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem::layout_clip_faces_test
