#pragma once

// The clip harness in a scene double for the layout clips: the scene world
// answers the sky sets and the camera, its map layout actor the layout
// managers, weather layouts and environment sound manager, and its weather
// manager the sky vectors, clock and current layouts. Every cut gets the
// layout scheduler's system actor (3) and a unit-member actor (4) that a test
// binds to a layout instance double.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipClasses.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"
#include "LayoutClipDoubles.h"
#include "LayoutSceneDoubles.h"
#include "src/Fw/SceneObject/World.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/LayoutClipRecords.h"

namespace Application::Scene::Cut::Clip::LayoutClipFixture {

using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::Bytes;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::ClipHarnessTest;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::kFrameTicks;
using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::OneClipCut;
using Vector = YORB::Ulka::Engine::Math::Vector;

// Actors 3 and 4 of every cut.
constexpr std::uint8_t kSystemActor = 3;
constexpr std::uint8_t kMemberActor = 4;

class LayoutClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<LayoutSceneDoubles::SkySceneWorld>();
    ClipHarnessTest::SetUp();
    YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor::RegistLayActors(
        *Player().GetActorFactory());
    Register(&RegisterLayoutClips);
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }

  // Every layout class of the application's catalog under its layout name.
  static void RegisterLayoutClips(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
    auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
    for (const char* name : kLayoutNames)
      registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
  }
  static constexpr const char* kLayoutNames[] = {"LayTalmereMaterialClip",
                                                 "LayTalmereMaterial2Clip",
                                                 "LayTalmereSunMoonClip",
                                                 "LayTalmereSunMoonChildClip",
                                                 "LayTalmereCallSchedulerClip",
                                                 "LayTalmereLoopOnOffClip",
                                                 "LayTalmereEffectLoopOnOffClip",
                                                 "LayTalmereEffectFadeOutClip",
                                                 "LayTalmereWaitEndClip",
                                                 "LayTalmereFogParamClip",
                                                 "LayTalmereScreenEnvGlareClip",
                                                 "LayTalmereCelestialSphereClip",
                                                 "LayTalmereCelestialSphereExClip",
                                                 "LayTalmereExAlphaClip",
                                                 "LayTalmereVerticalFogClip",
                                                 "LayTalmereAmbientLightClip",
                                                 "LayTalmereDirectionalLightClip",
                                                 "LayTalmerePointLightClip",
                                                 "LayTalmereSpotLightClip",
                                                 "LayTalmereEnvSoundClip",
                                                 "LaySEClip",
                                                 "LaySEFadeOutClip",
                                                 "LayVFXClip"};

  // A one-clip cut whose actors include the system and a member actor.
  CutDataFiles::CutFileWriter Cut(const char* clipName, const Bytes& record, std::uint8_t actor,
                                  std::uint32_t length = 40 * kFrameTicks) {
    CutDataFiles::CutFileWriter writer = OneClipCut(clipName, 0, record, length, 0, actor);
    writer.actorKinds.push_back(
        {YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor::kSystemActorName, 0});
    writer.actorKinds.push_back(
        {YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor::kUnitMemberActorName, 0});
    writer.actors.push_back({3, 0, "system", 0, 0, 0, 0, Bytes(8, 0)});
    writer.actors.push_back({4, 0, "member", 0, 0, 0, 0, Bytes(8, 0)});
    return writer;
  }
  // Starts the cut and binds its member actor to `instance`.
  void StartBound(const CutDataFiles::CutFileWriter& writer,
                  Application::Scene::Cut::Clip::LayoutClipDoubles::InstanceDouble* instance) {
    Start(writer);
    auto* member = dynamic_cast<
        YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor::LaySchedulerUnitMemberActor*>(
        GetScheduler()->GetActor(kMemberActor));
    ASSERT_NE(member, nullptr);
    member->Bind(instance);
  }

  LayoutSceneDoubles::SkySceneWorld& World() { return *world_; }

 private:
  std::unique_ptr<LayoutSceneDoubles::SkySceneWorld> world_;
};

}  // namespace Application::Scene::Cut::Clip::LayoutClipFixture
