// Layout clip records: one clip of any class of the layout registry (the
// application's layout clips, found in its class catalog) built from the
// record bytes of the input in a one-block cut, during a layout's set-up and
// a unit's build, and run for a few frames in a scene double (sky sets,
// camera, map with the layout, weather and environment sound) with
// recording listeners behind every listener slot; then every clip's local
// frame is set as a weather layout's time of day would set it. Input: the
// class's position in the layout names (modulo their count), the actor (0
// common, 3 the layout scheduler's system actor, 4 a unit member bound to an
// effect instance), the clip's start frame, a local frame byte, then the
// record after the 16-byte clip header.

#include <cstdint>
#include <iterator>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Common/FrameTicks.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "tests/Application/Scene/Cut/Clip/Layout/LayoutClipDoubles.h"
#include "tests/Application/Scene/Cut/Clip/Layout/LayoutSceneDoubles.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace LayoutSceneDoubles = Application::Scene::Cut::Clip::LayoutSceneDoubles;
namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace LayActors = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor;
namespace AppClip = Application::Scene::Cut::Clip;
using namespace Application::Scene::Cut::Clip::LayoutClipDoubles;

constexpr const char* kLayoutNames[] = {"LayTalmereMaterialClip",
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
                                        "LayVFXClip",
                                        "LayTalmereLookAtClip"};
constexpr std::size_t kNameCount = std::size(kLayoutNames);
constexpr auto kFrameTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 4;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = kLayoutNames[data[0] % kNameCount];
  const std::uint8_t actors[3] = {0, 3, 4};
  const std::uint8_t actor = actors[data[1] % 3];
  const std::int32_t start = static_cast<std::int32_t>(data[2] % 8) * kFrameTicks;
  const std::int32_t local = static_cast<std::int32_t>(data[3]) * kFrameTicks;
  const ClipHarness::Bytes record(data + kPrefix, data + size);

  CutDataFiles::CutFileWriter writer =
      ClipHarness::OneClipCut(kind, 0, record, 10 * kFrameTicks, start, actor);
  writer.actorKinds.push_back({LayActors::kSystemActorName, 0});
  writer.actorKinds.push_back({LayActors::kUnitMemberActorName, 0});
  writer.actors.push_back({3, 0, "system", 0, 0, 0, 0, ClipHarness::Bytes(8, 0)});
  writer.actors.push_back({4, 0, "member", 0, 0, 0, 0, ClipHarness::Bytes(8, 0)});
  writer.AddString("member");
  const ClipHarness::Bytes cut = writer.Build();

  // The scene and the layout objects outlive the player.
  Log log;
  LayoutSceneDoubles::SkySceneWorld world;
  LayoutManagerDouble layout;
  InstanceDouble effect("member", AppClip::LayoutKind::kVfx, log);
  VfxPropertyDouble vfx(log);
  effect.property = &vfx;
  layout.instances[{AppClip::LayoutKind::kVfx, "member"}] = &effect;
  InstanceTableDouble table;
  table.objects = {{0, &effect}, {1, &effect}};
  world.map.layouts = {&layout};
  world.map.weather.current = &layout;
  effect.manager = &layout;

  ClipHarness::RecordingListeners listeners;
  YORB::Ulka::Engine::Fw::SceneObject::Actor standIn("stand-in", 1, nullptr);
  ClipHarness::SceneObjectStandIn() = &standIn;
  {
    CutPlayer::CutScenePlayer player;
    player.Initialize(&world, 0);
    Sch::FixedFrameRate rate;
    rate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&rate);
    player.GetActorFactory()->Regist("SceneActor", &Sch::CreateActor<ClipHarness::SceneActor>);
    LayActors::RegistLayActors(*player.GetActorFactory());
    auto& catalog = AppClip::GetTalmereClipClasses();
    for (const char* name : kLayoutNames)
      player.GetClipFactory()->Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->SetDefault(new ClipHarness::RecordingHolder(listeners));
    player.SetClipListenerHolderContainer(holders);

    YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node;
    {
      Sch::CutSceneResourceNodeFactory factory;
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* created = nullptr;
      if (factory.Create(&created, Sch::kTypeCutScene, "cut", cut.data(),
                         static_cast<std::uint32_t>(cut.size()), nullptr)) {
        node = YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode>(
            dynamic_cast<Sch::CutDataResourceNode*>(created));
      }
    }
    CutPlayer::CutSceneObject* object = nullptr;
    if (node) {
      YORB::Ulka::Engine::Lay::Parvel::LayoutSetupScope setup(&layout);
      AppClip::SetupInstanceTableScope unit(&table);
      object = player.CreateCutSceneObject(node.Get(), 1);
    }
    if (object != nullptr) {
      object->Play();
      if (auto* member =
              dynamic_cast<LayActors::LaySchedulerUnitMemberActor*>(object->GetScheduler()->GetActor(4)))
        member->Bind(&effect);
      for (int frame = 0; frame < 14; ++frame) {
        std::int64_t ticks = kFrameTicks;
        player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        listeners.calls.clear();
        if (frame == 6 && object->GetScheduler() != nullptr) {
          if (Sch::ClipBase* clip = object->GetScheduler()->GetClip(0)) clip->SetLocalTime(local);
        }
      }
      object->ClearListeners();
    }
    player.Finalize();
  }
  ClipHarness::SceneObjectStandIn() = nullptr;
  return 0;
}
