// Direction clip records: one clip of any direction class of the
// application's class catalog, built from the record bytes of the input in a
// one-block cut and run for a few frames in a scene double (cut manager
// actor, plane fade, sound volumes, camera sound slots) with a recording
// character bound to actor 2 and two proxies (a named bound one, a numbered
// unbound one) for the action call. Input: the class's position in the names
// (modulo their count; "MotionClip" is the application's motion clip), the
// clip type's version byte, the actor (0 common, 1 proxy, 2 bound), the start
// frame, whether the character's sounds are ready, then the record after the
// 16-byte clip header.

#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "tests/Application/Scene/Cut/Clip/Direction/DirectionClipFixture.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace AppClip = Application::Scene::Cut::Clip;
using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

constexpr const char* kNames[] = {"TalmereTurnClip",
                                  "TalmereLoadPackClip",
                                  "TalmerePreviewSetupClip",
                                  "TalmereMesClip",
                                  "TalmereCaptionClip",
                                  "TalmereAskClip",
                                  "Talmere2DMapClip",
                                  "TalmereQuestInfoClip",
                                  "TalmereEquipConstrainClip",
                                  "TalmereEquipUnconstrainClip",
                                  "TalmereEquipShowHideClip",
                                  "TalmereEquipScaleClip",
                                  "TalmereBlackFadeClip",
                                  "TalmereMapCollisionOnOffClip",
                                  "TalmereModelScaleClip",
                                  "TalmereCameraClipOnOffClip",
                                  "TalmereCameraNearFarClip",
                                  "TalmereSoundClip",
                                  "TalmereSoundVolumeClip",
                                  "TalmereSoundPauseClip",
                                  "TalmereBgmClip",
                                  "TalmereActorSoundClip",
                                  "TalmereFootstepOnOffClip",
                                  "TalmereFootstepTriggerClip",
                                  "TalmereFootstepLoopTriggerClip",
                                  "TalmereNqIdleSetClip",
                                  "TalmereNqMotionBlendOnOffClip",
                                  "TalmereActionCallClip",
                                  "MotionClip",
                                  "TalmereStatusCallClip",
                                  "TalmereShadowLocalAABBClip",
                                  "TalmereAutoMoveClip",
                                  "TalmereCameraOffsetClip"};
constexpr std::size_t kNameCount = std::size(kNames);
constexpr int kFrames = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 5;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = kNames[data[0] % kNameCount];
  const std::uint8_t version = data[1] % 5;
  const std::uint8_t actor = data[2] % 3;
  const std::int32_t start = static_cast<std::int32_t>(data[3] % 8) * kFrameTicks;
  const bool ready = (data[4] & 1) != 0;
  const ClipHarness::Bytes record(data + kPrefix, data + size);

  CutDataFiles::CutFileWriter writer =
      ClipHarness::OneClipCut(kind, version, record, 10 * kFrameTicks, start, actor);
  writer.actors.push_back({1, 0, "alpha", 0, 0, 0, 0, ProxyRecord("alpha")});
  writer.actors.push_back({1, 0, "twelve", 0, 0, 0, 0, ProxyRecord("", 12)});
  const ClipHarness::Bytes cut = writer.Build();

  // The scene and the characters outlive the player.
  Recorder recorder;
  DirectionWorld world(recorder);
  CharacterDouble hero(recorder, "hero", 1);
  CharacterDouble alpha(recorder, "alpha", 2);
  hero.ready = ready;
  alpha.ready = ready;
  ClipHarness::RecordingListeners listeners;
  ClipHarness::SceneObjectStandIn() = &hero;
  {
    CutPlayer::CutScenePlayer player;
    player.Initialize(&world, 0);
    Sch::FixedFrameRate rate;
    rate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&rate);
    player.GetActorFactory()->Regist("SceneActor", &Sch::CreateActor<ClipHarness::SceneActor>);
    auto& catalog = AppClip::GetTalmereClipClasses();
    for (const char* name : kNames)
      if (std::string_view(name) != "MotionClip")
        player.GetClipFactory()->Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    // The motion clip is not in the catalog until characters play motions through it.
    player.GetClipFactory()->Regist("MotionClip", &Sch::CreateClip<AppClip::TalmereMotionClip>);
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
      if (auto* proxy = dynamic_cast<Sch::ProxyActor*>(object->GetScheduler()->GetActor(3)))
        proxy->SetOverrideSceneObject(&alpha);
      for (int frame = 0; frame < kFrames; ++frame) {
        std::int64_t ticks = kFrameTicks;
        player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        // The element answers whatever waits.
        for (const auto& call : recorder.calls)
          if (call.op == "Event10" && !call.numbers.empty())
            world.cutManager.Answer(static_cast<std::uint32_t>(call.numbers.back()), 1);
        recorder.calls.clear();
        listeners.calls.clear();
      }
      object->ClearListeners();
    }
    player.Finalize();
  }
  ClipHarness::SceneObjectStandIn() = nullptr;
  // Every synchronised sound has left the count with its cut.
  if (AppClip::GetPendingSyncSounds() != 0) __builtin_trap();
  return 0;
}
