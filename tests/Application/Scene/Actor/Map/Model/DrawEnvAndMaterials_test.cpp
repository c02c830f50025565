// The draw-environment binding of BG instances and the layout material
// manager: which environment and light set an instance's model receives, and
// which materials a named colour reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Application/Scene/Actor/Map/Model/TalmereDrawEnvBG.h"
#include "tests/Application/Scene/Actor/Map/Model/ModelDoubles.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

using namespace TestDoubles;
using Layout::TalmereDrawEnvInterface;
using Model::TalmereMaterialManager;

std::unique_ptr<DrawEnv> MakeEnvironment(const char* name) {
  std::unique_ptr<DrawEnv> environment(new (DrawEnv::kCategory) DrawEnv(false));
  environment->SetName(name);
  return environment;
}

struct BindingScene : Model::IDrawEnvBGOwner, Layout::IDrawEnvBindingContext {
  BindingScene() {
    instance.type = 1;
    instance.layout = &layout;
    instance.binding = &binding;
    binding.SetBindingContext(this);
    weatherLights.SetName("sunset");
  }
  // IDrawEnvBGOwner
  std::uint32_t GetInstanceType() const override { return instance.type; }
  LayDefaultModelObject* GetDrawable() override { return &drawable; }
  DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) override {
    asked.emplace_back(name, index);
    return weatherEnv != nullptr && std::string(name) == weatherEnv->GetName() ? weatherEnv.get() : nullptr;
  }
  // IDrawEnvBindingContext
  DrawEnv* GetInstanceDrawEnvironment() override { return layoutEnv.get(); }
  DrawEnv* GetDefaultDrawEnvironment() override { return defaultEnv.get(); }
  bool IsWeatherLightingOn() override { return weatherLighting; }

  RecordingModel& Model() { return *host.models.at(0); }

  CullingView view;
  Host host{view};
  LayoutInfo layout;
  Instance instance;
  LayDefaultModelObject drawable{host};
  Model::TalmereDrawEnvBG binding{*this};
  std::unique_ptr<DrawEnv> layoutEnv = MakeEnvironment("forest");
  std::unique_ptr<DrawEnv> defaultEnv = MakeEnvironment("default");
  std::unique_ptr<DrawEnv> weatherEnv;
  LightSet weatherLights;
  bool weatherLighting = true;
  std::vector<std::pair<std::string, std::int32_t>> asked;
};

TEST(DrawEnvBinding, TheWeatherReplacesTheLayoutEnvironmentAndLendsItsLights) {
  BindingScene scene;
  ASSERT_TRUE(scene.drawable.Setup(kModelNode, &scene.instance, Identity()));
  // No weather environment of that name: the layout's, with an empty own light set.
  scene.drawable.Activate();
  EXPECT_EQ(scene.Model().environment, scene.layoutEnv.get());
  EXPECT_EQ(scene.Model().lightSet, &scene.binding.GetOwnLightSet());
  EXPECT_EQ(scene.binding.GetOwnLightSet().GetLightCount(), 0u);
  EXPECT_EQ(scene.binding.GetLightSetMode(), TalmereDrawEnvInterface::kOwnLightSet);
  ASSERT_EQ(scene.asked.size(), 1u);
  EXPECT_EQ(scene.asked[0], (std::pair<std::string, std::int32_t>{"forest", 3}));

  scene.weatherEnv = MakeEnvironment("forest");
  scene.weatherEnv->SetLightSet(&scene.weatherLights);
  scene.binding.ApplyDrawEnvironment(false);
  EXPECT_EQ(scene.Model().environment, scene.weatherEnv.get());
  EXPECT_EQ(scene.binding.GetWeatherDrawEnvironment(), scene.weatherEnv.get());
  EXPECT_STREQ(scene.binding.GetOwnLightSet().GetName(), "sunset");

  // Reset never asks the weather and binds no light set.
  scene.asked.clear();
  scene.binding.ApplyDrawEnvironment(true);
  EXPECT_TRUE(scene.asked.empty());
  EXPECT_EQ(scene.Model().environment, scene.layoutEnv.get());
  EXPECT_EQ(scene.Model().lightSet, nullptr);
  EXPECT_EQ(scene.binding.GetLightSetMode(), TalmereDrawEnvInterface::kNone);

  // Without weather lighting the light set is cleared.
  scene.weatherLighting = false;
  scene.binding.ApplyDrawEnvironment(false);
  EXPECT_EQ(scene.Model().lightSet, nullptr);
}

TEST(DrawEnvBinding, DefaultsOverridesAndRecordedLightSets) {
  BindingScene scene;
  ASSERT_TRUE(scene.drawable.Setup(kModelNode, &scene.instance, Identity()));
  scene.layoutEnv.reset();
  scene.binding.ApplyDrawEnvironment(false);
  EXPECT_EQ(scene.Model().environment, scene.defaultEnv.get());  // BG kinds use the world's default

  // Other instance types reach no drawable.
  scene.instance.type = 15;
  scene.Model().environment = nullptr;
  scene.binding.ApplyDrawEnvironment(false);
  EXPECT_EQ(scene.Model().environment, nullptr);
  scene.instance.type = 2;

  scene.weatherEnv = MakeEnvironment("indoor");
  scene.binding.OverrideDrawEnvironment("outdoor");
  EXPECT_EQ(scene.Model().environment, nullptr);  // the weather has none of that name: unchanged
  scene.binding.OverrideDrawEnvironment("indoor");
  EXPECT_EQ(scene.Model().environment, scene.weatherEnv.get());

  LightSet external;
  scene.binding.SetLightSet(&external);
  EXPECT_EQ(scene.binding.GetLightSetMode(), TalmereDrawEnvInterface::kExternal);
  EXPECT_EQ(scene.binding.GetExternalLightSet(), &external);
  scene.binding.RecordLightSet(&scene.binding.GetOwnLightSet());
  EXPECT_EQ(scene.binding.GetLightSetMode(), TalmereDrawEnvInterface::kOwnLightSet);
  EXPECT_EQ(scene.binding.GetExternalLightSet(), nullptr);
  scene.binding.ClearDrawEnvironment();
  EXPECT_EQ(scene.Model().environment, nullptr);
  EXPECT_EQ(scene.binding.GetLightSetMode(), TalmereDrawEnvInterface::kNone);
}

struct Clip : Model::IMaterialClip {
  Clip(const char* cls, std::int32_t mode, const char* parameter)
      : cls(cls), mode(mode), parameter(parameter) {}
  const char* GetClassName() const override { return cls.c_str(); }
  std::int32_t GetRunMode() const override { return mode; }
  std::int32_t GetTarget() const override { return target; }
  std::int32_t GetGroup() const override { return group; }
  const char* GetGroupName() const override { return groupName.c_str(); }
  const char* GetParameterName() const override { return parameter.c_str(); }
  Model::MaterialColour GetColour() const override { return colour; }
  void SetFrame(std::int32_t f) override { frame = f; }
  std::string cls;
  std::int32_t mode;
  std::string parameter;
  std::int32_t target = 1, group = 1;
  std::string groupName = "leaves";
  Model::MaterialColour colour{0.1f, 0.2f, 0.3f, 0.4f};
  std::int32_t frame = -1;
};

struct Timeline : Model::IMaterialTimeline {
  std::uint32_t GetInstanceType() const override { return 7; }
  std::uint32_t GetClipCount() const override { return static_cast<std::uint32_t>(clips.size()); }
  Model::IMaterialClip* GetClip(std::uint32_t i) override { return clips[i]; }
  float GetLengthInFrames() const override { return 300.0f; }
  void SetLoop(bool on) override { calls.push_back(on ? "loop" : "once"); }
  void SetPlaySpeed(float s) override { calls.push_back("speed " + std::to_string(static_cast<int>(s))); }
  void Play(std::int32_t from, std::int32_t to) override {
    calls.push_back("play " + std::to_string(from) + " " + std::to_string(to));
  }
  std::vector<Model::IMaterialClip*> clips;
  std::vector<std::string> calls;
};

struct World : Model::IMaterialWorld {
  std::uint32_t GetParameterNameCount() const override { return static_cast<std::uint32_t>(names.size()); }
  const std::string& GetParameterName(std::uint32_t i) const override { return names[i]; }
  void RegisterMaterialClip(const char* name, std::int32_t) override {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.emplace_back(name);
      std::sort(names.begin(), names.end());
    }
    for (auto* manager : managers) manager->OnParameterNameAdded(name);
  }
  void UnregisterMaterialClip(const char*, std::int32_t) override { ++unregistered; }
  std::uint32_t GetMaterialManagerCount() const override {
    return static_cast<std::uint32_t>(managers.size());
  }
  TalmereMaterialManager* GetMaterialManager(std::uint32_t i) override { return managers[i]; }
  TalmereMaterialManager* GetSkyMaterialManager() override { return sky; }
  float GetTimeOfDayFraction() const override { return 0.25f; }
  std::vector<std::string> names;
  std::vector<TalmereMaterialManager*> managers;
  TalmereMaterialManager* sky = nullptr;
  int unregistered = 0;
};

TEST(MaterialManager, LateParameterNamesIndexDrawablesRegisteredEarlier) {
  World world;
  TalmereMaterialManager manager(world, 8192);
  world.managers.push_back(&manager);
  Materials tree;
  tree.parameters = {{"Tint"}, {"Other"}, {"Gloss", "Tint"}};
  manager.RegisterDrawable(&tree, {"env", "leaves", "", "", ""});
  EXPECT_EQ(manager.GetGroupMap(4)->size(), 0u);  // an empty fifth name is in no set
  EXPECT_EQ(manager.GetGroupMap(5), nullptr);

  Clip clip(TalmereMaterialManager::kMaterialClipClass, 0, "Tint");
  Timeline timeline;
  timeline.clips = {&clip};
  manager.RegisterTimeline(&timeline);
  EXPECT_TRUE(manager.IsTracked(&clip));
  EXPECT_FALSE(manager.IsStarted(&timeline));  // run mode 0: tracked, not started
  const auto* entries = manager.FindMaterialEntries(&tree, "Tint");
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(*entries, (TalmereMaterialManager::MaterialEntries{{0, 0}, {2, 1}}));

  manager.UpdateMaterialClips();
  const std::vector<std::tuple<std::uint32_t, std::string, float>> expected = {
      {0, "TintR", 0.1f}, {0, "TintG", 0.2f}, {0, "TintB", 0.3f}, {0, "TintA", 0.4f},
      {2, "TintR", 0.1f}, {2, "TintG", 0.2f}, {2, "TintB", 0.3f}, {2, "TintA", 0.4f}};
  EXPECT_EQ(tree.writes, expected);  // material 1 lacks the parameter and is never written

  manager.UnregisterTimeline(&timeline);
  EXPECT_FALSE(manager.IsTracked(&clip));
  EXPECT_EQ(world.unregistered, 1);
  manager.UnregisterDrawable(&tree, {"env", "leaves", "", "", ""});
  EXPECT_FALSE(manager.IsRegistered(&tree));
  EXPECT_EQ(manager.FindMaterialEntries(&tree, "Tint"), nullptr);
}

TEST(MaterialManager, TargetsGroupsAndNameLengths) {
  World world;
  TalmereMaterialManager manager(world, 8192), skyManager(world, 1);
  world.managers = {&manager, &skyManager};
  world.RegisterMaterialClip("Tint", 1);
  Materials field, sky;
  field.parameters = sky.parameters = {{"Tint"}};
  manager.RegisterDrawable(&field, {"", "leaves", "", "", ""});
  skyManager.RegisterDrawable(&sky, {"", "leaves", "", "", ""});
  const Model::MaterialColour colour{1, 1, 1, 1};

  EXPECT_TRUE(manager.ApplyColour(0, 1, "leaves", "Tint", colour));  // no sky layout: nothing
  EXPECT_TRUE(manager.ApplyColour(2, 1, "leaves", "Tint", colour));  // unknown target: nothing
  EXPECT_TRUE(field.writes.empty() && sky.writes.empty());
  world.sky = &skyManager;
  manager.ApplyColour(0, 1, "leaves", "Tint", colour);
  EXPECT_EQ(sky.writes.size(), 4u);
  EXPECT_TRUE(field.writes.empty());
  manager.ApplyColour(1, 1, "leaves", "Tint", colour);
  EXPECT_EQ(field.writes.size(), 4u);
  EXPECT_EQ(sky.writes.size(), 8u);

  // Groups outside 0 to 4 and names that do not fit the 256-byte buffer are refused.
  EXPECT_FALSE(manager.ApplyColour(1, 5, "leaves", "Tint", colour));
  EXPECT_FALSE(manager.ApplyColour(1, -1, "leaves", "Tint", colour));
  EXPECT_FALSE(manager.ApplyColour(1, 1, "leaves", std::string(255, 'p').c_str(), colour));
  EXPECT_TRUE(manager.ApplyColour(1, 1, "leaves", std::string(254, 'p').c_str(), colour));
  EXPECT_EQ(field.writes.size(), 4u);
}

TEST(MaterialManager, AlwaysRunTimelinesStartOnlyOnMapLayoutsAndFollowTheClock) {
  World world;
  TalmereMaterialManager field(world, 8192), sky(world, 1);
  world.managers = {&field};
  Clip light(TalmereMaterialManager::kPointLightClipClass, 1, "");
  Clip material(TalmereMaterialManager::kMaterialClipClass, 1, "Glow");
  Timeline timeline, skyTimeline;
  timeline.clips = {&light, &material};
  skyTimeline.clips = {&material};
  field.RegisterTimeline(&timeline);
  sky.RegisterTimeline(&skyTimeline);
  EXPECT_TRUE(field.IsStarted(&timeline));
  EXPECT_FALSE(field.IsTracked(&material));
  EXPECT_EQ(timeline.calls, (std::vector<std::string>{"loop", "speed 0", "play 0 -1"}));
  EXPECT_FALSE(sky.IsStarted(&skyTimeline));
  EXPECT_TRUE(skyTimeline.calls.empty());
  field.UpdateMaterialClips();
  EXPECT_EQ(light.frame, 75);  // 300 frames x 0.25
  EXPECT_EQ(material.frame, 75);
  field.UnregisterTimeline(&timeline);
  EXPECT_FALSE(field.IsStarted(&timeline));
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model

namespace Application::Scene::Actor::Map::Model {
namespace {

using namespace TestDoubles;

// Activation registers the drawable under its draw environment's name and the
// record's four material group names; release takes it out again.
TEST(MaterialManager, ActivationRegistersTheFiveGroupNames) {
  Tools::LayoutData::LayoutImageBytes writer;
  Tools::LayoutData::BgInstanceDescription description;
  description.materialGroups = {"stone", "", "wood", ""};
  const std::uint32_t at = Tools::LayoutData::WriteBgInstanceRecord(writer, description);
  const std::vector<std::uint8_t> image = writer.Bytes();

  struct World : Model::IMaterialWorld {
    std::uint32_t GetParameterNameCount() const override { return 0; }
    const std::string& GetParameterName(std::uint32_t) const override { return none; }
    void RegisterMaterialClip(const char*, std::int32_t) override {}
    void UnregisterMaterialClip(const char*, std::int32_t) override {}
    std::uint32_t GetMaterialManagerCount() const override { return 0; }
    Model::TalmereMaterialManager* GetMaterialManager(std::uint32_t) override { return nullptr; }
    Model::TalmereMaterialManager* GetSkyMaterialManager() override { return nullptr; }
    float GetTimeOfDayFraction() const override { return 0.0f; }
    std::string none;
  } world;
  Model::TalmereMaterialManager manager(world, 8192);
  BindingScene scene;
  scene.instance.image = &image;
  scene.instance.recordAt = at;
  scene.instance.materialManager = &manager;
  ASSERT_TRUE(scene.drawable.Setup(kModelNode, &scene.instance, Identity()));
  scene.drawable.Activate();
  ASSERT_TRUE(manager.IsRegistered(&scene.drawable));
  const char* expected[5] = {"forest", "stone", nullptr, "wood", nullptr};
  for (std::uint32_t k = 0; k < 5; ++k) {
    const auto* groups = manager.GetGroupMap(k);
    if (expected[k] == nullptr) {
      EXPECT_TRUE(groups->empty()) << k;
    } else {
      ASSERT_EQ(groups->count(expected[k]), 1u) << k;
      EXPECT_EQ(groups->at(expected[k]).count(&scene.drawable), 1u) << k;
    }
  }
  scene.drawable.Release();
  EXPECT_FALSE(manager.IsRegistered(&scene.drawable));
  EXPECT_TRUE(manager.GetGroupMap(1)->at("stone").empty());  // the name stays, its set empties
}

// A released drawable's model lives to the end of the frame; the draw
// environment (its layout's or the weather's) and the binding's own light
// set may go before it, so the model keeps neither.
TEST(DrawEnvBinding, AReleasedDrawablesModelKeepsNoEnvironmentOrLightSet) {
  BindingScene scene;
  scene.host.keepReleased = true;
  ASSERT_TRUE(scene.drawable.Setup(kModelNode, &scene.instance, Identity()));
  scene.weatherEnv = MakeEnvironment("forest");
  scene.weatherEnv->SetLightSet(&scene.weatherLights);
  scene.drawable.Activate();
  ASSERT_EQ(scene.Model().environment, scene.weatherEnv.get());
  ASSERT_EQ(scene.Model().lightSet, &scene.binding.GetOwnLightSet());
  scene.drawable.Release();
  ASSERT_EQ(scene.host.released.size(), 1u);
  EXPECT_EQ(scene.Model().environment, nullptr);
  EXPECT_EQ(scene.Model().lightSet, nullptr);
}

// An effect-like binding has no default: without an environment of its own nothing is bound.
TEST(DrawEnvBinding, BindingsWithoutDefaultsBindNothingWithoutAnEnvironment) {
  struct EffectLike : Layout::TalmereDrawEnvInterface {
    bool IsBackground() const override { return false; }
    bool SetOption(std::int32_t) override { return false; }
    void ApplyDrawEnv(DrawEnv* e) override { applied.push_back(e); }
    DrawEnv* FindDrawEnv(const char*) override { return nullptr; }
    std::vector<DrawEnv*> applied;
  } binding;
  BindingScene scene;
  scene.layoutEnv.reset();
  binding.SetBindingContext(&scene);
  binding.ApplyDrawEnvironment(false);
  EXPECT_TRUE(binding.applied.empty());
  EXPECT_EQ(binding.GetLightSetMode(), Layout::TalmereDrawEnvInterface::kNone);
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Model
