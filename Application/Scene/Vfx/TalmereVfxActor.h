#pragma once

// The actor an application effect binds to: it follows one scene actor (its
// owner), looks joints up in one of the owner's models (a leading digit 1-9
// in a joint name selects the model), can aim the effect horizontally at its
// caster or target, hands draw values between the owner's model and the
// effect, and carries the value of the graph that embeds it to the effect's
// controls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "Application/Scene/Vfx/ITalmereVfxOwner.h"
#include "Application/Scene/Vfx/TalmereVfxAim.h"

namespace Application::Scene::Vfx {

class IGraphResourceListener;

class TalmereVfxActor : public ITalmereVfxActor,
                        private YORB::Ulka::Engine::Common::ISceneObject::IEffectListener {
 public:
  // Flag bits. Primary: the owner's first effect actor (the others are
  // spares of its effect-actor container until handed out); an engine
  // listener removed from one that is not primary leaves kFlagListenerRemoved.
  static constexpr std::uint32_t kFlagPrimary = 1u << 0;
  static constexpr std::uint32_t kFlagListenerRemoved = 1u << 2;
  static constexpr std::uint32_t kFlagA = 1u << 3;
  static constexpr std::uint32_t kFlagB = 1u << 4;
  static constexpr std::uint32_t kModelIndexShift = 5;
  static constexpr std::uint32_t kModelIndexMask = 0xFu << kModelIndexShift;
  static constexpr std::int32_t kMaxModelIndex = 9;
  // Query kinds.
  static constexpr std::int32_t kQueryApplicationActor = 1;
  static constexpr std::int32_t kQueryGraphValue = 2;
  static constexpr std::int32_t kNotifyGraphValue = 2;

  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;

  explicit TalmereVfxActor(const char* name);
  // Stops listening to the effects still entered.
  ~TalmereVfxActor() override;
  TalmereVfxActor(const TalmereVfxActor&) = delete;
  TalmereVfxActor& operator=(const TalmereVfxActor&) = delete;

  // The application side of the owner (the engine side is VfxActor's owner).
  void SetTalmereOwner(ITalmereVfxOwner* owner) { talmereOwner_ = owner; }
  void SetGraph(IGraphResourceListener* graph) { graph_ = graph; }
  IGraphResourceListener* GetGraph() const { return graph_; }

  void SetCasterId(std::uint32_t id) { casterId_ = id; }
  std::uint32_t GetCasterId() const { return casterId_; }
  void SetTargetId(std::uint32_t id) { targetId_ = id; }
  std::uint32_t GetTargetId() const { return targetId_; }
  void SetAimMode(AimMode mode) { aimMode_ = mode; }
  AimMode GetAimMode() const { return aimMode_; }
  // An index of 10 or more is kept as 9.
  void SetModelIndex(std::int32_t index);
  std::int32_t GetModelIndex() const {
    return static_cast<std::int32_t>((flags_ & kModelIndexMask) >> kModelIndexShift);
  }
  std::uint32_t GetFlags() const { return flags_; }
  void SetPrimary(bool on) { SetBit(kFlagPrimary, on); }
  bool IsPrimary() const { return (flags_ & kFlagPrimary) != 0; }

  // What the character's effect clips set before the effect is made: the
  // selected target, the effect stage and a 4-bit level.
  void SetSelectedTargetId(std::uint32_t id) { selectedTargetId_ = id; }
  std::uint32_t GetSelectedTargetId() const { return selectedTargetId_; }
  void SetStage(std::int32_t stage) { stage_ = stage; }
  std::int32_t GetStage() const { return stage_; }
  void SetLevel(std::uint8_t level) { level_ = static_cast<std::uint8_t>(level & 0x0F); }
  std::uint8_t GetLevel() const { return level_; }
  // The owner's model state and light list: kept, and handed to every effect
  // entered (the state as the effect's option, the list as its light set).
  void SetState(std::int32_t state) override;
  std::int32_t GetState() const { return state_; }
  void SetLightList(YORB::Ulka::Engine::Dw::Renderer::LightSet* lights) override;
  YORB::Ulka::Engine::Dw::Renderer::LightSet* GetLightList() const { return lights_; }

  // An effect entered gets the current state and light list at once; null
  // and effects already entered are ignored.
  void AddEffect(IEffect* effect) override;
  void RemoveEffect(IEffect* effect) override;
  std::size_t GetEffectCount() const { return effects_.size(); }

  // The graph's value for the effect's controls (a 64-bit pointer does not
  // fit Query's 32-bit answer, which says only whether there is one).
  const void* GetGraphValue() const;

  // Effect side.
  std::int32_t Query(std::int32_t kind, std::intptr_t value) override;
  void Notify(std::int32_t kind, std::intptr_t value) override;
  std::int32_t GetDrawValueA() const override;
  std::int32_t GetDrawValueB() const override;
  void SetOwnerValueA(std::intptr_t value) override;
  std::intptr_t GetOwnerValueA() const override { return ownerValueA_; }
  void SetOwnerValueB(std::intptr_t value) override;
  std::intptr_t GetOwnerValueB() const override { return ownerValueB_; }
  using VfxActor::FindJoint;

  // Application face.
  void SetFlagA(bool on) override { SetBit(kFlagA, on); }
  bool IsFlagA() const override { return (flags_ & kFlagA) != 0; }
  void SetFlagB(bool on) override { SetBit(kFlagB, on); }
  bool IsFlagB() const override { return (flags_ & kFlagB) != 0; }
  YORB::Ulka::Engine::Math::Matrix* GetAimedJointMatrix(YORB::Ulka::Engine::Math::Matrix* out,
                                                        std::int32_t joint) override;

  // Engine side.
  std::int32_t FindJoint(const char* name) override;
  YORB::Ulka::Engine::Math::Matrix* GetJointWorldMatrix(YORB::Ulka::Engine::Math::Matrix* out,
                                                        std::int32_t joint) override;
  bool RemoveListener(YORB::Ulka::Engine::Common::ISceneObject::IVfxActorListener* listener) override;
  using VfxActor::RemoveListener;

 private:
  void SetBit(std::uint32_t bit, bool on) { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
  void HandOn(IEffect& effect) const;

  // IEffectListener: a released effect leaves the list.
  void OnEffectStarted(IEffect*) override {}
  void OnEffectEnded(IEffect*) override {}
  void OnEffectReleased(IEffect* effect) override;
  bool Resolves(std::uint32_t id, YORB::Ulka::Engine::Math::Vector& position) const;

  std::uint32_t flags_;
  std::uint32_t casterId_ = ITalmereVfxOwner::kNoActor;
  std::uint32_t targetId_ = ITalmereVfxOwner::kNoActor;
  AimMode aimMode_ = AimMode::kNone;
  std::intptr_t ownerValueA_ = 0;
  std::intptr_t ownerValueB_ = 0;
  IGraphResourceListener* graph_ = nullptr;
  ITalmereVfxOwner* talmereOwner_ = nullptr;
  std::uint32_t selectedTargetId_ = ITalmereVfxOwner::kNoActor;
  std::int32_t stage_ = 0;
  std::uint8_t level_ = 0;
  std::int32_t state_ = 0;
  YORB::Ulka::Engine::Dw::Renderer::LightSet* lights_ = nullptr;
  std::vector<IEffect*> effects_;
};

}  // namespace Application::Scene::Vfx
