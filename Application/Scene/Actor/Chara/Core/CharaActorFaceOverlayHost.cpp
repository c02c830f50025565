// The character actor's answers to its expression overlay: the main status's
// rest test, the eight layered motions of its scheduled-effect data (their
// names as they were made, their blend order as the layer) and overlay
// motions made as the character's own motion schedules.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaFaceOverlay.h"
#include "Application/Scene/MotionSlot/CharaMotionSlotController.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Layers = MotionSlot::CharaMotionSlotController;
constexpr std::int32_t kHighestLayer = 255;

class ActorFaceOverlayHost final : public CharaFaceOverlayHost {
 public:
  explicit ActorFaceOverlayHost(CharaActor& owner) : owner_(owner) {}

  bool IsAtRest() const override { return owner_.GetMainStatus().IsAtRest(); }
  CharaOverlayMotion* FindTrigger(const char* name) override {
    Layers* layers = LayerSet();
    if (layers == nullptr || name == nullptr) return nullptr;
    for (std::size_t i = 0; i < Layers::kSlotCount; ++i) {
      MotionSlot::MotionPlayer* base = layers->GetSlot(i).players[0];
      if (base == nullptr) continue;
      const char* made = owner_.GetSchEffectData().GetMotionName(base);
      if (made != nullptr && std::strncmp(made, name, CharaFaceOverlay::kNameLength) == 0) return base;
    }
    return nullptr;
  }
  std::string GetName(const CharaOverlayMotion* motion) const override {
    const char* name = owner_.GetSchEffectData().GetMotionName(motion);
    return name != nullptr ? std::string(name) : std::string();
  }
  std::int32_t GetLayer(const CharaOverlayMotion* motion) const override {
    const auto* schedule = dynamic_cast<const CharaSchedule*>(motion);
    return schedule != nullptr ? schedule->GetPriority() : 0;
  }
  void SetLayer(CharaOverlayMotion* motion, std::int32_t layer) override {
    motion->SetPriority(std::clamp(layer, 0, kHighestLayer));
  }
  std::int64_t GetStartTicks(const CharaOverlayMotion*) const override { return 0; }
  bool IsOtherLayerActive(const CharaOverlayMotion* trigger) const override {
    const Layers* layers = LayerSet();
    return layers != nullptr && layers->IsOtherLayerActive(trigger);
  }
  bool IsLayeredMotion(const CharaOverlayMotion* trigger) const override {
    const Layers* layers = LayerSet();
    return layers != nullptr && layers->IsLayeredMotion(trigger);
  }
  void MuteLayer(CharaOverlayMotion* trigger) override {
    if (Layers* layers = LayerSet()) layers->MuteLayer(trigger);
  }
  std::int8_t MarkLayerEnded(CharaOverlayMotion* trigger) override {
    Layers* layers = LayerSet();
    return layers != nullptr ? layers->MarkLayerEnded(trigger) : 1;
  }
  CharaOverlayMotion* MakeMotion(const char* name) override {
    CharaSchedule* schedule = owner_.MakeSchedule(owner_.FindMotionResource(name));
    if (schedule == nullptr) return nullptr;
    if (auto* motion = dynamic_cast<CharaOverlayMotion*>(schedule)) return motion;
    // Not a motion curve: the schedule goes back at once.
    owner_.StopHandle(schedule);
    return nullptr;
  }
  void ReleaseMotion(CharaOverlayMotion* motion) override {
    CharaSchedule* schedule = dynamic_cast<CharaSchedule*>(motion);
    owner_.StopHandle(schedule);
  }

 private:
  Layers* LayerSet() const { return owner_.GetSchEffectData().GetMotionLayers(); }

  CharaActor& owner_;
};

}  // namespace

std::unique_ptr<CharaFaceOverlayHost> MakeCharaFaceOverlayHost(CharaActor& owner) {
  return std::make_unique<ActorFaceOverlayHost>(owner);
}

}  // namespace Application::Scene::Actor::Chara::Core
