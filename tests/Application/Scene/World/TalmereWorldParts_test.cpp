// The world's parts beyond the actor container: the actors' sound slots
// through the world's sound module, the icon font hook, the one pack-resource
// manager per process, the projection range and graphics options, the "BG"
// layer's occlusion hook and the physics tasks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../Component/source/Sound/RecordingSoundDriver.h"
#include "../Actor/RecordingActor.h"
#include "Application/Misc/TalmereSoundModule.h"
#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/World/WorldGraphicsOptions.h"
#include "Component/source/Font/FontInterface.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "src/Common/TaskManager.h"
#include "src/PackResource/PackResourceManager.h"

namespace SoundTest = Component::Sound::SoundTest;
namespace SceneActorTest = Application::Scene::Actor::SceneActorTest;

namespace {

using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorSoundPlayer;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldSetup;
namespace World = Application::Scene::World;
using Component::Sound::Sound;
using SoundTest::RecordingSoundDriver;
using Vector = YORB::Ulka::Engine::Math::Vector;

// Plays at once into the recording driver (no file to wait for) and writes
// what the actor asked for.
class ImmediatePlayer : public TalmereActorSoundPlayer {
 public:
  bool RequestLoad(std::uint32_t id) override {
    log.push_back("load " + std::to_string(id));
    return ready;
  }
  bool Play(Sound& sound, std::uint32_t id, float volume, std::int32_t fadeMs, const float (&position)[4],
            float param) override {
    sound = Component::Sound::SoundController(&driver, driver.PlaySound(static_cast<std::int32_t>(id), 0, 0));
    log.push_back("play " + std::to_string(id) + " v" + std::to_string(static_cast<int>(volume * 10)) + " f" +
                  std::to_string(fadeMs) + " at " + std::to_string(static_cast<int>(position[0])) + " p" +
                  std::to_string(static_cast<int>(param * 10)));
    return true;
  }
  void Stop(Sound& sound, std::uint32_t id, std::int32_t fadeMs) override {
    log.push_back("stop " + std::to_string(id) + " f" + std::to_string(fadeMs));
    sound.Stop(fadeMs);
  }
  Sound& GetScratchSound() override { return scratch; }

  RecordingSoundDriver driver;
  Sound scratch;
  std::vector<std::string> log;
  bool ready = false;
};

class SoundActor : public TalmereActor {
 public:
  using TalmereActor::TalmereActor;
};

TEST(ActorSoundSlots, SlotsGrowFollowTheActorAndStopWhenItIsReleased) {
  TalmereWorld world;
  ImmediatePlayer player;
  auto* actor = new SoundActor("a", 24, world.GetTalmereActorContainer(), 0xC1000001, &world);
  actor->SetSoundPlayer(&player);

  EXPECT_FALSE(actor->HasSoundSlot(1));
  EXPECT_TRUE(actor->PlaySound(3, 77, 0.5f, 10, false, 1.0f));
  EXPECT_EQ(actor->GetSoundSlotCount(), 3u) << "slots 1 to 3 made, the sound in slot 3";
  EXPECT_TRUE(actor->HasSoundSlot(1));
  EXPECT_FALSE(actor->HasSoundSlot(0));
  EXPECT_FALSE(actor->HasSoundSlot(4));
  EXPECT_TRUE(actor->GetSoundSlot(3)->IsPlaying());
  EXPECT_FALSE(actor->GetSoundSlot(1)->IsPlaying());

  // A second sound in a playing slot stops the first with the new fade.
  actor->SetPosition(Vector{5.0f, 0.0f, 0.0f, 1.0f});
  const std::int32_t first = actor->GetSoundSlot(3)->GetHandle();
  EXPECT_TRUE(actor->PlaySound(3, 78, 1.0f, 20, true, 2.0f));
  EXPECT_FALSE(player.driver.IsPlaying(first));
  EXPECT_EQ(player.log,
            (std::vector<std::string>{"play 77 v5 f10 at 0 p10", "stop 77 f20", "play 78 v10 f20 at 5 p20"}));

  // The playing slot follows; a slot whose sound ended is reset.
  player.driver.sounds[actor->GetSoundSlot(3)->GetHandle()].positional = false;
  actor->SetPosition(Vector{9.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_TRUE(player.driver.sounds[actor->GetSoundSlot(3)->GetHandle()].positional);
  player.driver.sounds[actor->GetSoundSlot(3)->GetHandle()].playing = false;
  actor->SetOrientation(Vector{0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(actor->GetSoundSlot(3)->GetHandle(), 0);

  // Pausing and stopping by slot; slot 0 and missing slots do nothing.
  EXPECT_TRUE(actor->PlaySound(1, 5, 1.0f, 0, false, 1.0f));
  actor->PauseSoundSlot(1, true, 0);
  EXPECT_TRUE(actor->GetSoundSlot(1)->IsPaused());
  actor->PauseSoundSlot(1, false, 0);
  EXPECT_FALSE(actor->GetSoundSlot(1)->IsPaused());
  actor->PauseSoundSlot(0, true, 0);
  actor->PauseSoundSlot(9, true, 0);
  EXPECT_FALSE(actor->StopSoundSlot(0, 0));
  EXPECT_FALSE(actor->StopSoundSlot(9, 0));
  EXPECT_TRUE(actor->StopSoundSlot(1, 3));
  EXPECT_FALSE(actor->StopSoundSlot(1, 3)) << "stopped already";

  // Slot 0 plays through the shared handle; a negative volume only loads.
  player.log.clear();
  EXPECT_TRUE(actor->PlaySound(0, 6, 1.0f, 0, true, 1.0f));
  EXPECT_TRUE(player.scratch.IsPlaying());
  EXPECT_FALSE(actor->PlaySound(2, 7, -1.0f, 0, false, 1.0f));
  EXPECT_EQ(player.log, (std::vector<std::string>{"play 6 v10 f0 at 9 p10", "load 7"}));
  EXPECT_EQ(actor->GetSoundSlotCount(), 3u) << "a load request makes no slot";

  // Release stops every slot at once (the actor is deleted later).
  EXPECT_TRUE(actor->PlaySound(2, 8, 1.0f, 0, false, 1.0f));
  const std::int32_t handle = actor->GetSoundSlot(2)->GetHandle();
  actor->Release();
  EXPECT_FALSE(player.driver.IsPlaying(handle));
  EXPECT_EQ(actor->GetSoundSlotCount(), 0u);
  world.FlushReleasedActors();
}

TEST(ActorSoundSlots, WithoutADriverTheWorldsModuleRefusesPlaysAndTakesQueuedOnesBack) {
  TalmereWorld silent;
  ASSERT_NE(silent.GetActorSoundPlayer(), nullptr);
  auto* quiet = new SoundActor("q", 24, silent.GetTalmereActorContainer(), 0xC1000002, &silent);
  EXPECT_FALSE(quiet->PlaySound(2, 40, 1.0f, 0, false, 1.0f));
  EXPECT_EQ(quiet->GetSoundSlotCount(), 2u);

  // With a driver but no file yet, the play waits in the module for the
  // slot's handle; releasing the actor must take it back before the handle
  // goes, or the file's arrival would start a sound in freed memory.
  RecordingSoundDriver driver;
  TalmereWorldSetup setup;
  setup.soundDriver = &driver;
  TalmereWorld world(setup);
  auto* actor = new SoundActor("a", 24, world.GetTalmereActorContainer(), 0xC1000003, &world);
  EXPECT_TRUE(actor->PlaySound(1, 41, 1.0f, 0, false, 1.0f));
  const auto* cache = world.GetSoundModule()->FindCache(41);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetQueuedCount(), 1u);
  actor->Release();
  EXPECT_EQ(cache->GetQueuedCount(), 0u);
  world.FlushReleasedActors();
}

class RecordingFontDraw : public Component::Font::FontDrawInterface {
 public:
  bool IsReady(bool) override { return true; }
  void SetEdgeColor(const float*) override {}
  std::int32_t Draw(float, float, const Yorb::Misc::Utf8String&, const float*, std::int32_t, float, float,
                    std::int32_t) override {
    return 0;
  }
  std::int32_t Draw(float, float, const char32_t*, const float*, std::int32_t, float, float,
                    std::int32_t) override {
    return 0;
  }
  std::int32_t Draw3D(const float*, const Yorb::Misc::Utf8String&, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return 0;
  }
  std::int32_t Draw3D(const float*, const char32_t*, const float*, std::int32_t, float, float,
                      std::int32_t) override {
    return 0;
  }
  std::int32_t LayoutDraw(const char*, Component::Font::TextLayoutRequest&) override { return 0; }
  void SetTextureManager(Component::Font::IconSource* icons) override { this->icons.push_back(icons); }
  void Release() override { ++releases; }
  std::vector<Component::Font::IconSource*> icons;
  int releases = 0;
};

class RecordingFontModule : public Component::Font::FontModuleInterface {
 public:
  Component::Font::BitmapFont* GetFont(std::int32_t, std::int32_t) override { return nullptr; }
  Component::Font::FontDrawInterface* GetFontDraw(std::int32_t size, std::int32_t face) override {
    asked.emplace_back(size, face);
    return &draw;
  }
  void SetMode(std::int32_t) override {}
  void FlushFontData() override {}
  bool TakeLoadedFlag() override { return false; }
  RecordingFontDraw draw;
  std::vector<std::pair<std::int32_t, std::int32_t>> asked;
};

// A resource module that reads nothing: the texture manager only needs one.
class NoResources : public Component::Resource::ResourceModuleInterface {
 public:
  using Resource = Component::Resource::Resource;
  using Utf8String = Yorb::Misc::Utf8String;
  Resource* ReadById(std::uint32_t, std::uint32_t, std::uint32_t, bool, Component::Resource::ResourceEvent*,
                     std::int32_t, Component::Resource::ResourceReader*, std::int32_t, bool) override {
    return nullptr;
  }
  Resource* ReadByPath(const Utf8String&, std::uint32_t, std::uint32_t, bool,
                       Component::Resource::ResourceEvent*, std::int32_t,
                       Component::Resource::ResourceReader*, std::int32_t, bool) override {
    return nullptr;
  }
  Resource* ReadUserFile(std::uint32_t, const Utf8String&, std::uint32_t, std::uint32_t,
                         Component::Resource::ResourceEvent*, std::int32_t) override {
    return nullptr;
  }
  bool WriteUserFile(Resource*, Component::Resource::ResourceEvent*, std::int32_t) override { return false; }
  Resource* CreateUserBuffer(std::uint32_t, const Utf8String&, std::uint32_t, bool) override {
    return nullptr;
  }
  Resource* ReadFile(const Utf8String&, std::uint32_t, std::uint32_t, Component::Resource::ResourceEvent*,
                     std::int32_t) override {
    return nullptr;
  }
  bool WriteFile(Resource*, Component::Resource::ResourceEvent*, std::int32_t) override { return false; }
  Resource* CreateBuffer(const Utf8String&, std::uint32_t, bool) override { return nullptr; }
  bool Reload(Resource*, bool) override { return false; }
};

TEST(TalmereWorld, IconFontDrawsThroughTheTextureManagerWhileTheWorldLives) {
  RecordingFontModule fonts;
  {
    TalmereWorldSetup setup;
    setup.fontModule = &fonts;
    TalmereWorld world(setup);
    EXPECT_TRUE(fonts.asked.empty()) << "no texture manager without a resource module: nothing to hand";
  }
  NoResources resources;
  {
    TalmereWorldSetup setup;
    setup.fontModule = &fonts;
    setup.resources = &resources;
    TalmereWorld world(setup);
    EXPECT_EQ(fonts.asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{16, 0}}));
    ASSERT_EQ(fonts.draw.icons.size(), 1u);
    EXPECT_NE(fonts.draw.icons[0], nullptr);
    EXPECT_EQ(fonts.draw.releases, 0) << "the world holds the font while it lives";
  }
  ASSERT_EQ(fonts.draw.icons.size(), 2u);
  EXPECT_EQ(fonts.draw.icons[1], nullptr) << "no icons from a texture manager that is gone";
  EXPECT_EQ(fonts.draw.releases, 1);
}

class RecordingGraphics : public World::IWorldGraphicsSettings {
 public:
  void SetAmbientOcclusion(const World::AmbientOcclusionSettings& s) override {
    log.push_back(std::string("ao ") + (s.enabled ? "on" : "off") + " " + std::to_string(s.count));
  }
  void SetFirstProjectionRange(float n, float f, bool enabled) override {
    log.push_back("projection " + std::to_string(static_cast<int>(n)) + "-" +
                  std::to_string(static_cast<int>(f)) + (enabled ? " on" : " off"));
  }
  bool IsStereo() const override { return stereo; }
  std::vector<std::string> log;
  bool stereo = false;
};

class RecordingScreenEnv : public World::IScreenEnvGraphicsOptions {
 public:
  void SetDepthOfFieldBlock(const World::DepthOfFieldBlock& b) override {
    log.push_back("dof " + std::to_string(b.enabled) + " " + std::to_string(static_cast<int>(b.values[0])));
  }
  void ResetDepthOfField() override { log.push_back("dof reset"); }
  void SetSecondBlock(const World::ScreenEnvSecondBlock& b) override {
    log.push_back("second " + std::to_string(b.enabled) + " " +
                  std::to_string(static_cast<int>(b.value * 10)));
  }
  std::vector<std::string> log;
};

TEST(WorldGraphicsOptions, ApplyAndResetWriteWhatTheOptionsAndTheStereoStateSay) {
  struct Case {
    const char* name;
    bool ao, dof, stereo;
    std::vector<std::string> settingsApply, cameraApply, settingsReset, cameraReset;
  };
  const Case cases[] = {
      {"both off: only the second block", false, false, false, {}, {"second 0 0"}, {}, {}},
      {"both off, stereo", false, false, true, {}, {"second 1 1"}, {}, {}},
      {"ambient occlusion", true, false, false, {"ao on 10"}, {"second 0 0"}, {"ao off 10"}, {}},
      {"depth of field", false, true, false, {}, {"dof 1 11", "second 0 0"}, {}, {"dof reset"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::WorldGraphicsOptions options(c.ao, c.dof);
    RecordingGraphics settings;
    settings.stereo = c.stereo;
    RecordingScreenEnv camera;
    options.Apply(&settings, &camera);
    EXPECT_EQ(settings.log, c.settingsApply);
    EXPECT_EQ(camera.log, c.cameraApply);
    settings.log.clear();
    camera.log.clear();
    options.Reset(&settings, &camera);
    EXPECT_EQ(settings.log, c.settingsReset);
    EXPECT_EQ(camera.log, c.cameraReset);
    // Without a camera actor only the settings are written.
    settings.log.clear();
    options.Apply(&settings, nullptr);
    EXPECT_EQ(settings.log, c.ao ? std::vector<std::string>{"ao on 10"} : std::vector<std::string>{});
  }
}

// A camera actor that answers its screen-environment controller.
class CameraWithScreenEnv : public TalmereActor, public RecordingScreenEnv {
 public:
  using TalmereActor::TalmereActor;
};

TEST(TalmereWorld, GraphicsOptionsReachTheCameraActorAndTheProjectionIsSetAtConstruction) {
  RecordingGraphics graphics;
  graphics.stereo = true;
  TalmereWorldSetup setup;
  setup.graphics = &graphics;
  setup.registerCreators = [](TalmereWorld&, SceneActorTest::TalmereActorFactory& factory) {
    factory.RegisterCreator(12,
                            [](const char* name, SceneActorTest::TalmereActorContainer& container,
                               std::uint32_t id, TalmereWorld* world) -> TalmereActor* {
                              return new CameraWithScreenEnv(name, 12, &container, id, world);
                            });
  };
  TalmereWorld world(setup);
  EXPECT_EQ(graphics.log, (std::vector<std::string>{"projection 50-10000 on"}));
  world.ApplyGraphicsOptions();  // no camera yet: nothing for it
  const std::uint32_t kind = 12;
  world.DispatchPacket(12, 0xC0000004, &kind, 4);
  auto* camera = dynamic_cast<CameraWithScreenEnv*>(world.GetCameraActor());
  ASSERT_NE(camera, nullptr);
  world.ApplyGraphicsOptions();
  EXPECT_EQ(camera->log, (std::vector<std::string>{"second 1 1"}));
}

TEST(TalmereWorld, OnePackResourceManagerPerProcessAndTheOcclusionHookOnTheBackgroundLayer) {
  namespace Pack = YORB::Ulka::Tools::TargetViewer::PackResource;
  int hook = 0;
  TalmereWorldSetup setup;
  setup.occlusionDrawHook = &hook;
  auto first = std::make_unique<TalmereWorld>(setup);
  ASSERT_NE(first->GetPackResourceManager(), nullptr);
  EXPECT_EQ(Pack::PackResourceManager::GetInstance(), first->GetPackResourceManager());
  EXPECT_TRUE(first->GetPackResourceManager()->IsReady("unlisted", nullptr)) << "nothing to wait for";
  {
    TalmereWorld second;
    EXPECT_EQ(second.GetPackResourceManager(), nullptr);
    EXPECT_EQ(second.GetDrawLayerTable().Get().layers[4]->layerObject, nullptr);
  }
  const auto& table = first->GetDrawLayerTable().Get();
  for (int i = 0; i < table.layerCount; ++i)
    EXPECT_EQ(table.layers[i]->layerObject, i == 4 ? static_cast<void*>(&hook) : nullptr)
        << table.layers[i]->name;
  EXPECT_STREQ(table.layers[4]->name, "BG");
  first.reset();
  EXPECT_EQ(Pack::PackResourceManager::GetInstance(), nullptr);
  TalmereWorld third;
  EXPECT_NE(third.GetPackResourceManager(), nullptr) << "the first is gone: the next world makes one";
}

TEST(WorldPhysics, TheModelsTaskAdvancesByTheFramesTimeAndBothTasksGoWithTheHolder) {
  World::WorldPhysics physics;
  EXPECT_STREQ(physics.GetModelsTask().GetName(), "UPDATE_MODELS_PHYSICS");
  EXPECT_EQ(physics.GetModelsTask().GetPriority(), 402);
  EXPECT_STREQ(physics.GetClothTask().GetName(), "UPDATE_CLOTH_PHYSICS");
  EXPECT_EQ(physics.GetClothTask().GetPriority(), 454);
  const YORB::Ulka::Engine::Common::FrameTicks none(0);
  physics.UpdateModelsPhysics(none);
  EXPECT_EQ(physics.GetModelsPhysicsSeconds(), 0.0);
  const YORB::Ulka::Engine::Common::FrameTicks frame(10000);
  physics.UpdateModelsPhysics(frame);
  EXPECT_NEAR(physics.GetModelsPhysicsSeconds(), 1.0 / 30.0, 1e-7);

  YORB::Ulka::Engine::Common::TaskManager manager(
      YORB::Ulka::Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  {
    TalmereWorld world;
    EXPECT_TRUE(world.GetPhysics()->AreTasksLinked());
    EXPECT_TRUE(world.GetPhysics()->GetModelsTask().IsLinked());
    TalmereWorldSetup setup;
    setup.physicsAutoTasks = false;
    TalmereWorld manual(setup);
    EXPECT_FALSE(manual.GetPhysics()->AreTasksLinked());
  }
  EXPECT_TRUE(manager.GetList(402, 0)->IsEmpty()) << "unlinked when the world went";
}

}  // namespace
