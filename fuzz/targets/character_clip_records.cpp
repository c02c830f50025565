// Character clip records: one character clip of the application's class
// catalog, of any clip type version, built from the record bytes of the
// input in a one-block cut with a few strings, and run for a few frames
// against a recording character, clip listener and cut manager actor, with an
// action parameter whose result block is also taken from the input. Input:
// the class's position (modulo the count), the version, the actor (0 common,
// 1 proxy, 2 bound to a character), the result block's length, then the
// result block, then the record after the 16-byte clip header.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "Application/Scene/Cut/Clip/Character/CharacterClipNames.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "src/Common/FrameTicks.h"
#include "tests/Application/Scene/Cut/Clip/Character/CharacterClipDoubles.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace CharacterClipDoubles = Application::Scene::Cut::Clip::CharacterClipDoubles;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace AppClip = Application::Scene::Cut::Clip;

constexpr const auto& kCharacterNames = Application::Scene::Cut::Clip::kCharacterClipClassNames;
constexpr std::size_t kNameCount = std::size(kCharacterNames);
constexpr auto kFrameTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
constexpr int kFrames = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 4;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = kCharacterNames[data[0] % kNameCount];
  const std::uint8_t version = static_cast<std::uint8_t>(data[1] % 4);
  const std::uint8_t actor = static_cast<std::uint8_t>(data[2] % 3);
  const std::size_t resultSize = std::min<std::size_t>(data[3], size - kPrefix);
  const std::uint8_t* result = data + kPrefix;
  const ClipHarness::Bytes record(result + resultSize, data + size);

  CutDataFiles::CutFileWriter writer =
      ClipHarness::OneClipCut(kind, version, record, 10 * kFrameTicks, 0, actor);
  for (const char* text : {"arm_ik", "hand_r", "node0", ""}) writer.AddString(text);
  const ClipHarness::Bytes cut = writer.Build();

  CharacterClipDoubles::SceneWorld world;
  CharacterClipDoubles::CharaDouble character(world.log, world.starts);
  Application::Scene::Vfx::VfxTalmereParameter action;
  action.SetActionResult(std::vector<std::uint8_t>(result, result + resultSize));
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
    for (const char* name : kCharacterNames)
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
      if (Sch::Scheduler* scheduler = object->GetScheduler()) scheduler->GetRegisters().SetParameter(&action);
      object->Play();
      for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kFrames / 2) {
          action.SetStateValue(static_cast<std::uint32_t>(frame));
          world.manager.SetCutRegisters();
        }
        std::int64_t ticks = kFrameTicks;
        player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
        listeners.calls.clear();
        world.log.calls.clear();
      }
      if (Sch::Scheduler* scheduler = object->GetScheduler()) scheduler->GetRegisters().SetParameter(nullptr);
      object->ClearListeners();
    }
    player.Finalize();
  }
  ClipHarness::SceneObjectStandIn() = nullptr;
  return 0;
}
