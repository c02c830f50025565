#pragma once

// The scene actor of one weapon held by a character (kind 18): the
// character's weapon controller creates one per slot, the weapon visual
// loads its model and tells it when the model was rebuilt, and it plays
// the weapon's short motions (blending the new one in over a number of
// frame units) and its sounds from the weapon's sound id table.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponVisual.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Environment/TalmereConstraintController.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Chara::Cib {
class Cibw;
}  // namespace Application::Scene::Actor::Chara::Cib

namespace Application::Scene::Actor::Chara::Weapon {

class WeaponActor;

// The weapon's motions as its schedule controller plays them.
class IWeaponMotions {
 public:
  using Handle = std::uintptr_t;  // 0 = none
  virtual ~IWeaponMotions() = default;
  // A playing schedule (loop on, speed 1, frame 0) of the "bcm" resource of
  // that name among the actor's resources; 0 when there is none.
  virtual Handle Start(const char* name) = 0;
  virtual void Release(Handle motion) = 0;
  virtual void SetWeight(Handle motion, float weight) = 0;
};

// What a weapon actor is made with; every pointer may be null.
struct WeaponActorServices {
  // Null: the actor's own visual event over its resources (the program's).
  Chara::Visual::CharaVisualHost* visualHost = nullptr;
  IWeaponMotions* motions = nullptr;
  // Reads the weapon's sound-id file (".sri"); false when it is missing.
  // Null: `ReadSoundIdFile`, the file below the data root.
  bool (*readSoundTable)(const std::string& path, std::vector<std::uint32_t>& ids) = nullptr;
  // The first "cibw" record among the weapon's resources, or null; null:
  // the first one under the actor's resource root.
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::BindResourceNode* (*findWeaponRecord)(
      const WeaponActor& weapon) = nullptr;
};

// The weapon's sound id table: 32-bit ids, one per sound index.
class WeaponSoundController {
 public:
  using Reader = bool (*)(const std::string& path, std::vector<std::uint32_t>& ids);
  // Drops the current table, then reads the sound-id file at the path;
  // false (no table) when it cannot be read.
  bool SetSoundTable(const std::string& path, Reader read);
  void SetTable(std::vector<std::uint32_t> ids) { table_ = std::move(ids); }
  void Clear() { table_.clear(); }
  bool HasTable() const { return !table_.empty(); }
  // The id at the index; false when the index is past the table.
  bool GetSoundId(std::uint32_t index, std::uint32_t& id) const;

 private:
  std::vector<std::uint32_t> table_;
};

class WeaponActor : public UlkaActor, public WeaponVisualOwner {
 public:
  static constexpr std::int32_t kWeaponKind = 18;
  static constexpr std::int32_t kMaxColourBlock = 2;
  // The "var_wep" sheet: one row, the weapon's.
  static constexpr const char* kWeaponSheet = "var_wep";
  static constexpr std::int32_t kWeaponSheetRows = 1;
  // The weapon draws in every layer its model's drawing asks for.
  static constexpr std::uint32_t kAllDrawLayers = 0xFFFFFFFFu;

  WeaponActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              const WeaponActorServices& services);
  ~WeaponActor() override;

  // TalmereActor.
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;
  // The constraint places the weapon after the actors' updates.
  void OnResetPhysics() override { constraint_.Update(); }
  void SetPrepared(bool prepared) override { ready_ = prepared; }
  bool IsPrepared() const override { return ready_; }

  void SetAppearance(std::uint32_t weaponId, std::uint32_t optionWord);
  void ReleaseModel() override;
  void SetColourBlock(std::int32_t block);
  // The low 4 bits of the model object's flag word (the others kept);
  // nothing without an application model object.
  void SetModelVariant(std::uint32_t variant);
  void PlayMotion(const char* name, std::uint32_t tag, std::int32_t blendFrames);
  // The weapon's fade (0-1): the owner's alpha times the slot's, set by the
  // character's weapon controller every frame; 0 after a rebuild. Kept for
  // the drawing (the model object has no alpha of its own).
  void SetFadeValue(float value) { fade_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
  float GetFadeValue() const { return fade_; }
  // What the weapon controller hands over for the weapon's drawing and
  // effects, kept for them: the two 2-bit values (bits 0-1 and 2-3), the
  // slot's passed bits (bit 15 and bits 23-31 of its flag word) and the
  // last effect request (a name of up to 15 characters and two values).
  static constexpr std::size_t kEffectNameSize = 16;
  struct EffectRequest {
    std::array<char, kEffectNameSize> name{};
    std::int32_t a = 0;
    std::int32_t b = 0;
  };
  void SetHandOverValues(std::uint32_t values) { handOver_ = values & 0xFu; }
  std::uint32_t GetHandOverValues() const { return handOver_; }
  void SetSlotBits(std::uint32_t bits) { slotBits_ = bits; }
  std::uint32_t GetSlotBits() const { return slotBits_; }
  void RequestEffect(const char* name, std::int32_t a, std::int32_t b);
  const EffectRequest& GetEffectRequest() const { return effect_; }
  // False when the actor is not active or has no table; true otherwise,
  // also for an index past the table (which plays nothing).
  bool PlayWeaponSound(std::uint32_t index);

  // Carried by the joint (locator) of another actor with two offsets
  // (translation, rotation angles), until Detach. The engine's attachment
  // to a parent actor stays available beside it.
  using TalmereActor::AttachTo;
  void AttachTo(Controllers::IConstraintTarget* actor, const char* locator, const Vector& translation,
                const Vector& rotation);
  // Releases the constraint (and an engine attachment, if any).
  void Detach() override;
  // On: the joint's scale carries over to the weapon; off: it does not.
  void SetConstraintFollow(bool on);
  void SetAttachScale(const Vector& scale);
  const Controllers::TalmereConstraintController& GetConstraint() const { return constraint_; }

  // The model's light environment slots (0-5); nothing without a model.
  void AddLightSet(int slot, const YORB::Ulka::Engine::Dw::Renderer::LightSet& set);
  void AddLights(int slot, YORB::Ulka::Engine::Dw::Renderer::LightNode* const* lights, std::uint32_t count);
  void ClearLightSlot(int slot);
  void ClearLightSlots();

  // The weapon's "cibw" record: distances 1-4 (0.0 without one) and
  // option bytes 14 and 15 (0 without one).
  float GetDistance1() const;
  float GetDistance2() const;
  float GetDistance3() const;
  float GetDistance4() const;
  std::uint8_t GetOption14() const;
  std::uint8_t GetOption15() const;

  WeaponVisual* GetVisual() const { return visual_.get(); }
  // The visual's host the actor made for itself (null when one was given).
  Chara::Visual::CharaVisualEvent* GetOwnVisualHost() const { return ownHost_.get(); }
  WeaponSoundController& GetSounds() { return sounds_; }
  std::uint32_t GetMotionTag() const { return motionTag_; }

  // WeaponVisualOwner.
  bool IsWeaponActive() const override { return IsEnabled(); }
  void DropModelAndSchedule() override {}
  // The body model's node (the model part) becomes the weapon's model,
  // built on the model object itself: the actor's model creation would
  // release the model through ReleaseModel and so unload the visual from
  // within its own completion. A visual host given from outside keeps its
  // nodes (nothing is built).
  void TakeLoadedNodes() override;
  Chara::Visual::CharaDressTarget* GetDressTarget() override { return nullptr; }
  void RefreshDrawable() override {}
  // Hides the new model and places it where the actor is, binds the
  // "cibw" record and becomes ready.
  void OnModelRebuilt() override;
  void SetWeaponSoundData(const std::string& path) override;

 private:
  // The constraint moves the actor through this.
  class ConstraintOwner final : public Controllers::IConstraintOwner {
   public:
    explicit ConstraintOwner(WeaponActor& actor) : actor_(actor) {}
    bool IsPrepared() const override { return actor_.IsPrepared(); }
    void SetPosition(const Vector& position) override { actor_.SetPosition(position); }
    void SetRotation(const Vector& angles) override { actor_.SetRotation(angles); }
    void SetScale(const Vector& scale) override;
    void RefreshTransform() override {}
    // The weapon's skeleton follows its model object's matrix.
    bool SetSkeletonRoot(const Matrix&) override { return false; }

   private:
    WeaponActor& actor_;
  };

  float GetDistance(std::uint32_t number) const;
  // The first "cibw" record under the resource root, else in the files of
  // the actor's own visual event.
  Cib::RecordNode* FindOwnWeaponRecord() const;

  WeaponActorServices services_;
  WeaponSoundController sounds_;
  float fade_ = 0.0f;
  std::uint32_t handOver_ = 0;
  std::uint32_t slotBits_ = 0;
  EffectRequest effect_;
  // Made before the visual and gone after it.
  std::unique_ptr<Chara::Visual::CharaVisualEvent> ownHost_;
  std::unique_ptr<WeaponVisual> visual_;
  ConstraintOwner constraintOwner_{*this};
  Controllers::TalmereConstraintController constraint_{constraintOwner_};
  std::unique_ptr<Cib::Cibw> cibw_;
  bool ready_ = false;
  IWeaponMotions::Handle previousMotion_ = 0;
  IWeaponMotions::Handle currentMotion_ = 0;
  std::uint32_t motionTag_ = 0;
  std::int32_t blendFrames_ = 0;
  float blendElapsed_ = 0.0f;
};

// Kind 18; `services` is copied into every weapon actor made.
void RegisterWeaponActorCreator(TalmereActorFactory& factory, const WeaponActorServices& services);

}  // namespace Application::Scene::Actor::Chara::Weapon
