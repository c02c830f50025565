#pragma once

// The scene actor of one weapon held by a character (kind 18): the
// character's weapon controller creates one per slot, the weapon visual
// loads its model and tells it when the model was rebuilt, and it plays
// the weapon's short motions (blending the new one in over a number of
// frame units) and its sounds from the weapon's sound id table.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/WeaponVisual.h"
#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {
class TalmereActorFactory;
}

namespace Application::Scene::Actor::Chara {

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
  CharaVisualHost* visualHost = nullptr;
  IWeaponMotions* motions = nullptr;
  // Reads the weapon's sound table file (".sri"); false when it is missing.
  bool (*readSoundTable)(const std::string& path, std::vector<std::uint8_t>& out) = nullptr;
};

// The weapon's sound id table: 32-bit ids, one per sound index.
class WeaponSoundController {
 public:
  void SetTable(std::vector<std::uint8_t> bytes) { table_ = std::move(bytes); }
  void Clear() { table_.clear(); }
  bool HasTable() const { return !table_.empty(); }
  // The id at the index; false when the index is past the table.
  bool GetSoundId(std::uint32_t index, std::uint32_t& id) const;

 private:
  std::vector<std::uint8_t> table_;
};

class WeaponActor : public TalmereActor, public WeaponVisualOwner {
 public:
  static constexpr std::int32_t kWeaponKind = 18;
  static constexpr std::int32_t kMaxColourBlock = 2;

  WeaponActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              const WeaponActorServices& services);
  ~WeaponActor() override;

  // TalmereActor.
  void Update(float frameUnits) override;
  void SetPrepared(bool prepared) override { ready_ = prepared; }
  bool IsPrepared() const override { return ready_; }

  void SetAppearance(std::uint32_t weaponId, std::uint32_t optionWord);
  void ReleaseModel() override;
  void SetColourBlock(std::int32_t block);
  void PlayMotion(const char* name, std::uint32_t tag, std::int32_t blendFrames);
  // False when the actor is not active or has no table; true otherwise,
  // also for an index past the table (which plays nothing).
  bool PlayWeaponSound(std::uint32_t index);

  WeaponVisual* GetVisual() const { return visual_.get(); }
  WeaponSoundController& GetSounds() { return sounds_; }
  std::uint32_t GetMotionTag() const { return motionTag_; }

  // WeaponVisualOwner.
  bool IsWeaponActive() const override { return IsEnabled(); }
  void DropModelAndSchedule() override {}
  void TakeLoadedNodes() override {}
  CharaDressTarget* GetDressTarget() override { return nullptr; }
  void RefreshDrawable() override {}
  void OnWeaponModelRebuilt() override;
  void SetWeaponSoundData(const std::string& path) override;

 private:
  WeaponActorServices services_;
  WeaponSoundController sounds_;
  std::unique_ptr<WeaponVisual> visual_;
  bool ready_ = false;
  IWeaponMotions::Handle previousMotion_ = 0;
  IWeaponMotions::Handle currentMotion_ = 0;
  std::uint32_t motionTag_ = 0;
  std::int32_t blendFrames_ = 0;
  float blendElapsed_ = 0.0f;
};

// Kind 18; `services` is copied into every weapon actor made.
void RegisterWeaponActorCreator(TalmereActorFactory& factory, const WeaponActorServices& services);

}  // namespace Application::Scene::Actor::Chara
