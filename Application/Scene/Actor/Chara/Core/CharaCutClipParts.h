#pragma once

// The parts of a character that the application's cut clips look for on a
// bound scene object (by run-time type tests): placement, appearance, face,
// action control, queries, the look-at channels, the pad vibration, the cut
// motions, the bind readiness, the action schedule starter and the
// direction clips' character (turning, walking, footsteps, idle motion,
// actions, sound types, equipment scale). Each
// hands the clip's request to the character's cut services
// (CharaCutServices.h). CharaActor derives from this class; the parts act on
// the CharaActor they belong to (which answers the pad vibration itself).

#include <cstdint>
#include <utility>
#include <vector>

#include "Application/Scene/Cut/Clip/Background/CameraQuakeClip.h"
#include "Application/Scene/Cut/Clip/Background/PhysicsLookAtClips.h"
#include "Application/Scene/Cut/Clip/Base/ICutCharacterReadiness.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaCutClipParts : public Cut::Clip::ICharaPlacement,
                          public Cut::Clip::ICharaAppearance,
                          public Cut::Clip::ICharaFacial,
                          public Cut::Clip::ICharaActionControl,
                          public Cut::Clip::ICharaQuery,
                          public Cut::Clip::ICharaLookAt,
                          public Cut::Clip::IPadVibration,
                          public Cut::Clip::IMotionCharacter,
                          public Cut::Clip::ICutCharacterReadiness,
                          public Cut::Clip::IActionScheduleStarter,
                          public Cut::Clip::IDirectionCharacter {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  // ICharaPlacement. The IK limit request is a joint-limit entry applied
  // at once (`JointLimitStack::UpdateSet` with key 0: the set-up name is the
  // group, the target name the joint, limits 0-3 and offsets 4-5, each node
  // entry a sub-joint item); it stays until something reverts that joint.
  // The physics draw lists are kept by their frame word until withdrawn.
  void SetPosition(const Vector& position, bool settle) override;
  void SetRotation(const Vector& rotation, bool settle) override;
  void ApplyIKTargetLimit(const Cut::Clip::IKLimitRequest& request) override;
  void SetPhysicsDrawList(const Cut::Clip::PhysicsDrawRequest& request) override;
  void EndPhysicsDraw(std::int32_t frame) override;

  // ICharaAppearance. The node-group mask is kept on the character (bit
  // group mod 32, set while hidden). A visual variant is a single appearance
  // field change: the selector is the appearance attribute number of a
  // whole field (6, 7 and 24 of category 0, 25-31 weapons, 32-37 equipment,
  // 38-46 accessories); selectors of parts of a field (8-23) and unknown
  // ones are ignored. A named attribute is shown or hidden (the value is a
  // hide flag) on the model's drawable, and the refresh rebuilds the drawn
  // meshes; without a built model both do nothing.
  void ScaleToPreset(std::int32_t index, std::uint32_t duration) override;
  void ScaleTo(const Vector& factor, std::uint32_t duration, bool alternate) override;
  void ResetScale(std::uint32_t duration) override;
  void PlayShapeAnimation(const char* name, float weight, std::int32_t option) override;
  void SetNodeGroupVisible(std::uint8_t group, bool visible) override;
  void SetVisualVariant(std::int32_t first, std::int32_t second) override;
  void StartColorFade(const Vector& from, const Vector& to, std::int32_t mode, float frames) override;
  void SetAttributeVisible(const char* name, std::int32_t value) override;
  void RefreshAttributes() override;
  void SetShadowSwitchA(bool on) override;
  void SetShadowSwitchB(bool on) override;
  void SetShadowSwitchC(bool on) override;
  void SetShadowSwitchD(bool on) override;
  void SetLightExcluded(bool excluded) override;

  // ICharaFacial. Additive motions go to the scheduled-effect data while
  // it allows them, body-part resets fade the named physics chain in; both
  // only with a ready motion controller. The queued action's trigger motion
  // is the face overlay's.
  void SetBlinkMode(std::int32_t mode) override;
  void SetLipSyncMode(std::int32_t mode, std::int32_t value) override;
  void SuppressBlink(std::int32_t frames) override;
  void SuppressLipSync(std::int32_t frames) override;
  void SetFacialPose(const char* name, std::uint32_t a, std::uint32_t b, std::int32_t slot) override;
  void StartAutoWave(float rate) override;
  void EndAutoWave(std::int32_t mode) override;
  void PlayAdditiveMotion(const char* name, std::int32_t frame) override;
  void ResetBodyPart(const char* part) override;
  void StartQueuedAction(std::int32_t frame) override;
  void EndQueuedAction(std::int32_t frame) override;

  // ICharaActionControl.
  void SelectAction(const Vfx::VfxTalmereParameter& parameter, const char* action) override;
  void SelectAttackAction(const Vfx::VfxTalmereParameter& parameter) override;
  void SelectDamageAction(const Vfx::VfxTalmereParameter& parameter) override;
  void KickSubStatusSchedule(const Vfx::VfxTalmereParameter& parameter) override;
  void SetMainStatusDummy(std::int32_t status) override;
  void StopClientMovement(std::int32_t argument) override;
  void StopServerMovement(std::int32_t argument) override;
  void PlayActionSound(std::int32_t kind, std::int32_t index, std::int32_t variant, bool flag) override;
  // The parameter's action result block (EnterActionLog of the services).
  void EnterActionLog(const Vfx::VfxTalmereParameter& parameter) override;

  // ICharaQuery: the model number, the body category and the visual kind.
  std::int32_t GetAppearanceNumber(std::int32_t kind) const override;
  std::int32_t GetCharacterCategory() const override;
  std::int32_t GetBodyCategory() const override;

  // ICharaLookAt.
  void SetLookAtNode(std::int32_t channel, bool actorTarget, bool option, float weight,
                     YORB::Ulka::Engine::Fw::SceneObject::Actor* target, const char* node,
                     const Vector& offset) override;
  void SetLookAtAngles(std::int32_t channel, bool actorTarget, bool option, float weight, float first,
                       float second) override;
  void SetLookAtPoint(std::int32_t channel, bool actorTarget, bool option, float weight,
                      const Vector& point) override;
  void SetLookAtSuppressed(std::int32_t channel, bool suppressed) override;
  void DrawAttention(std::uint16_t nearTerm, std::uint16_t basePriority, std::uint16_t fallOff,
                     std::uint16_t hold, std::uint16_t spread, const char* node,
                     const Vector& offset) override;

  // IMotionCharacter: the motion controller's handle form.
  std::uint8_t PlayMotion(const char* name, const Cut::Clip::MotionPlayRecord& record) override;
  void StopMotion(std::uint8_t handle, bool force) override;

  // ICutCharacterReadiness: the bind readiness of the character's cut
  // services. The pending state is the character's rebuild, which it ends
  // itself: clearing it does nothing.
  bool HasPendingState() const override;
  void SetPendingState(bool pending) override;
  bool IsReady() const override;
  bool AreResourcesReady() const override;
  bool IsMotionReady() const override;

  // IActionScheduleStarter: the main target is the target motion's target;
  // target ids name actors of the character's container; schedules start on
  // the character's scheduled-effect controller (none without one).
  std::int32_t GetMainTargetId() const override;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* FindTargetActor(std::uint32_t id) override;
  Cut::Clip::IActionSchedule* StartActionSchedule(std::int32_t mainTargetId,
                                                  const Cut::Clip::ActionScheduleResource& resource,
                                                  const Vfx::VfxTalmereParameter& parameter) override;

  // IDirectionCharacter (CharaCutDirectionParts.cpp). `GetActorId` and
  // `PlaceAt` are CharaActor's own. Paths walk through the character's path
  // follower (the move kind as its speed entry, the target as its end
  // motion, `absolute` placing the character at the first point facing the
  // second, `option` the full-direction turn). Foot loops are keyed sets of
  // the foot loop stack: each schedule identity gets a 32-bit key of its own
  // while its loop runs; a loop start pushes a foreground set, its end
  // removes it.
  void StartTurn(float value) override;
  bool IsTurning() const override;
  void StartMove(const Cut::Clip::MovePath& path) override;
  bool IsMoving() const override;
  void StopMove() override;
  Vector GetPosition() const override;
  void TriggerFootstep(std::int32_t foot, std::int32_t kind, bool option) override;
  void StartFootLoop(const Cut::Clip::FootLoopRequest& request) override;
  void EndFootLoop(const Cut::Clip::FootLoopRequest& request) override;
  void SetIdleMotion(const char* name) override;
  // The NQ blend frames: the value when it is 0 or more, -1 (off) otherwise.
  void SetMotionBlend(std::int32_t value) override;
  // The request becomes the 416-byte action request record (targets in
  // entry order, at most 18).
  void QueueAction(const Cut::Clip::ActionRequest& request) override;
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::size_t size) override;
  std::int32_t GetSoundType() const override;
  std::int32_t GetBodyType() const override;
  // The actor-sound request is the key of a sound resource ("sri?") among
  // the character's resources, its first 8 bytes (the rest zero); the world's
  // cut manager actor plays the sound whose id is that resource's first
  // little-endian word. Nothing plays without a cut manager actor, without
  // such a resource or when it holds no whole word.
  void PlayActorSound(const std::uint8_t (&request)[8]) override;
  // The weapon controller's scale fade of the slot to (s, s, s, 1); slots
  // above 8 are ignored.
  void ScaleEquip(std::int32_t slot, float scale, std::int32_t frames, bool option) override;

  // The key a running foot loop of this schedule identity has (0: none).
  std::uint32_t GetFootLoopKey(const void* identity) const;
  // The node groups hidden by cut clips (bit n: group n).
  std::uint32_t GetNodeGroupMask() const { return nodeGroupMask_; }
  // The physics draw lists in force, oldest first.
  const std::vector<Cut::Clip::PhysicsDrawRequest>& GetPhysicsDrawLists() const { return physicsDraw_; }

 private:
  std::uint32_t FootLoopKey(const void* identity, bool create);

  // Schedule identities of running foot loops and their set keys.
  std::vector<std::pair<const void*, std::uint32_t>> footLoopKeys_;
  std::uint32_t nextFootLoopKey_ = 1;
  std::uint32_t nodeGroupMask_ = 0;
  std::vector<Cut::Clip::PhysicsDrawRequest> physicsDraw_;

  CharaActor* Self();
  const CharaActor* Self() const;
};

}  // namespace Application::Scene::Actor::Chara::Core
