// Background clip records: one background, camera-quake or look-at clip of the application's class
// catalog, of any clip type version, built from the record bytes of the input
// in a one-block cut with a few strings, and run for a few frames against
// recording doubles of the map, weather, camera and cut manager actor; the
// map reports its layouts loaded, then its loading done, or a failure, at
// frames the input chooses. Input: the class's position (modulo the count),
// the version, the actor (0 common, 1 proxy, 2 bound to a character), the
// map's schedule byte, then the record after the 16-byte clip header.

#include <cstdint>
#include <iterator>

#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Common/FrameTicks.h"
#include "tests/Application/Scene/Cut/Clip/Background/BackgroundSceneDoubles.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace BackgroundSceneDoubles = Application::Scene::Cut::Clip::BackgroundSceneDoubles;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace AppClip = Application::Scene::Cut::Clip;

constexpr const char* kBackgroundNames[] = {"TalmereBgSetupClip",        "TalmereBgShowHideClip",
                                            "TalmereBgActionClip",       "TalmereBgFocusClip",
                                            "TalmereBgLoadClip",         "TalmereBgWeatherClip",
                                            "TalmereBgLightTargetClip",  "TalmereCameraQuakeClip",
                                            "TalmerePhysicsLookAtClip",  "TalmerePhysicsIgnoreLookAtClip",
                                            "TalmereAttentionLookAtClip"};
constexpr std::size_t kNameCount = std::size(kBackgroundNames);
constexpr auto kFrameTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
constexpr int kFrames = 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 4;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = kBackgroundNames[data[0] % kNameCount];
  const std::uint8_t version = static_cast<std::uint8_t>(data[1] % 8);
  const std::uint8_t actor = static_cast<std::uint8_t>(data[2] % 3);
  const int layoutsAt = data[3] & 0x7;
  const int loadedAt = layoutsAt + ((data[3] >> 3) & 0x7);
  const bool fails = (data[3] & 0x40) != 0;
  const ClipHarness::Bytes record(data + kPrefix, data + size);

  CutDataFiles::CutFileWriter writer =
      ClipHarness::OneClipCut(kind, version, record, 10 * kFrameTicks, 0, actor);
  for (const char* text : {"gate", "tower", "door", "open"}) writer.AddString(text);
  const ClipHarness::Bytes cut = writer.Build();

  BackgroundSceneDoubles::SceneWorld world;
  world.map.objects["gate"] = {10.0f, 0.0f, -5.0f, 1.0f};
  world.map.objects["door"] = {0.0f, 1.0f, 2.0f, 1.0f};
  BackgroundSceneDoubles::CharaDouble character("character");
  ClipHarness::RecordingListeners listeners;
  ClipHarness::SceneObjectStandIn() = &character;
  {
    CutPlayer::CutScenePlayer player;
    player.Initialize(&world, 0);
    Sch::FixedFrameRate rate;
    rate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&rate);
    player.GetActorFactory()->Regist("SceneActor", &Sch::CreateActor<ClipHarness::SceneActor>);
    auto& catalog = AppClip::GetTalmereClipClasses();
    for (const char* name : kBackgroundNames)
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
    CutPlayer::CutSceneObject* object = node ? player.CreateCutSceneObject(node.Get(), 1) : nullptr;
    if (object != nullptr) {
      object->Play();
      for (int frame = 0; frame < kFrames; ++frame) {
        world.map.layoutsLoaded = frame >= layoutsAt;
        world.map.loading = frame < loadedAt;
        if (fails && frame == loadedAt)
          world.map.result = {AppClip::IBackgroundMap::LoadState::kFailed, "damaged"};
        std::int64_t ticks = kFrameTicks;
        player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        listeners.calls.clear();
        world.log.calls.clear();
      }
      object->ClearListeners();
    }
    player.Finalize();
  }
  ClipHarness::SceneObjectStandIn() = nullptr;
  return 0;
}
