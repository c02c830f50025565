#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/Cut/Listeners/CutPostEffectListener.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/MatrixCamera.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Fw = YORB::Ulka::Engine::Fw;
namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace Math = YORB::Ulka::Engine::Math;
using Cut::Listeners::CutPostEffectListener;
using Cut::Listeners::ICrossFadeSource;
using Cut::Listeners::IPostEffectServices;
using Cut::Listeners::PostEffectParameter;
using Cut::Scheduler::VirtualActor;

// Records every apply and what the block held for the probed record then.
class ApplyRecorder : public CutPostEffectListener {
 public:
  using CutPostEffectListener::CutPostEffectListener;
  struct Apply {
    std::uint32_t mask;
    bool flag;
    bool probe;
  };
  bool ApplyParameters(std::uint32_t mask, bool flag) override {
    applies.push_back({mask, flag, probe ? probe(*GetParameterBlock()) : false});
    return true;
  }
  std::function<bool(const PostEffectParameter&)> probe;
  std::vector<Apply> applies;
};

class RecordingServices : public IPostEffectServices, public ICrossFadeSource {
 public:
  void SetDrawEnvSwitch(bool on) override { calls.push_back(on ? "switch on" : "switch off"); }
  void SetViewFlag(void*, std::uint8_t flag) override { calls.push_back("view " + std::to_string(flag)); }
  ICrossFadeSource* GetCrossFadeSource(void*) override { return hasSource ? this : nullptr; }
  std::intptr_t GetScreenValue(std::intptr_t value, std::int32_t key) override { return value * 100 + key; }
  void SetValue(std::int32_t value) override { calls.push_back("value " + std::to_string(value)); }
  const char* GetName() const override { return sourceName; }

  bool hasSource = true;
  const char* sourceName = nullptr;
  std::vector<std::string> calls;
};

TEST(CutPostEffectListener, EachRecordSetterCopiesFirstThenAppliesItsOwnGroup) {
  struct Case {
    const char* name;
    std::function<void(CutPostEffectListener&)> set;
    std::function<bool(const PostEffectParameter&)> holds;
    std::function<const void*(CutPostEffectListener&)> get;
    const void* (*member)(const PostEffectParameter&);
    std::uint32_t mask;
  };
  const std::vector<Case> cases = {
      {"latitude",
       [](CutPostEffectListener& l) {
         Cut::Plugins::LatitudeRecord r;
         r.minimum = 0.25f;
         l.SetLatitude(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.latitude.minimum == 0.25f; },
       [](CutPostEffectListener& l) -> const void* { return l.GetLatitude(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.latitude; }, 1},
      {"glare",
       [](CutPostEffectListener& l) {
         Cut::Plugins::GlareRecord r;
         r.threshold = 2.5f;
         l.SetGlare(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.glare.threshold == 2.5f; },
       [](CutPostEffectListener& l) -> const void* { return l.GetGlare(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.glare; }, 2},
      {"depth of field",
       [](CutPostEffectListener& l) {
         Cut::Plugins::DepthOfFieldRecord r;
         r.focusDistance = 7.0f;
         l.SetDepthOfField(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.depthOfField.focusDistance == 7.0f; },
       [](CutPostEffectListener& l) -> const void* { return l.GetDepthOfField(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.depthOfField; }, 4},
      {"colour correction",
       [](CutPostEffectListener& l) {
         Cut::Plugins::ColorCorrectionRecord r;
         r.vignettingDarkness = 0.75f;
         r.vignettingBlendType = 3;
         l.SetColorCorrection(nullptr, r);
       },
       [](const PostEffectParameter& b) {
         return b.colourCorrection.vignettingDarkness == 0.75f && b.colourCorrection.vignettingBlendType == 3;
       },
       [](CutPostEffectListener& l) -> const void* { return l.GetColorCorrection(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.colourCorrection; }, 8},
      {"look-up table",
       [](CutPostEffectListener& l) {
         Cut::Plugins::ColorLutRecord r;
         r.table[200][1] = 7;
         l.SetColorLut(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.lookUpTable.table[200][1] == 7; },
       [](CutPostEffectListener& l) -> const void* { return l.GetColorLut(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.lookUpTable; }, 16},
      {"blur",
       [](CutPostEffectListener& l) {
         Cut::Plugins::BlurRecord r;
         r.colour = Math::Vector{0.1f, 0.2f, 0.3f, 0.4f};
         l.SetBlur(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.screenBlur.colour.w == 0.4f; },
       [](CutPostEffectListener& l) -> const void* { return l.GetBlur(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.screenBlur; }, 32},
      {"shadow",
       [](CutPostEffectListener& l) {
         Cut::Plugins::ShadowRecord r;
         r.value8 = 3.0f;
         l.SetShadow(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.shadow.value8 == 3.0f; },
       [](CutPostEffectListener& l) -> const void* { return l.GetShadow(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.shadow; }, 64},
      {"volumetric light",
       [](CutPostEffectListener& l) {
         Cut::Plugins::VolumetricLightRecord r;
         r.integers[1] = 9;
         l.SetVolumetricLight(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.volumetricLight.integers[1] == 9; },
       [](CutPostEffectListener& l) -> const void* { return l.GetVolumetricLight(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.volumetricLight; }, 128},
      {"record of bit 256",
       [](CutPostEffectListener& l) {
         Cut::Plugins::Record256 r;
         r.integer = 5;
         l.SetRecord256(nullptr, r);
       },
       [](const PostEffectParameter& b) { return b.plane.integer == 5; },
       [](CutPostEffectListener& l) -> const void* { return l.GetRecord256(nullptr); },
       [](const PostEffectParameter& b) -> const void* { return &b.plane; }, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplyRecorder listener;
    ASSERT_NE(listener.GetParameterBlock(), nullptr);
    EXPECT_EQ(c.get(listener), c.member(*listener.GetParameterBlock()));
    EXPECT_FALSE(c.holds(*listener.GetParameterBlock()));
    listener.probe = c.holds;
    c.set(listener);
    ASSERT_EQ(listener.applies.size(), 1u);
    EXPECT_EQ(listener.applies[0].mask, c.mask);
    EXPECT_TRUE(listener.applies[0].flag);
    EXPECT_TRUE(listener.applies[0].probe) << "the record must be in the block when it is applied";
  }
}

TEST(CutPostEffectListener, TheEnvironmentAppliesWithItsFlagAndSetsTheSwitchToItsNegation) {
  struct Case {
    std::uint8_t flag;
    bool appliedFlag;
    const char* switchCall;
  };
  for (const Case& c :
       {Case{0, false, "switch on"}, Case{1, true, "switch off"}, Case{2, true, "switch off"}}) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    RecordingServices services;
    ApplyRecorder listener(&services);
    listener.probe = [](const PostEffectParameter& b) { return b.lightEnvironment.lightCount == 4; };
    Cut::Plugins::EnvironmentRecord record;
    record.lightCount = 4;
    listener.SetEnvironment(nullptr, record, c.flag);
    ASSERT_EQ(listener.applies.size(), 1u);
    EXPECT_EQ(listener.applies[0].mask, 512u);
    EXPECT_EQ(listener.applies[0].flag, c.appliedFlag);
    EXPECT_TRUE(listener.applies[0].probe);
    EXPECT_EQ(services.calls, std::vector<std::string>{c.switchCall});
    EXPECT_EQ(YORB::Ulka::Engine::Dw::Renderer::DrawEnv::GetFogSwitch(), c.flag == 0);
  }
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(true);
}

TEST(CutPostEffectListener, AWholeBlockIsAppliedOnlyWhenAsked) {
  for (bool apply : {false, true}) {
    ApplyRecorder listener;
    PostEffectParameter block;
    block.glare.threshold = 4.0f;
    block.plane.integer = 8;
    listener.probe = [](const PostEffectParameter& b) { return b.glare.threshold == 4.0f; };
    listener.SetParameterBlock(block, apply);
    EXPECT_EQ(listener.GetParameterBlock()->plane.integer, 8);
    ASSERT_EQ(listener.applies.size(), apply ? 1u : 0u);
    if (apply) {
      EXPECT_EQ(listener.applies[0].mask, 0xFFFFFFFFu);
      EXPECT_TRUE(listener.applies[0].flag);
      EXPECT_TRUE(listener.applies[0].probe);
    }
  }
}

TEST(CutPostEffectListener, RecordsReachTheFrameworksPostEffectManager) {
  G::PostEffect post;
  post.Initialize(nullptr);
  ASSERT_NE(post.GetValues(), nullptr);
  CutPostEffectListener listener;

  Cut::Plugins::GlareRecord glare = *listener.GetGlare(nullptr);
  glare.threshold = 3.5f;
  glare.spare = 99.0f;  // kept in the block, never sent
  listener.SetGlare(nullptr, glare);
  EXPECT_EQ(post.GetValues()->glare.threshold, 3.5f);

  const float planeBefore = post.GetValues()->plane.values[0];
  Cut::Plugins::Record256 plane = *listener.GetRecord256(nullptr);
  plane.values[0] = planeBefore + 1.0f;
  *listener.GetRecord256(nullptr) = plane;  // changed in place: not sent yet
  listener.ApplyParameters(Cut::Plugins::ICutPostEffectListener::kGlareBit, true);
  EXPECT_EQ(post.GetValues()->plane.values[0], planeBefore);
  listener.ApplyParameters(Cut::Plugins::ICutPostEffectListener::kRecord256Bit, true);
  EXPECT_EQ(post.GetValues()->plane.values[0], planeBefore + 1.0f);
  post.Finalize();
}

TEST(CutPostEffectListener, TheScreenFadeGoesToThePlaneFadeAtOnce) {
  G::PlaneFadeManager fades;
  fades.Initialize();
  CutPostEffectListener listener;
  listener.SetScreenFade(nullptr, nullptr, Math::Vector{0.25f, 0.5f, 0.75f, 1.0f});
  const Math::Vector& colour = fades.GetColour();
  EXPECT_EQ(colour.x, 0.25f);
  EXPECT_EQ(colour.y, 0.5f);
  EXPECT_EQ(colour.z, 0.75f);
  EXPECT_EQ(colour.w, 1.0f);
  fades.Finalize();
}

// A camera container that lists the names it is asked for and hands out one
// camera for the cross fade.
class CameraLog : public Fw::SceneObject::ICameraContainer {
 public:
  Fw::SceneObject::ICamera* CreateCamera(const char*, std::int32_t) override { return &camera; }
  void DestroyCamera(Fw::SceneObject::ICamera*) override {}
  std::int32_t GetCameraCount() const override { return 0; }
  Fw::SceneObject::ICamera* GetCamera(std::int32_t) const override { return nullptr; }
  Fw::SceneObject::ICamera* FindCamera(const char* name) const override {
    found.push_back(name);
    return nullptr;
  }
  Fw::SceneObject::ICamera* GetCameraById(std::int32_t) const override { return nullptr; }
  Fw::SceneObject::ICamera* GetCurrentCamera() const override { return nullptr; }
  void MoveCameraToEnd(const char*) override {}
  void GetViewMatrix(Math::Matrix&) const override {}
  void GetProjectionMatrix(Math::Matrix&) const override {}
  void SetCurrentCameraId(std::int32_t) override {}
  std::int32_t GetCurrentCameraId() const override { return 0; }
  std::int32_t UpdateListener() override { return 0; }
  void SetListenerEnabled(bool) override {}
  void AddCamera(Fw::SceneObject::ICamera*) override {}
  void RemoveCamera(Fw::SceneObject::ICamera*) override {}

  Fw::SceneObject::MatrixCamera camera{"CrossFadeCamera", nullptr, 0};
  mutable std::vector<std::string> found;
};

class CameraWorld : public Fw::SceneObject::IWorld {
 public:
  Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return &cameras; }
  Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return nullptr; }
  Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }
  CameraLog cameras;
};

TEST(CutPostEffectListener, CrossFadesShowTheNamedCameraOrAFrozenPicture) {
  // A named cross fade looks its camera up; an unnamed one never does.
  struct Case {
    const char* name;
    std::function<bool(CutPostEffectListener&, RecordingServices&)> start;
    const char* lookedUp;  // null: no camera but the fade's own
    std::vector<std::string> serviceCalls;
  };
  int object = 0;
  const std::vector<Case> cases = {
      {"named",
       [](CutPostEffectListener& l, RecordingServices&) {
         return l.StartCrossFade(nullptr, nullptr, nullptr, "CamA", 30000);
       },
       "CamA",
       {}},
      {"no name",
       [](CutPostEffectListener& l, RecordingServices&) {
         return l.StartCrossFade(nullptr, nullptr, nullptr, nullptr, 30000);
       },
       nullptr,
       {}},
      {"unnamed",
       [](CutPostEffectListener& l, RecordingServices&) {
         return l.StartCrossFadeUnnamed(nullptr, nullptr, nullptr, 30000);
       },
       nullptr,
       {}},
      {"object with a named source",
       [&object](CutPostEffectListener& l, RecordingServices& s) {
         s.sourceName = "CamB";
         return l.StartCrossFadeFromObject(nullptr, nullptr, &object, 6, 30000);
       },
       "CamB",
       {"value 6"}},
      {"object whose source has no name",
       [&object](CutPostEffectListener& l, RecordingServices& s) {
         s.sourceName = "";
         return l.StartCrossFadeFromObject(nullptr, nullptr, &object, 2, 30000);
       },
       nullptr,
       {"value 2"}},
      {"object without source",
       [&object](CutPostEffectListener& l, RecordingServices& s) {
         s.hasSource = false;
         return l.StartCrossFadeFromObject(nullptr, nullptr, &object, 2, 30000);
       },
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraWorld world;
    G::CrossFadeManager fades;
    fades.Initialize(&world);
    RecordingServices services;
    CutPostEffectListener listener(&services);
    EXPECT_TRUE(c.start(listener, services));
    EXPECT_EQ(fades.GetBlend(), 1.0f);  // a fade over ticks starts from the old picture
    const bool lookedUp =
        std::find(world.cameras.found.begin(), world.cameras.found.end(),
                  std::string(c.lookedUp ? c.lookedUp : "CamA")) != world.cameras.found.end();
    EXPECT_EQ(lookedUp, c.lookedUp != nullptr);
    if (c.lookedUp == nullptr) {
      EXPECT_EQ(std::count(world.cameras.found.begin(), world.cameras.found.end(), std::string("CamB")), 0);
    }
    EXPECT_EQ(services.calls, c.serviceCalls);
    fades.Finalize();
  }
}

TEST(CutPostEffectListener, WithoutManagersOrObjectsNothingStarts) {
  RecordingServices services;
  CutPostEffectListener listener(&services);
  int object = 0;
  EXPECT_FALSE(listener.StartCrossFade(nullptr, nullptr, nullptr, "CamA", 100));
  EXPECT_FALSE(listener.StartCrossFadeUnnamed(nullptr, nullptr, nullptr, 100));
  EXPECT_FALSE(listener.StartCrossFadeFromObject(nullptr, nullptr, nullptr, 1, 100));
  listener.SetScreenFade(nullptr, nullptr, Math::Vector{1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(listener.GetScreenValue(nullptr, 3, 4), 304);
  listener.SetViewFlag(nullptr, &object, 1);
  listener.SetViewFlag(nullptr, nullptr, 1);
  EXPECT_EQ(services.calls, std::vector<std::string>{"view 1"});

  CutPostEffectListener bare;
  EXPECT_EQ(bare.GetScreenValue(nullptr, 3, 4), 0);
  bare.SetViewFlag(nullptr, &object, 1);
  bare.SetEnvironment(nullptr, *bare.GetEnvironment(nullptr), 0);
}

// Actors of a world: a list the container answers from.
class ActorList : public Fw::SceneObject::IActorContainer {
 public:
  Fw::SceneObject::Actor* CreateActor(const char*, std::int32_t) override { return nullptr; }
  void DestroyActor(Fw::SceneObject::Actor*) override {}
  Fw::SceneObject::Actor* GetActor(std::int32_t index) override {
    return actors[static_cast<std::size_t>(index)];
  }
  std::int32_t GetActorCount() override { return static_cast<std::int32_t>(actors.size()); }
  Fw::SceneObject::Actor* FindActor(const char*) override { return nullptr; }
  Fw::SceneObject::IWorld* GetWorld() override { return nullptr; }
  Fw::SceneObject::ModelObjectContainer* GetModelObjectContainer() override { return nullptr; }
  void AddActor(Fw::SceneObject::Actor*) override {}
  void RemoveActor(Fw::SceneObject::Actor*) override {}
  std::vector<Fw::SceneObject::Actor*> actors;
};

TEST(CutPostEffectListener, IndividualShadowsSetOneFadeChannelOfTheActorsModel) {
  struct Case {
    const char* name;
    int channel;
    std::uint8_t on;
    float value;
    float expected;
  };
  const Case cases[] = {
      {"first on", 0, 1, 0.25f, 0.25f}, {"second on", 1, 1, 0.5f, 0.5f}, {"third on", 2, 1, 0.0f, 0.0f},
      {"first off", 0, 0, 0.25f, 1.0f}, {"third off", 2, 0, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fw::SceneObject::Actor object("chara", 1, nullptr);
    ASSERT_NE(object.GetModelObject(), nullptr);
    Fw::SceneObject::ModelFadeChannels& fades = object.GetModelObject()->GetFadeChannels();
    for (int i = 0; i < 3; ++i) fades.Set(i, 0.75f);
    VirtualActor actor(&object);
    CutPostEffectListener listener;
    bool (CutPostEffectListener::*setters[3])(Cut::Plugins::IClip*, Cut::Plugins::IScheduleActor*,
                                              std::uint8_t, float) = {
        &CutPostEffectListener::SetIndividualShadow1, &CutPostEffectListener::SetIndividualShadow2,
        &CutPostEffectListener::SetIndividualShadow3};
    EXPECT_TRUE((listener.*setters[c.channel])(nullptr, &actor, c.on, c.value));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fades.Get(i), i == c.channel ? c.expected : 0.75f) << i;
  }
  CutPostEffectListener listener;
  VirtualActor unbound;
  EXPECT_FALSE(listener.SetIndividualShadow1(nullptr, &unbound, 1, 0.5f));
  EXPECT_FALSE(listener.SetIndividualShadow2(nullptr, nullptr, 1, 0.5f));
}

TEST(CutPostEffectListener, AResetPutsBackTheShadowsOfCharactersOnly) {
  Fw::SceneObject::Actor chara1("chara1", CutPostEffectListener::kCharacterKind, nullptr);
  Fw::SceneObject::Actor prop("prop", 2, nullptr);
  Fw::SceneObject::Actor chara2("chara2", CutPostEffectListener::kCharacterKind, nullptr);
  for (Fw::SceneObject::Actor* a : {&chara1, &prop, &chara2})
    for (int i = 0; i < 3; ++i) a->GetModelObject()->GetFadeChannels().Set(i, 0.5f);
  ActorList list;
  list.actors = {&chara1, &prop, nullptr, &chara2};
  EXPECT_EQ(CutPostEffectListener::ResetCharacterShadows(&list), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chara1.GetModelObject()->GetFadeChannels().Get(i), 1.0f);
    EXPECT_EQ(prop.GetModelObject()->GetFadeChannels().Get(i), 0.5f);
    EXPECT_EQ(chara2.GetModelObject()->GetFadeChannels().Get(i), 1.0f);
  }
  EXPECT_EQ(CutPostEffectListener::ResetCharacterShadows(nullptr), 0);
  CutPostEffectListener listener;
  EXPECT_EQ(listener.ResetIndividualShadows(nullptr), 0);
}

}  // namespace
