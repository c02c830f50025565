// Layout object clip records: one of the layout system's own clips
// (collision on/off, effect, sound, animation) built by the layout scheduler
// manager's registries from the record bytes of the input in a one-block
// cut, its unit member actor bound to a layout object, and run for a few
// frames. Input: the clip's position in the names (modulo their count), the
// object (modulo five: effect, sound emitter, model, collision box, light),
// the clip's start frame, then the record after the 16-byte clip header.

#include <cstdint>
#include <iterator>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tests/src/Lay/CutScheduler/LayObjectDoubles.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LK = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
using namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LayObjectDoubles;

constexpr const char* kNames[] = {"LayCollisionOnOffClip", "LayVFXClip", "LaySEClip", "LayAnimationClip"};
constexpr auto kFrameTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerMotionFrame);
constexpr std::uint32_t kObjectKinds = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 3;
  if (size < kPrefix || size > (1u << 16)) return 0;
  const char* kind = kNames[data[0] % std::size(kNames)];
  const std::uint32_t objectKind = data[1] % kObjectKinds;
  const std::int32_t start = static_cast<std::int32_t>(data[2] % 8) * kFrameTicks;
  const ClipHarness::Bytes record(data + kPrefix, data + size);

  CutDataFiles::CutFileWriter writer = ClipHarness::OneClipCut(kind, 0, record, 10 * kFrameTicks, start, 0);
  writer.actorKinds = {{LayCut::Actor::kUnitMemberActorName, 0}};
  writer.actors = {{0, 0, "member", 0, 0, 0, 0, ClipHarness::Bytes(8, 0)}};
  const ClipHarness::Bytes cut = writer.Build();

  LayoutTesting::LayoutMemoryScope memory;
  // The objects outlive the player.
  MotionBase<15> vfxBase;
  MotionBase<6> seBase;
  MotionBase<1> modelBase;
  MotionBase<9> boxBase;
  MotionBase<4> lightBase;
  auto* motion = new YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode(
      "walk", LK::ResourceType::kMotion, static_cast<const void*>(nullptr), 0u);
  motion->AddRef();
  modelBase.motionName = "walk";
  modelBase.motion = motion;
  EffectDouble own;
  VfxPropertyDouble vfx;
  vfx.own = &own;
  SoundPropertyDouble sound;
  AnimationDrawable drawable;
  ModelPropertyDouble model;
  model.drawable = &drawable;
  CollisionPropertyDouble box;
  PlacedObject object;
  L::ILayoutBaseObject* bases[kObjectKinds] = {&vfxBase, &seBase, &modelBase, &boxBase, &lightBase};
  L::ILayoutInstanceObjectProperty* properties[kObjectKinds] = {&vfx, &sound, &model, &box, &vfx};
  object.base = bases[objectKind];
  object.property = properties[objectKind];
  {
    CutPlayer::CutScenePlayer player;
    player.Initialize(nullptr, 0);
    Sch::FixedFrameRate rate;
    rate.SetFrameRate(30.0f);
    player.SetFrameRateSource(&rate);
    LayCut::LaySchedulerManager manager;
    manager.SetPlayer(&player);
    manager.RegistDefaultActors();
    manager.RegistDefaultClips();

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
    CutPlayer::CutSceneObject* played = nullptr;
    if (node) {
      if (Sch::SchedulerFactory* factory = manager.CreateSchedulerFactory(node.Get()))
        played = player.CreateCutSceneObjectFromFactory(factory);
    }
    LayCut::Actor::LaySchedulerUnitMemberActor* member = nullptr;
    if (played != nullptr && played->GetScheduler() != nullptr) {
      member = dynamic_cast<LayCut::Actor::LaySchedulerUnitMemberActor*>(played->GetScheduler()->GetActor(0));
      if (member != nullptr) member->Bind(&object);
      played->Play();
      for (int frame = 0; frame < 14; ++frame) {
        std::int64_t ticks = kFrameTicks;
        player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      }
      if (member != nullptr) member->Bind(nullptr);
    }
    player.Finalize();
  }
  object.property = nullptr;
  motion->Release();
  return 0;
}
