#pragma once

// What the character clips reach of a cut's character, of an actor's clip
// listener and of the cut manager actor. A character answers these beside
// Interfaces::ICharaActor (found on the cut actor's bound object by a
// run-time type test); the clip listener and the cut manager actor likewise
// beside IActorClipListener and ICutManagerServices. A part that is not
// found makes the clip do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Math/Vector.h"

namespace Application::Scene::Vfx {
class VfxTalmereParameter;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Cut::Clip {

// The IK limit request: the set-up and target names, six limits and the
// per-node entries (eight vectors each, w = 1).
struct IKLimitRequest {
  struct Entry {
    std::string node;
    YORB::Ulka::Engine::Math::Vector vectors[8] = {};
  };
  std::int32_t frame = 0;  // the schedule's current-frame word
  std::string setup;
  std::string target;
  float limits[6] = {};
  std::vector<Entry> entries;
};

// The physics entries drawn while the request is in force.
struct PhysicsDrawRequest {
  struct Entry {
    std::string name;
    std::int32_t value = 0;
    bool flag = false;
  };
  std::int32_t frame = 0;  // the schedule's current-frame word; EndPhysicsDraw names it again
  std::vector<Entry> entries;
};

// Placement and physics settings.
class ICharaPlacement {
 public:
  virtual ~ICharaPlacement() = default;
  // With `settle` the character raises its state-change request after the change.
  virtual void SetPosition(const YORB::Ulka::Engine::Math::Vector& position, bool settle) = 0;
  virtual void SetRotation(const YORB::Ulka::Engine::Math::Vector& rotation, bool settle) = 0;
  virtual void ApplyIKTargetLimit(const IKLimitRequest& request) = 0;
  virtual void SetPhysicsDrawList(const PhysicsDrawRequest& request) = 0;
  // Withdraws the entries set with that frame word.
  virtual void EndPhysicsDraw(std::int32_t frame) = 0;
};

// How the character looks.
class ICharaAppearance {
 public:
  virtual ~ICharaAppearance() = default;
  virtual void ScaleToPreset(std::int32_t index, std::uint32_t duration) = 0;
  virtual void ScaleTo(const YORB::Ulka::Engine::Math::Vector& factor, std::uint32_t duration,
                       bool alternate) = 0;
  virtual void ResetScale(std::uint32_t duration) = 0;
  virtual void PlayShapeAnimation(const char* name, float weight, std::int32_t option) = 0;
  // Group numbers are taken modulo 32.
  virtual void SetNodeGroupVisible(std::uint8_t group, bool visible) = 0;
  virtual void SetVisualVariant(std::int32_t first, std::int32_t second) = 0;
  virtual void StartColorFade(const YORB::Ulka::Engine::Math::Vector& from,
                              const YORB::Ulka::Engine::Math::Vector& to, std::int32_t mode,
                              float frames) = 0;
  virtual void SetAttributeVisible(const char* name, std::int32_t value) = 0;
  virtual void RefreshAttributes() = 0;
  virtual void SetShadowSwitchA(bool on) = 0;
  virtual void SetShadowSwitchB(bool on) = 0;
  virtual void SetShadowSwitchC(bool on) = 0;
  virtual void SetShadowSwitchD(bool on) = 0;
  // Status flag 0x20000: the character is kept out of the cut lights.
  virtual void SetLightExcluded(bool excluded) = 0;
};

// Face and idle motion layers.
class ICharaFacial {
 public:
  virtual ~ICharaFacial() = default;
  virtual void SetBlinkMode(std::int32_t mode) = 0;
  virtual void SetLipSyncMode(std::int32_t mode, std::int32_t value) = 0;
  // 0 ends the suppression, -1 suppresses for ever.
  virtual void SuppressBlink(std::int32_t frames) = 0;
  virtual void SuppressLipSync(std::int32_t frames) = 0;
  virtual void SetFacialPose(const char* name, std::uint32_t a, std::uint32_t b, std::int32_t slot) = 0;
  virtual void StartAutoWave(float rate) = 0;
  virtual void EndAutoWave(std::int32_t mode) = 0;
  virtual void PlayAdditiveMotion(const char* name, std::int32_t frame) = 0;
  virtual void ResetBodyPart(const char* part) = 0;
  virtual void StartQueuedAction(std::int32_t frame) = 0;
  virtual void EndQueuedAction(std::int32_t frame) = 0;
};

// What the schedule of an action makes the character do.
class ICharaActionControl {
 public:
  virtual ~ICharaActionControl() = default;
  virtual void SelectAction(const Vfx::VfxTalmereParameter& parameter, const char* action) = 0;
  virtual void SelectAttackAction(const Vfx::VfxTalmereParameter& parameter) = 0;
  virtual void SelectDamageAction(const Vfx::VfxTalmereParameter& parameter) = 0;
  virtual void KickSubStatusSchedule(const Vfx::VfxTalmereParameter& parameter) = 0;
  virtual void SetMainStatusDummy(std::int32_t status) = 0;
  virtual void StopClientMovement(std::int32_t argument) = 0;
  virtual void StopServerMovement(std::int32_t argument) = 0;
  virtual void PlayActionSound(std::int32_t kind, std::int32_t index, std::int32_t variant, bool flag) = 0;
  // Enters the parameter's action result into the character's action log.
  virtual void EnterActionLog(const Vfx::VfxTalmereParameter& parameter) = 0;
};

// Numbers a cut may ask of a character.
class ICharaQuery {
 public:
  virtual ~ICharaQuery() = default;
  // -1 for a kind outside the appearance table.
  virtual std::int32_t GetAppearanceNumber(std::int32_t kind) const = 0;
  virtual std::int32_t GetCharacterCategory() const = 0;
  virtual std::int32_t GetBodyCategory() const = 0;
};

// The clip listener's visibility, cut and weapon hooks (they do nothing on
// actors that are not characters).
class IActorCutListener {
 public:
  virtual ~IActorCutListener() = default;
  virtual void SetVisible(bool visible) = 0;
  // `name` is the cut's 16-byte name (zero-terminated within it or not).
  virtual void PlayCut(const char* name) = 0;
  virtual void SetWeaponAutoConst(std::int32_t first, std::int32_t second) = 0;
  virtual void SetWeaponAutoScale(std::int32_t first, std::int32_t second, std::int32_t third) = 0;
  virtual void PlayWeaponAnimation(std::int32_t weapon, const char* name, std::int32_t third,
                                   std::int32_t fourth) = 0;
};

// The cut manager actor's result report and cut actor registration.
class ICutResultControl {
 public:
  virtual ~ICutResultControl() = default;
  virtual void SetResultRegister(std::int32_t index) = 0;
  // Reports the register's value as the cut's result; false (nothing sent)
  // unless a cut is requested and active and no result was sent yet.
  virtual bool ReturnResult(std::int32_t index) = 0;
  // Set by a report, cleared when the game answers with new cut registers.
  virtual bool IsResultSent() const = 0;
  virtual void RegisterCutActor(const char* name, std::int32_t classId) = 0;
  // The character flag states of the cut's character groups 1 and 2.
  virtual bool GetCharacterFlagState(std::int32_t group) const = 0;
};

// The scene world's cut manager actor as the result clips reach it (found
// on the clip's engine world by a run-time type test); null while the world
// has none.
class ICutResultScene {
 public:
  virtual ~ICutResultScene() = default;
  virtual ICutResultControl* GetCutResultControl() = 0;
};

class IActionSchedule;

// Hears that a started schedule is released (it must not be used after).
class IActionScheduleListener {
 public:
  virtual ~IActionScheduleListener() = default;
  virtual void OnScheduleReleased(IActionSchedule* schedule) = 0;
};

// A schedule an actor started for an action.
class IActionSchedule {
 public:
  virtual ~IActionSchedule() = default;
  // False when the listener could not be added.
  virtual bool AddReleaseListener(IActionScheduleListener* listener) = 0;
  virtual void RemoveReleaseListener(IActionScheduleListener* listener) = 0;
  virtual void Release() = 0;
  // The state value of the parameter of the schedule's effect controller
  // (its listeners hear it).
  virtual void SetStateValue(std::uint32_t value) = 0;
};

// A schedule resource ("bcs") found by name.
struct ActionScheduleResource {
  const void* resource = nullptr;
  std::int32_t id = -1;  // in the cut's resource scene graph
  explicit operator bool() const { return resource != nullptr; }
};

// A bound object's action schedule starter (a character's).
class IActionScheduleStarter {
 public:
  virtual ~IActionScheduleStarter() = default;
  virtual std::int32_t GetMainTargetId() const = 0;
  // The actor a target id names in the character's target table; null without one.
  virtual YORB::Ulka::Engine::Fw::SceneObject::Actor* FindTargetActor(std::uint32_t id) = 0;
  // Null when nothing was started; the parameter is copied by the schedule.
  virtual IActionSchedule* StartActionSchedule(std::int32_t mainTargetId,
                                               const ActionScheduleResource& resource,
                                               const Vfx::VfxTalmereParameter& parameter) = 0;
};

// What the schedule clips reach of the scene world: actors by game id (what
// a proxy bound to that id resolves to) and schedule resources by name.
class IActionScheduleScene {
 public:
  virtual ~IActionScheduleScene() = default;
  virtual YORB::Ulka::Engine::Fw::SceneObject::Actor* FindActorById(std::uint32_t id) = 0;
  // `name` is the record's 16-byte name; `owner` (may be null) is searched
  // first, then the cut's resource scene graph.
  virtual ActionScheduleResource FindScheduleResource(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner,
                                                      const char* name) = 0;
  // Whether the resource was found among the owner's own.
  virtual bool IsOwnResource(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner,
                             const ActionScheduleResource& resource) const = 0;
};

}  // namespace Application::Scene::Cut::Clip
