#pragma once

// A cut player for the cut fuzz targets: every actor kind and clip kind the
// engine registers (built-in, register, sub-schedule, library and scene
// clips, and the layout system's light, wind and environment-map variants),
// the clip tests' recording listeners behind every listener slot and a
// stand-in scene object for bound actors. Cuts run at 30 frames a second.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "src/Cut/Scheduler/BuiltInClips.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Lay/CutClips/LayoutClipRegistry.h"
#include "src/Lay/CutClips/LightKindClips.h"
#include "src/Lay/CutClips/WindClips.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace Fuzz::CutHarness {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::uint32_t kScb = 0x736362;
constexpr std::uint32_t kAcb = 0x616362;
constexpr std::uint32_t kMcb = 0x6D6362;

// Cut data node over a copy of the bytes, or null when the factory refuses them.
inline Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> MakeNode(
    const std::vector<std::uint8_t>& bytes, std::uint32_t type, const char* name) {
  YORB::Ulka::Engine::Cut::Scheduler::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
  if (!factory.Create(&node, type, name, bytes.empty() ? nullptr : bytes.data(),
                      static_cast<std::uint32_t>(bytes.size()), nullptr))
    return Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>();
  // Held from here, so a node of another kind goes again on return.
  Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> created(node);
  return Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>(
      dynamic_cast<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode*>(node));
}

class PlayerHarness {
 public:
  static constexpr std::int64_t kFrameTicks = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

  PlayerHarness() {
    player_ = std::make_unique<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer>();
    player_->Initialize(nullptr, 0);
    frameRate_.SetFrameRate(30.0f);
    player_->SetFrameRateSource(&frameRate_);
    standIn_ = std::make_unique<YORB::Ulka::Engine::Fw::SceneObject::Actor>("stand-in", 1, nullptr);
    YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SceneObjectStandIn() = standIn_.get();
    YORB::Ulka::Engine::Cut::Scheduler::ActorFactory& actors = *player_->GetActorFactory();
    actors.Regist("SceneActor", &YORB::Ulka::Engine::Cut::Scheduler::CreateActor<
                                    YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SceneActor>);
    YORB::Ulka::Engine::Cut::Plugins::RegisterSubScheduleActors(actors);
    YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& clips = *player_->GetClipFactory();
    YORB::Ulka::Engine::Cut::Scheduler::RegisterRegisterClips(clips);
    YORB::Ulka::Engine::Cut::Plugins::RegisterSubScheduleClips(clips);
    YORB::Ulka::Engine::Cut::Plugins::RegisterLibraryClips(clips);
    YORB::Ulka::Engine::Cut::Plugins::RegisterSceneClips(clips);
    YORB::Ulka::Engine::Lay::CutClips::RegisterLayoutDrivenClips(clips);
    // The layout variants, which no engine registry holds of its own.
#define CORVANE_CUT_LAYOUT_CLIP(Class)                          \
  clips.Regist(YORB::Ulka::Engine::Lay::CutClips::Class::kName, \
               &YORB::Ulka::Engine::Cut::Scheduler::CreateClip<YORB::Ulka::Engine::Lay::CutClips::Class>);
#include "src/Cut/Scheduler/CutClipKinds.inc"
    auto* holders = new YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer();
    holders->SetDefault(new YORB::Ulka::Engine::Cut::Plugins::ClipHarness::RecordingHolder(listeners));
    player_->SetClipListenerHolderContainer(holders);
  }
  ~PlayerHarness() {
    for (int i = 0; i < player_->GetCutSceneObjectCount(); ++i) {
      if (YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut = player_->GetCutSceneObject(i))
        cut->ClearListeners();
    }
    player_->Finalize();
    player_.reset();
    nodes_.clear();
    YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SceneObjectStandIn() = nullptr;
  }
  PlayerHarness(const PlayerHarness&) = delete;
  PlayerHarness& operator=(const PlayerHarness&) = delete;

  // Creates and plays a cut over the bytes; null when they are refused.
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* Start(const std::vector<std::uint8_t>& bytes) {
    Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> node = MakeNode(bytes, kScb, "cut");
    if (!node) return nullptr;
    nodes_.push_back(node);
    YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut =
        player_->CreateCutSceneObject(node.Get(), 1);
    if (cut != nullptr) cut->Play();
    return cut;
  }
  // Puts a node of the given type where the cut's clips find it by name.
  void Provide(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut,
               const std::vector<std::uint8_t>& bytes, std::uint32_t type, const char* name) {
    Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> node = MakeNode(bytes, type, name);
    if (!node) return;
    nodes_.push_back(node);
    cut->Insert(node.Get(), 0);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      ++listeners.frame;
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
      // The recorded calls are not looked at: keep them from piling up.
      listeners.calls.clear();
    }
  }

  YORB::Ulka::Engine::Cut::Plugins::ClipHarness::RecordingListeners listeners;

 private:
  YORB::Ulka::Engine::Cut::Scheduler::FixedFrameRate frameRate_;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::Actor> standIn_;
  std::unique_ptr<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer> player_;
  std::vector<Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>> nodes_;
};

}  // namespace Fuzz::CutHarness
