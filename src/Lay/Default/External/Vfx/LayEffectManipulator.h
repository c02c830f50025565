#pragma once

// One effect of a layout effect instance: made from the layout's effect
// resource through the manipulator's own creator, placed at the instance,
// started, stopped, replayed and killed, with a small deferred state that
// the effect's notifications drive.
//
// The effect reports on the thread that updates effects; the deferred
// state, the ended mark and the effect pointer are atomics, and the
// manipulator holds no lock while it calls the effect.

#include <atomic>
#include <cstdint>
#include <optional>

#include "src/Lay/Default/External/Vfx/ILayEffectManipulator.h"
#include "src/Memory/LayoutMemoryObject.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

class LayEffectManipulatorLeaf;

class LayEffectManipulator : public Parvel::LayoutMemoryObject,
                             public ILayEffectManipulator,
                             public Common::ISceneObject::IEffectListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Vfx";

  LayEffectManipulator() = default;
  // Leaves the effect (released, not at once) and destroys the creator.
  ~LayEffectManipulator() override;
  LayEffectManipulator(const LayEffectManipulator&) = delete;
  LayEffectManipulator& operator=(const LayEffectManipulator&) = delete;

  LayEffectManipulatorLeaf* GetCreator() const { return creator_; }
  std::int32_t GetEffectId() const { return effectId_; }
  std::int32_t GetPending() const { return pending_.load(); }

  // ILayEffectManipulator.
  bool Setup(const LayEffectSetupRecord& record) override;
  void Release() override;
  bool CreateEffect(bool start, std::int32_t effectId, const Math::Matrix& localTransform,
                    std::int32_t startParameter) override;
  // While the effect still plays, or a finish was requested, the start waits
  // for the effect's next action notification, which replays it.
  void Start() override;
  void Stop() override;
  void Replay() override;
  bool IsPlaying() const override;
  bool HasEffectData() const override;
  std::int32_t GetEffectStatus() const override;
  void SetWorldMatrix(const Math::Matrix& matrix) override;
  void SetPosition(const Math::Vector& position) override;
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  bool IsEnded() const override { return ended_.load(); }
  void SetEffectVector(const Math::Vector& value) override { vector_ = value; }
  void GetEffectVector(Math::Vector& out) const override { out = vector_; }
  void SetFinishFlags(std::uint32_t flags) override;
  void SetEffectValue1(std::int32_t value) override { values_[0] = value; }
  void SetEffectValue2(std::int32_t value) override { values_[1] = value; }
  void SetEffectValue3(std::int32_t value) override { values_[2] = value; }
  std::int32_t GetEffectValue(std::uint32_t index) const { return index < 3 ? values_[index] : 0; }
  void NotifyEffect() override {}
  Common::ISceneObject::IEffect* GetEffect() const override { return effect_.load(); }
  Parvel::Layout::ILayoutInstanceObjectProperty* GetOwner() const override { return owner_; }

  // Kinds::IKindEffectManipulator: the effect kind's form.
  // Setup({effectInstance, 0, layout}).
  bool Initialize(Parvel::Layout::ResourceNode* effectInstance,
                  Parvel::Layout::ILayoutManager* layout) override;
  // CreateEffect(visible, word, identity, valueB), placed at the instance
  // under the parent transform valueA.
  bool Start(bool visible, std::uint32_t word, const Math::Matrix& valueA, std::int32_t valueB) override;
  void SetTransform(const Math::Matrix& matrix) override { SetWorldMatrix(matrix); }
  void SetOwner(Parvel::Layout::ILayoutInstanceObjectProperty* owner) override { owner_ = owner; }
  void Kill() override;
  // Kept and handed to the effect now and to every effect made after; the
  // effect passes them on to its child effects.
  void SetColor(const Math::Vector& rgba) override;
  void SetOption(std::uint32_t option) override;
  // CreateEffect(true, the last effect id, the owner's local transform,
  // start parameter); nothing without an effect id or an owner.
  void Restart(std::int32_t startParameter) override;

  // Common::ISceneObject::IEffectListener, in slot order: first, end,
  // action, release.
  void OnEffectStarted(Common::ISceneObject::IEffect* effect) override;
  void OnEffectLoopEnd(Common::ISceneObject::IEffect* effect) override;
  void OnEffectEnded(Common::ISceneObject::IEffect* effect) override;
  void OnEffectReleased(Common::ISceneObject::IEffect* effect) override;

 private:
  // CreateEffect with the instance's parent transform given (null: the
  // owner's own).
  bool MakeEffect(bool start, std::int32_t effectId, const Math::Matrix& localTransform,
                  std::int32_t startParameter, const Math::Matrix* parent);
  // Places a new effect at the owner: through the owner's local transform
  // when it offers one, else at the owner instance's world transform.
  void PlaceAtOwner(const Math::Matrix& localTransform, const Math::Matrix* parent);
  // Stops listening to the effect, releases it (not at once) and forgets it.
  void LeaveEffect();
  void DestroyCreator();

  LayEffectManipulatorLeaf* creator_ = nullptr;
  std::atomic<Common::ISceneObject::IEffect*> effect_{nullptr};
  std::int32_t effectId_ = 0;
  std::atomic<std::int32_t> pending_{kNothingPending};
  Parvel::Layout::ILayoutInstanceObjectProperty* owner_ = nullptr;
  std::atomic<bool> ended_{false};
  Math::Vector vector_{0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t values_[3] = {};
  std::optional<Math::Vector> color_;
  std::optional<std::uint32_t> option_;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
