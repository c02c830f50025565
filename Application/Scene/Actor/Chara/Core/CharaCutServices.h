#pragma once

// The character services that cut clips call. Every service takes the
// character first and does nothing (or answers its neutral value) for a
// null character, so that a clip whose cut actor is bound to no character is
// harmless.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor {
class TalmereActor;
}

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

using Vector = YORB::Ulka::Engine::Math::Vector;

// Turn clip: a command turn without the move-end wait; whether the turn runs.
void BeginCutTurn(CharaActor* chara, float heading);
bool IsCutTurning(const CharaActor* chara);
// Auto-move and set-position clips: the move controller's placement, the
// path cleared and the main status refreshed; `settle` raises the physics
// settle count by 7.
void SetCutPosition(CharaActor* chara, const Vector& position, bool settle);
// Set-position clip: the heading from the vector's y.
void SetCutHeading(CharaActor* chara, const Vector& rotation, bool settle);
void SetNqIdleName(CharaActor* chara, const char* name);
void SetNqMotionBlend(CharaActor* chara, bool on, std::int32_t frames);
void StartNqAction(CharaActor* chara, const char* motion);
void EndNqAction(CharaActor* chara, const char* motion);
// Event 64 with the two values.
void PutActionLog(CharaActor* chara, std::uint32_t a, std::uint32_t b);
// The action-log clip: an action result block (the action request record
// the game answered, read as CastResultReader reads it) is logged as event
// 64 with its first word (the request's ticket) and its action id (the
// word at 16); the character's battle reactions then hear it as an action
// it performed (it is the caster) or as a hit (it is one of the result's
// targets). An empty block does nothing.
void EnterActionLog(CharaActor* chara, std::uint32_t casterId, const std::vector<std::uint8_t>& result);
// The status queue applied up to `a` as ticket, then event 65.
void KickSubStatusSchedule(CharaActor* chara, std::uint32_t a, std::uint32_t b);
bool CallAction(CharaActor* chara, const Chara::Movement::CharaActionRequest& request);
// Action selection by the clip's data name ("cft0", "cft1", "mag_r"...,
// "mag_l"..., or a target-motion value for any other name).
void SelectAction(CharaActor* chara, const char* name, std::int32_t target, std::uint32_t a, std::uint32_t b);
void SelectAttackAction(CharaActor* chara, const char* name);
void SelectDamageAction(CharaActor* chara, const char* name);
void SetMainStatusDummy(CharaActor* chara, std::uint32_t value);
void PlayCutCharaSound(CharaActor* chara, std::int32_t kind, std::int32_t index, std::int32_t locator,
                       bool hold);
void TriggerFootstep(CharaActor* chara, std::int32_t sound, std::int32_t foot, bool withAction);
void RequestCutQuake(CharaActor* chara, std::uint16_t strength, std::uint16_t duration);
// Look-at clips: a named locator of another character (or of this one when
// `target` is null), a world point, or a direction of two angles.
void LookAtCutLocator(CharaActor* chara, std::int32_t joint, const CharaActor* target, const char* locator,
                      float blend, const Vector& offset);
void LookAtCutPoint(CharaActor* chara, std::int32_t joint, const Vector& point, float blend);
void LookAtCutDirection(CharaActor* chara, std::int32_t joint, float pitch, float yaw, float blend);
// The hold bit of a look-at joint (0-2; higher joints are ignored).
void SetLookAtHold(CharaActor* chara, std::int32_t joint, bool on);
// Attention: every other character of the container's list may turn to
// this one with a layer-1 request whose priority falls with the squared
// distance.
struct AttentionParameters {
  std::int16_t offset = 0;
  std::int16_t base = 0;
  std::int16_t falloff = 0;
  std::int16_t decay = 0;
  std::int16_t waitRange = 0;
  const char* locator = nullptr;
  Vector offsetVector{0.0f, 0.0f, 0.0f, 0.0f};
};
void DrawAttention(CharaActor* chara, const AttentionParameters& parameters);
void RequestBlinkMode(CharaActor* chara, std::int32_t mode);
void RequestLipSync(CharaActor* chara, std::int32_t type, std::int32_t value);
void SuppressBlink(CharaActor* chara, float frames);
void SuppressLipSync(CharaActor* chara, float frames);
// The schedule form passes hold -1 (held until replaced).
void SetFacialPose(CharaActor* chara, const char* name, std::int32_t easing, std::int32_t fadeFrames,
                   std::int32_t holdFrames);
void ScaleToCibbScale(CharaActor* chara, float frames);
void ScaleTo(CharaActor* chara, const Vector& scale, float frames, bool relative);
// (s, s, s, 1) with s the 'cibb' scale of `kind`, (1, 1, 1, 1) without the record.
void ScaleToPreset(CharaActor* chara, std::uint32_t kind, float frames);
void StartColorFade(CharaActor* chara, const Vector& from, const Vector& to, std::uint32_t mask,
                    std::int32_t frames);
// Only when the 'cibb' record's option byte 54 is not 0.
void PlayShapeAnimation(CharaActor* chara, const char* shape, float weight, std::int32_t frames);
void SetCutAppearanceField(CharaActor* chara, std::uint32_t fieldKind, std::uint32_t index,
                           std::int32_t value);
void SetShadowSwitches(CharaActor* chara, bool first, bool second, bool third, bool fourth);
void SetLightActorSwitch(CharaActor* chara, bool on);
void StartAutoWave(CharaActor* chara, std::int32_t value);
// Stops (or ends) the wave, then fades out each of the body's physics
// chains "y_hara", "y_ude_r", "y_ude_l", "y_asi_r", "y_asi_l" that exists.
void EndAutoWave(CharaActor* chara, bool end);
// The physics chain of that name fades in (or out) at once; nothing when the
// character's model has no physics instance or no such chain.
void FadePhysicsChain(CharaActor* chara, const char* name, bool fadeIn);
void StopClientMovement(CharaActor* chara, float value);
void StopServerMovement(CharaActor* chara, float value);
// -1 without a character.
std::int32_t GetActorNumber(const CharaActor* chara);
// The visual kind and the body category: 0 unless the visual is of a player
// (kind 0) with a non-negative number; then 3 for numbers 3, 7 and 9, 1 for
// 5 and 6 and 2 for any other.
struct ActorCategory {
  std::int32_t visualKind = 0;
  std::int32_t bodyCategory = 0;
};
ActorCategory GetActorCategory(const CharaActor* chara);

// Resource hand-over by name. An entry of a cut-scene resource list.
struct CutResourceEntry {
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid key;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
};
// The last 15 characters of `text`, NUL-padded to 16 bytes.
YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid MakeCutResourceKey(const char* text);
void TakeOverCutResources(CharaActor* chara, std::span<const CutResourceEntry> list, const char* name,
                          bool forceA, bool forceB);
void GiveBackCutResources(CharaActor* chara, TalmereActor* parent);
// Switch 4 cleared, the cut visual loaded, switch 4 set again on failure.
bool LoadCutDataSet(CharaActor* chara, const char* name, const char* text);
// The actor-bind clip's readiness queries: the bound object is ready when
// the character is ready and stable; its resources and its motion are ready
// once the set-up is complete; a state change is pending while a rebuild is.
bool IsCutBindReady(const CharaActor* chara);
bool AreCutResourcesReady(const CharaActor* chara);
bool IsCutMotionReady(const CharaActor* chara);
bool IsCutStatePending(const CharaActor* chara);

}  // namespace Application::Scene::Actor::Chara::Core
