#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "src/UlkaVfx/Draw/EffectDrawSurroundings.h"
#include "src/UlkaVfx/Vek/Effect/EngineListenerList.h"
#include "src/Vfx/SceneObject/IEffect.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The actor slot a leaf knows for the pair (key, slot) an actor is bound by:
// `slot` itself when the leaf's entry there has an id, else the entry a
// resolution added for the pair (tagged (key << 8 | slot) + 0x4000, searched
// from `slot` on); -1 when the leaf has no ids or names no such slot. Only
// looks: unlike the leaf's `ResolveActorId` it adds nothing.
std::int32_t FindActorSlotByKey(const Vfx::Vek::Data::BaseLeaf& leaf, std::int32_t key, std::int32_t slot);

// The engine face over one of the effects engine's effects. The wrapper
// listens to the effect it wraps and tells its engine listeners each event
// before the effect's other listeners hear it. The two go together: deleting
// the wrapper destroys the effect, and when the effects context destroys the
// effect (a killed effect at the frame's settle) the wrapper goes too, right
// after its listeners heard OnEffectReleased.
class UlkaSingleEffect : public Common::ISceneObject::IEffect, private Vfx::Vek::IEffectListener {
 public:
  using VekEffect = Vfx::Vek::Effect;

  ~UlkaSingleEffect() override;
  UlkaSingleEffect(const UlkaSingleEffect&) = delete;
  UlkaSingleEffect& operator=(const UlkaSingleEffect&) = delete;

  VekEffect* GetVekEffect() const { return effect_; }
  // True when the end-request mask has any bit of `mask`.
  bool IsEndRequested(std::uint32_t mask) const { return (effect_->endRequest & mask) != 0; }
  std::size_t GetEngineListenerCount() const { return listeners_.Size(); }

  // Common::ISceneObject::IEffect
  void Kill(bool releaseNow) override { effect_->Kill(releaseNow); }
  void Play() override { effect_->Play(); }
  void Pause() override { effect_->Pause(); }
  void Replay() override { effect_->Replay(); }
  bool IsPlaying() const override { return effect_->IsPlaying(); }
  void Suspend() override { effect_->Suspend(); }
  void Resume() override { effect_->Resume(); }
  bool IsPlayingThisFrame() const override;
  bool IsDelayed() const override { return effect_->IsDelayed(); }
  bool IsFinished() const override { return effect_->IsFinished(); }
  void SetVisible(bool visible) override { effect_->SetVisible(visible); }
  bool IsVisible() const override { return effect_->IsVisible(); }
  void RequestEnd(std::uint32_t bits) override { effect_->RequestEnd(bits); }
  void Hook17(std::intptr_t) override {}
  void Hook18() override {}
  std::int32_t GetElapsedFrames() const override;
  // The source information of the effect's leaf (0 without one).
  std::int32_t GetSourceInfo() const override { return effect_->GetSourceInfo(); }
  void SetRootValue(std::intptr_t value) override;
  const Math::Vector* GetRootVector() const override;
  const Math::Vector* GetRootState() const override;
  void SetMatrixA(const Math::Matrix& matrix) override;
  void SetMatrixB(const Math::Matrix& matrix) override;
  const Math::Matrix* GetMatrixA() const override;
  const Math::Matrix* GetMatrixB() const override;
  const Math::Matrix* GetWorldMatrix() const override;
  const Vfx::Common::Box* GetBoundingBox() const override;
  // A screen-space effect's camera follows it.
  void SetScreenPosition(const Math::Vector& position) override { effect_->SetScreenPosition(position); }
  const Math::Vector* GetScreenPosition() const override { return &effect_->GetScreenPosition(); }
  // The effect's actor slots (a live effect only; the controls hear of the
  // change). By id: the slot of the leaf's actor id whose first four bytes
  // are `id` (false when the leaf names none). At a slot: the slots grow to
  // reach it (slot 255 cannot be reached). By key: the slot
  // `FindActorSlotByKey` names for (key, slot) (false when it names none).
  bool SetActorByKey(Vfx::IVfxObject::IActor* actor, std::int32_t key, std::int32_t slot) override;
  bool SetActorById(Vfx::IVfxObject::IActor* actor, std::uint32_t id) override;
  bool SetActorAt(Vfx::IVfxObject::IActor* actor, std::uint8_t slot) override;
  void AddListener(Common::ISceneObject::IEffectListener* listener) override { listeners_.Add(listener); }
  void RemoveListener(Common::ISceneObject::IEffectListener* listener) override {
    listeners_.Remove(listener);
  }
  void AddRemainingFrames(std::int32_t frames) override { effect_->AddRemainingFrames(frames); }
  void ResetRemainingFrames() override { effect_->ResetRemainingFrames(); }
  void Delay(std::int32_t frames) override { effect_->Delay(frames); }
  void SetLifeMode(std::int32_t value) override;
  void SetLifeFrame(std::int32_t value) override;
  void SetLifeLength(std::int32_t value) override;
  void FadeOut(std::int32_t frames) override { effect_->FadeOut(frames); }
  std::uint8_t GetLifeState() const override;
  void SetSpeed(float speed) override { effect_->SetSpeed(speed); }
  void Hook44(std::intptr_t) override {}
  void SetDrawValueA(std::int32_t value) override { drawValueA_ = value; }
  std::int32_t GetDrawValueA() const override { return drawValueA_; }
  void SetDrawValueB(std::int32_t value) override { drawValueB_ = value; }
  std::int32_t GetDrawValueB() const override { return drawValueB_; }
  void SetUserValue(std::int32_t value) override { effect_->userValue = value; }
  std::int32_t GetUserValue() const override { return effect_->userValue; }
  void SetRootValueA(std::intptr_t value) override;
  void SetRootValueB(std::intptr_t value) override;
  std::uint8_t GetRootFlagC() const override;
  std::intptr_t SetRootValueC(std::intptr_t value) override;
  bool SetControlValue(const char* name, std::intptr_t a, std::intptr_t b) override;
  // Kept for the effect and handed to the effects below it (see
  // EffectDrawSettings); the defaults once the effect is gone.
  void SetOption(std::uint32_t option) override;
  std::uint32_t GetOption() const override;
  void SetDrawEnvironment(Dw::Renderer::DrawEnv* environment) override;
  Dw::Renderer::DrawEnv* GetDrawEnvironment() const override;
  void SetLightSet(Dw::Renderer::LightSet* lightSet) override;
  Dw::Renderer::LightSet* GetLightSet() const override;
  void SetColor(const Math::Vector& rgba) override;
  Math::Vector GetColor() const override;

 protected:
  explicit UlkaSingleEffect(VekEffect* effect);

 private:
  Draw::EffectDrawSurroundings Surroundings() const;
  // Vfx::Vek::IEffectListener (the wrapped effect's events)
  void OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectStarted(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectEnded(Vfx::Vek::BaseUpdatableEffect* effect) override;

  VekEffect* effect_;
  EngineListenerList listeners_;
  // False once the wrapper is destroyed: a listener may delete it while told.
  std::shared_ptr<bool> alive_;
  bool destroying_ = false;
  std::int32_t drawValueA_ = 0;
  std::int32_t drawValueB_ = 0;
};

// Effect type 1: a full effect.
class UlkaEffect final : public UlkaSingleEffect {
 public:
  // Null, with the reason in `error`, when the effect cannot be built. The
  // parent null: the root effect of the leaf's context. The resolver (may be
  // null) names the memory category and the actors of the leaf's slots;
  // `creator` is the control node that asks (null: none).
  static UlkaEffect* Create(const Vfx::Vek::Data::BaseLeaf& leaf, Vfx::Vek::BaseUpdatableEffect* parent,
                            Vfx::IVfxObject::IEffectResolver* resolver, std::string* error = nullptr,
                            Vfx::Vek::Control::ControlNode* creator = nullptr);
  // The same from effect data alone (no leaf parameters).
  static UlkaEffect* CreateFromData(Vfx::Vek::Context& context, Vfx::Vek::Data::Effect& data,
                                    Vfx::Vek::BaseUpdatableEffect* parent, std::string* error = nullptr);
  // The wrapper of an effect already made (by an effect resource); it takes
  // the effect over. Null for null.
  static UlkaEffect* Wrap(Vfx::Vek::Effect* effect, Vfx::IVfxObject::IEffectResolver* resolver);
  std::int32_t GetEffectType() const override { return Common::ISceneObject::kSingleEffect; }

 private:
  using UlkaSingleEffect::UlkaSingleEffect;
};

// Effect type 0: only the root unit's controls run; it is never delayed and
// has no screen position.
class UlkaUnconformableEffect final : public UlkaSingleEffect {
 public:
  // The memory category stays the default one; the resolver only names the
  // actors of the leaf's slots.
  static UlkaUnconformableEffect* Create(const Vfx::Vek::Data::BaseLeaf& leaf,
                                         Vfx::Vek::BaseUpdatableEffect* parent, std::string* error = nullptr,
                                         Vfx::IVfxObject::IEffectResolver* resolver = nullptr,
                                         Vfx::Vek::Control::ControlNode* creator = nullptr);
  static UlkaUnconformableEffect* CreateFromData(Vfx::Vek::Context& context, Vfx::Vek::Data::Effect& data,
                                                 Vfx::Vek::BaseUpdatableEffect* parent,
                                                 std::string* error = nullptr);
  static UlkaUnconformableEffect* Wrap(Vfx::Vek::Effect* effect);
  std::int32_t GetEffectType() const override { return Common::ISceneObject::kUnconformableEffect; }
  bool IsDelayed() const override { return false; }
  void SetScreenPosition(const Math::Vector&) override {}

 private:
  using UlkaSingleEffect::UlkaSingleEffect;
};

// Effect type 2: a group of effects driven as one. The wrapper owns the
// group, which owns its members.
class UlkaGroupEffect final : public Common::ISceneObject::IEffect, private Vfx::Vek::IEffectListener {
 public:
  // One member per usable leaf (a full effect when the leaf's data has
  // units); members that fail are skipped. Null for no leaves.
  static UlkaGroupEffect* Create(const Vfx::Vek::Data::BaseLeaf* const* leaves, std::size_t count,
                                 Vfx::IVfxObject::IEffectResolver* resolver);
  // An empty group in `context`, for members added by the caller.
  explicit UlkaGroupEffect(Vfx::Vek::Context& context);
  ~UlkaGroupEffect() override;
  UlkaGroupEffect(const UlkaGroupEffect&) = delete;
  UlkaGroupEffect& operator=(const UlkaGroupEffect&) = delete;

  Vfx::Vek::GroupEffect& GetVekGroup() const { return *group_; }
  // True when any member's end-request mask has a bit of `mask`.
  bool IsEndRequested(std::uint32_t mask) const;
  std::size_t GetEngineListenerCount() const { return listeners_.Size(); }

  std::int32_t GetEffectType() const override { return Common::ISceneObject::kGroupEffect; }
  void Kill(bool) override { group_->Kill(); }
  void Play() override { group_->Play(); }
  void Pause() override { group_->Pause(); }
  void Replay() override { group_->Replay(); }
  bool IsPlaying() const override { return group_->IsPlaying(); }
  void Suspend() override { group_->Suspend(); }
  void Resume() override { group_->Resume(); }
  bool IsPlayingThisFrame() const override;
  bool IsDelayed() const override;
  bool IsFinished() const override { return group_->IsFinished(); }
  void SetVisible(bool visible) override { group_->SetVisible(visible); }
  bool IsVisible() const override { return group_->IsVisible(); }
  void RequestEnd(std::uint32_t bits) override { group_->RequestEnd(bits); }
  void Hook17(std::intptr_t) override {}
  void Hook18() override {}
  std::int32_t GetElapsedFrames() const override { return 0; }
  std::int32_t GetSourceInfo() const override { return 0; }
  void SetRootValue(std::intptr_t value) override;
  const Math::Vector* GetRootVector() const override;
  const Math::Vector* GetRootState() const override;
  void SetMatrixA(const Math::Matrix& matrix) override;
  void SetMatrixB(const Math::Matrix& matrix) override;
  const Math::Matrix* GetMatrixA() const override;
  const Math::Matrix* GetMatrixB() const override;
  const Math::Matrix* GetWorldMatrix() const override;
  const Vfx::Common::Box* GetBoundingBox() const override;
  void SetScreenPosition(const Math::Vector&) override {}
  const Math::Vector* GetScreenPosition() const override;
  bool SetActorByKey(Vfx::IVfxObject::IActor*, std::int32_t, std::int32_t) override { return false; }
  bool SetActorById(Vfx::IVfxObject::IActor*, std::uint32_t) override { return false; }
  bool SetActorAt(Vfx::IVfxObject::IActor*, std::uint8_t) override { return false; }
  void AddListener(Common::ISceneObject::IEffectListener* listener) override { listeners_.Add(listener); }
  void RemoveListener(Common::ISceneObject::IEffectListener* listener) override {
    listeners_.Remove(listener);
  }
  void AddRemainingFrames(std::int32_t frames) override { group_->AddRemainingFrames(frames); }
  void ResetRemainingFrames() override { group_->ResetRemainingFrames(); }
  void Delay(std::int32_t frames) override { group_->Delay(frames); }
  void SetLifeMode(std::int32_t value) override;
  void SetLifeFrame(std::int32_t value) override;
  void SetLifeLength(std::int32_t value) override;
  void FadeOut(std::int32_t frames) override;
  std::uint8_t GetLifeState() const override;
  void SetSpeed(float speed) override { group_->SetSpeed(speed); }
  void Hook44(std::intptr_t) override {}
  void SetDrawValueA(std::int32_t value) override;
  std::int32_t GetDrawValueA() const override;
  void SetDrawValueB(std::int32_t value) override;
  std::int32_t GetDrawValueB() const override;
  void SetUserValue(std::int32_t value) override { userValue_ = value; }
  std::int32_t GetUserValue() const override { return userValue_; }
  // The first member's; nothing (setters) or 0 (getters) without members.
  void SetRootValueA(std::intptr_t value) override;
  void SetRootValueB(std::intptr_t value) override;
  std::uint8_t GetRootFlagC() const override;
  std::intptr_t SetRootValueC(std::intptr_t value) override;
  bool SetControlValue(const char*, std::intptr_t, std::intptr_t) override { return false; }
  // Handed to every member (and the effects below it); the group answers
  // what it was last given.
  void SetOption(std::uint32_t option) override;
  std::uint32_t GetOption() const override { return surroundings_.option; }
  void SetDrawEnvironment(Dw::Renderer::DrawEnv* environment) override;
  Dw::Renderer::DrawEnv* GetDrawEnvironment() const override { return surroundings_.drawEnvironment; }
  void SetLightSet(Dw::Renderer::LightSet* lightSet) override;
  Dw::Renderer::LightSet* GetLightSet() const override { return surroundings_.lightSet; }
  void SetColor(const Math::Vector& rgba) override;
  Math::Vector GetColor() const override { return surroundings_.colour; }

 private:
  Vfx::Vek::Effect* FirstMember() const;
  template <class Call>
  void EachMember(Call call);

  void OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectStarted(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect* effect) override;
  void OnEffectEnded(Vfx::Vek::BaseUpdatableEffect* effect) override;

  std::unique_ptr<Vfx::Vek::GroupEffect> group_;
  EngineListenerList listeners_;
  std::shared_ptr<bool> alive_;
  std::int32_t drawValueA_ = 0;
  std::int32_t drawValueB_ = 0;
  std::int32_t userValue_ = 0;
  Draw::EffectDrawSurroundings surroundings_;
};

// The three wrappers as the effect factory makes them: under `parent` (null:
// the root effect of the leaf's context), for the control node `creator`
// (may be null), placed through `resolver` (may be null). Null when the
// effect cannot be built.
UlkaUnconformableEffect* CreateUlkaUnconformableEffect(Vfx::Vek::BaseUpdatableEffect* parent,
                                                       Vfx::Vek::Control::ControlNode* creator,
                                                       const Vfx::Vek::Data::BaseLeaf& leaf,
                                                       Vfx::IVfxObject::IEffectResolver* resolver);
UlkaEffect* CreateUlkaEffect(Vfx::Vek::BaseUpdatableEffect* parent, Vfx::Vek::Control::ControlNode* creator,
                             const Vfx::Vek::Data::BaseLeaf& leaf,
                             Vfx::IVfxObject::IEffectResolver* resolver);
// A group of one member per usable leaf; null for no leaves.
UlkaGroupEffect* CreateUlkaGroupEffect(const Vfx::Vek::Data::BaseLeaf* const* leaves, std::size_t count,
                                       Vfx::IVfxObject::IEffectResolver* resolver);

// The engine face of an effect an effect resource made: the wrapper of its
// kind (the effect resource reference's `EffectWrapper`). Null for null.
Common::ISceneObject::IEffect* WrapResourceEffect(Vfx::Vek::Effect* effect,
                                                  Vfx::IVfxObject::IEffectResolver* resolver);

// The engine face of an effects-engine effect that a wrapper made (null for
// null or an effect no wrapper made) and the reverse (null for null or a
// group, which has no single effect behind it).
Common::ISceneObject::IEffect* ToEngineEffect(const Vfx::Vek::BaseUpdatableEffect* effect);
Vfx::Vek::Effect* FromEngineEffect(const Common::ISceneObject::IEffect* effect);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
