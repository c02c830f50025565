#pragma once

// The scene-thread object of one character (player, non-player character or
// monster, with the weapons it holds): actor kind 17. It owns every
// per-aspect component of the character by value, each with a way back to
// it, built in member order and destroyed in reverse; it steps them once per
// frame in a fixed order, carries out the commands of its main-thread
// element, serves the cut clips that address it and reports back through
// events.
//
// Set-up runs when the visual reports its model ready (the end of its load
// phase 3); it binds the record readers, sets every component up and marks
// the character ready. Reset empties it again (command 27, an appearance
// change, destruction).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "Application/Scene/Actor/Chara/Core/CharaActionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaActionVisualRunner.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorClipListener.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorMotions.h"
#include "Application/Scene/Actor/Chara/Core/CharaBattleReactionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaBodyHit.h"
#include "Application/Scene/Actor/Chara/Core/CharaColorController.h"
#include "Application/Scene/Actor/Chara/Core/CharaCommand.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutClipParts.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutVisualCtrl.h"
#include "Application/Scene/Actor/Chara/Core/CharaFaceControllers.h"
#include "Application/Scene/Actor/Chara/Core/CharaFaceOverlay.h"
#include "Application/Scene/Actor/Chara/Core/CharaFlagControllers.h"
#include "Application/Scene/Actor/Chara/Core/CharaFootController.h"
#include "Application/Scene/Actor/Chara/Core/CharaHierarchyController.h"
#include "Application/Scene/Actor/Chara/Core/CharaLookAtController.h"
#include "Application/Scene/Actor/Chara/Core/CharaLookAtJoints.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelPhysicsSource.h"
#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMovePath.h"
#include "Application/Scene/Actor/Chara/Core/CharaOrientationController.h"
#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"
#include "Application/Scene/Actor/Chara/Core/CharaScaleController.h"
#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"
#include "Application/Scene/Actor/Chara/Core/CharaSoundController.h"
#include "Application/Scene/Actor/Chara/Core/CharaSubStatusControllers.h"
#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Core/CharaWeaponController.h"
#include "Application/Scene/Actor/Chara/Core/JointLimitStack.h"
#include "Application/Scene/Actor/Chara/Core/StatusChangeQueue.h"
#include "Application/Scene/Actor/Chara/Core/TargetMotion.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Cut/Control/CutSceneManager.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Chara::Lighting {
class TalmereCharacterController;
}  // namespace Application::Scene::Actor::Chara::Lighting

namespace Application::Scene::Actor::Chara::Cib {
class Cibc;
}  // namespace Application::Scene::Actor::Chara::Cib

namespace Application::Scene::Actor::Chara::Core {

class CharaRootMotionPlayer;

// What the creator hands every character it makes. Null members take their
// defaults; the pointed-to objects outlive the characters.
struct CharaActorServices {
  // Makes the scheduled-effect parts; null: the no-op forms.
  const CharaSchEffectFactory* schEffects = nullptr;
};

class CharaActor : public UlkaActor,
                   public CharaCommand,
                   public Interfaces::ICharaActor,
                   public CharaCutClipParts {
 public:
  // The cut clips' placement forms (with the settle flag) beside the actor's own.
  using CharaCutClipParts::SetPosition;
  using UlkaActor::SetRotation;
  // The actor's own position getter; the direction clips' form answers the
  // same position.
  using UlkaActor::GetPosition;
  // The direction clips' event form (a size of any width) hands over to the
  // actor's own.
  using CharaCutClipParts::OnReceiveEvent;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using Matrix = YORB::Ulka::Engine::Math::Matrix;

  static constexpr std::int32_t kActorKind = 17;
  // The group id of a character the world makes by itself for a cut (it has
  // no paired element).
  static constexpr std::uint32_t kUnpairedGroupId = 0x7FFFFFFFu;

  // State flag bits.
  enum StateBit : std::uint32_t {
    kRebuildPending = 0,
    kReady = 1,
    kSwitch2 = 2,
    kSwitch3 = 3,
    kSwitch4 = 4,
    kSwitch5 = 5,
    kLookAtOption = 6,
    kStancePending = 7,
    kIdlePending = 8,
    kChannel2Pending = 9,
    kChannel2Sent = 10,
    kChannel2CountdownShift = 11,
    kChannel19Pending = 14,
    kChannel20Pending = 15,
    kChannel21Pending = 16,
    kLightActorSwitch = 17,
    kOnGround = 18,
  };
  static constexpr std::uint32_t kChannel2CountdownMask = 7u << kChannel2CountdownShift;
  static constexpr std::uint32_t kChannel2Delay = 7;

  // Initial and reset values of the pending sends.
  static constexpr std::uint32_t kNoStance = 235;
  static constexpr std::int32_t kNoIdleAction = -1;
  static constexpr std::uint32_t kChannel2Default = 201;
  static constexpr std::uint32_t kChannel2AfterStance = 200;
  static constexpr std::uint32_t kChannelTripleDefault = 917;
  static constexpr std::uint32_t kChannelTripleReset = 900;

  static constexpr std::size_t kHitPointCount = 8;
  static constexpr std::size_t kCameraLocatorCount = 7;
  static constexpr std::size_t kDisplayLayerNameSize = 8;
  static constexpr std::uint32_t kNoRegionByte = 255;
  // A warp raises the physics settle count by this much.
  static constexpr std::int32_t kSettleAfterWarp = 7;
  // The look-at joint of the walking direction.
  static constexpr std::int32_t kWalkLookJoint = 2;

  CharaActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
             const CharaActorServices& services = {});
  ~CharaActor() override;
  CharaActor(const CharaActor&) = delete;
  CharaActor& operator=(const CharaActor&) = delete;

  // --- Life cycle -----------------------------------------------------
  void OnCreate() override;
  // The application character controller with the character's lighting
  // over the layouts (the engine actor keeps it); made at creation when the
  // world has a collision scene for its body.
  using TalmereActor::CreateCharacterController;
  CharacterController* CreateCharacterController(
      YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterProxy* proxy,
      YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* const* sceneHolder) override;
  Application::Scene::Actor::Chara::Lighting::TalmereCharacterController* GetTalmereCharacterController()
      const;
  // The set-up (the visual's phase 3 ended, or a resource was set).
  void OnModelReady();
  // The visual's action set changed (its phase 4 ended).
  void OnActionSetChanged();
  void ResetCharacter();
  void OnResourceSet(ResourceNode* resource);

  // --- Frame ----------------------------------------------------------
  // The preparation pass.
  void OnTick(const TickRecord& tick) override;
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override;
  // The result of the last Update (the visible controller's).
  bool GetLastUpdateResult() const { return lastUpdateResult_; }
  void OnDrawBegin() override;
  void OnDrawEnd() override;
  // The three later per-frame hooks: physics settle, then nothing.
  void OnUpdateEnd() override;
  void OnResetPhysics() override {}
  void OnModifyJoint() override {}

  // --- Commands -------------------------------------------------------
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;
  // The command dispatch; the low byte of the answer is the handler's
  // boolean result where it has one. Payloads shorter than their kind's
  // layout are ignored.
  std::uint32_t Dispatch(std::int32_t kind, const void* payload, std::uint32_t size);
  // A single appearance field from a cut clip: kind 0-3 and index decoded
  // from the selector; a negative value takes the current word back.
  void SetAppearanceField(std::uint32_t fieldKind, std::uint32_t index, std::int32_t value);
  // A character sound request (kind, index, locator, hold flag).
  void PlayCharaSound(std::int32_t kind, std::int32_t index, std::int32_t locator, bool hold);

  // --- Pending sends ---------------------------------------------------
  void SetStanceKind(std::uint32_t kind);
  std::uint32_t GetStanceKind() const { return stanceKind_; }
  void SetPendingIdleAction(std::int32_t value);
  void SetPendingChannel2(std::uint32_t value);
  void SetPendingChannels(std::uint32_t first, std::uint32_t second, std::uint32_t third);
  // From a 16-bit word: 902 + bits 14-15; 905 + bits 12-13 (900 when 0);
  // 908 + bits 8-11 (900 when 0).
  void SetPendingChannelsPacked(std::uint16_t word);
  void ResetPendingChannels();
  std::int32_t GetPendingIdleAction() const { return pendingIdle_; }
  std::uint32_t GetPendingChannel2() const { return pendingChannel2_; }
  const std::array<std::uint32_t, 3>& GetPendingChannels() const { return pendingChannels_; }

  // A pad vibration (strength, duration in frames), for the focus actor only.
  void RequestPadVibration(std::uint16_t strength, std::uint16_t duration) override;
  // Queues one of the character's own actions (the deferred sends, the
  // footstep actions).
  bool RequestOwnAction(std::uint32_t channel, std::uint32_t actionId);

  // --- State ----------------------------------------------------------
  std::uint32_t GetStateFlags() const { return state_; }
  bool GetStateBit(std::uint32_t bit) const { return ((state_ >> bit) & 1u) != 0; }
  void SetStateBit(std::uint32_t bit, bool on);
  bool IsSetUpComplete() const { return setupComplete_; }
  void SetReady(bool ready) { SetStateBit(kReady, ready); }
  // Ready and stable: ready set, rebuild pending clear.
  bool IsCharaReady() const { return GetStateBit(kReady) && !GetStateBit(kRebuildPending); }
  void SetPrepared(bool prepared) override { SetReady(prepared); }
  bool IsPrepared() const override { return IsCharaReady(); }
  // Both readiness bits change only through SetStateBit, which reports it.
  bool ReportsReadinessChanges() const override { return true; }
  void SetSwitch2(bool on) { SetStateBit(kSwitch2, on); }
  bool GetSwitch2() const { return GetStateBit(kSwitch2); }
  void SetSwitch3(bool on) { SetStateBit(kSwitch3, on); }
  bool GetSwitch3() const { return GetStateBit(kSwitch3); }
  void SetSwitch4(bool on) { SetStateBit(kSwitch4, on); }
  bool GetSwitch4() const { return GetStateBit(kSwitch4); }
  void SetSwitch5(bool on) { SetStateBit(kSwitch5, on); }
  bool GetSwitch5() const { return GetStateBit(kSwitch5); }
  bool IsPaired() const { return GetGroupId() != kUnpairedGroupId; }
  bool IsFocusActor() const;
  bool IsCutPlaying() const;

  // --- Placement and spatial operations -------------------------------
  // Placement of kind 0.
  void SetPosition(const Vector& position) override;
  // The engine's placement, without the character's rules (also the
  // direction clips' placement).
  void PlaceAt(const Vector& position) override;
  // The actor's id, for the clips of either face.
  std::uint32_t GetActorId() const override { return GetId(); }
  void MovePosition(const Vector& position);
  void MoveOnGround(const Vector& position);
  void SetOnGround(const Vector& position);
  bool GroundTest(const Vector& position, Chara::Lighting::CharaGroundHit& hit);
  // Body radius and the radius of hit point 0-7 from the 'cibb' record,
  // scaled by the y of the actor's scale; 0 without the record.
  float GetBodyRadius() const;
  float GetHitPointRadius(std::uint32_t index) const;
  // Whether the point lies within this character's body or one of its hit
  // points grown by the margin; the nearest overlap below `bestGap` (a
  // negative gap) replaces it and its part (a hit point index, or
  // CharaBodyHit::kBodyPart) is written to `hit`.
  void HitTest(const Vector& point, float margin, float& bestGap, CharaBodyHit& hit) const;
  // Camera points: the character's position plus a camera locator's offset
  // turned by the character's rotation (the position itself when the model
  // lacks the locator). Eye and interest points pick their locator by the
  // main status; the interest point lies between "EID_CAMINT_HI" (t = 0) and
  // "EID_CAMINT_LOW" (t = 1), and is the position before the set-up.
  Vector GetFacePoint() const;
  Vector GetHeadPoint() const;
  Vector GetEyePoint() const;
  Vector GetInterestPoint(float t) const;
  // Camera locator slots (in member order: interest high, interest low,
  // head, face, eye, sitting, ground) by main status; -1 for the interest
  // point's blend of the two interest locators.
  static std::int32_t EyeLocatorSlot(std::uint32_t status);
  static std::int32_t InterestLocatorSlot(std::uint32_t status);
  // The offset turned by rotation angles (x, y, z) and added to the position.
  static Vector TurnedOffset(const Vector& position, const Vector& angles, const Vector& offset);
  // An action ended or was refused: the deferred status changes up to its
  // ticket are applied and the element gets event 63.
  void ReportActionFinished(const Chara::Movement::CharaActionRequest& request);
  // A queued action went: the target motion, scheduled effects and battle
  // reactions of its action id are cancelled, and what its runner kept
  // (its visual and loaded files) is deleted at the start of the
  // character's next frame, never inside the queue pass that let it go.
  void ReleaseActionLoad(std::uint32_t actionId, std::unique_ptr<CharaActionQueLoad> load);
  std::size_t GetReleasedActionLoadCount() const { return releasedLoads_.size(); }
  // The other actor's own schedule of that name started on this character's
  // scheduled-effect controller with that actor as caster and this one as
  // target; false when the actor, its schedule or the controller is missing.
  bool PlayScheduleFrom(const char* name, std::uint32_t actorId);
  // --- Motion schedules ---------------------------------------------------
  // The resource of that type and name (16 bytes) among the character's
  // loaded resources, then among those lent to it; null when none.
  ResourceNode* FindCharaResource(std::uint32_t type, const char* name) const;
  // The 'bcm' motion of that name; null when the character has none.
  ResourceNode* FindMotionResource(const char* name) const;
  bool HasMotionResource(const char* name) const { return FindMotionResource(name) != nullptr; }
  // The "btm" animation of that name, among the character's loaded resources
  // and inside the packages lent to it (an action set's package holds its
  // motions); null when none.
  ResourceNode* FindModelMotionResource(const char* name) const;
  // The "btm" motions played from nodes of `tree`, which is about to go,
  // leave the model first.
  void DropModelMotionsFrom(const ResourceNode* tree) { motionHost_.DropModelMotionsFrom(tree); }
  // The 'bcm' resource of that name started as a schedule; null when it is
  // missing.
  CharaSchedule* StartMotionSchedule(const char* name);
  // A resource made a schedule, not yet playing; null for a null resource.
  CharaSchedule* MakeSchedule(ResourceNode* resource);
  // A resource started as a schedule; null for a null resource.
  CharaSchedule* PlayHandle(ResourceNode* resource);
  // Stops a handle (nothing for null) and clears it.
  void StopHandle(CharaSchedule*& handle);
  // Null: the actor's own schedule controller.
  void SetScheduleRunner(CharaScheduleRunner* runner) { scheduleRunner_ = runner; }
  // The two magic action requests a falling character sends.
  void MagicPair();
  // 'cibb' option bytes 53 (the sub-motion split; 0 unless a 'cibc' record
  // is held too) and 59 (the sub-motion mask); 0 without the record.
  std::uint32_t GetSubMotionSplit() const;
  std::uint32_t GetSubMotionMask() const;
  // The 'cibc' idle name at (row, column); false without the record.
  bool GetIdleName(std::uint32_t row, std::uint32_t column, Chara::Motion::MotionName& out) const;
  // The character controller's ground access; null: no ground collision.
  void SetGround(Chara::Lighting::CharaGround* ground) { ground_ = ground; }
  Chara::Lighting::CharaGround* GetGround() const { return ground_; }
  // The y component of the rotation (radians).
  float GetHeading() const;
  void SetHeading(float heading);
  void SetScale(const Vector& scale);
  void SetProbeRangeAndSnap(float range);
  float GetProbeRange() const { return probeRange_; }
  void SetScaleValue(std::uint32_t value) { scale_.SetScaleEntry(static_cast<std::int32_t>(value)); }

  // --- Visibility, collision, physics, shadows ------------------------
  // The visible request (the actor's Show).
  void Show(bool show) override { visible_.SetFlag(CharaVisibleController::kVisibleBit, show); }
  void SetVisibleFlagA(bool on) { visible_.SetFlag(CharaVisibleController::kVisibleABit, on); }
  void SetVisibleFlagB(bool on) { visible_.SetFlag(CharaVisibleController::kVisibleBBit, on); }
  void SetCollisionEnabled(bool on) { collision_.SetEnabled(on); }
  bool IsCollisionEnabled() const { return collision_.IsEnabled(); }
  void PhysicsFadeOut() { physics_.Physics(CharaPhysicsController::kFadeOut); }
  void PhysicsFadeIn() { physics_.Physics(CharaPhysicsController::kFadeIn); }
  void PhysicsStep(float step) { physics_.Physics(CharaPhysicsController::kStep, step); }
  bool IsPhysicsOn() const { return ((physics_.GetFlags() >> CharaPhysicsController::kOnBit) & 1u) != 0; }
  // Shadow switches 0-3; each answers true.
  bool SetShadowSwitch(std::uint32_t index, bool on) {
    shadow_.SetSwitch(index, on);
    return true;
  }
  void SetColorPulse(bool on) { color_.StartPulse(on); }
  std::int32_t GetDrawLayerIndex() const;
  std::int32_t GetDrawLayer() const override { return GetDrawLayerIndex(); }
  // Files each model built for the actor in its draw layer before the model
  // is registered for drawing.
  void OnModelNodeCreated(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) override;
  void SetDrawLayerName(const char* name);
  const char* GetDrawLayerName() const { return drawLayer_.data(); }
  IActorCutSceneManager* GetCutSceneManager() override { return &cutScenes_; }
  Cut::Scheduler::CutSceneManager& GetCharaCutSceneManager() { return cutScenes_; }
  // The hierarchy controller's locator resolution over weapons and body.
  std::int32_t FindLocator(const char* name) const {
    return hierarchy_.ResolveLocator(name, CharaHierarchyController::kAllSlots);
  }
  bool IsVirtualOrMissingLocator(std::int32_t id) const { return hierarchy_.GetVirtualIndex(id) < 0; }

  // --- Cut-scene resources --------------------------------------------
  // Cut visual load: switch 4 is cleared, the load runs, and switch 4 is set
  // again when it fails.
  bool LoadCutVisual(const char* name, const char* text);

  // --- Interfaces::ICharaActor ----------------------------------------
  std::uint32_t GetStatusFlags() const override { return state_; }
  std::int32_t GetCharacterType() const override { return visual_.GetVisualKind(); }
  void SetControllerFlag(std::int32_t bit, bool on) override;
  void SetShortCode(const char* code) override;
  void AddCutLightSet(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) override;
  void RemoveCutLights(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* lights) override;
  void ApplyCutLightSet(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) override;
  void ApplyCutObject(std::int32_t group, void* object) override;
  void ResetCutGroup(std::int32_t group) override;
  std::int32_t SetUpForCut(const char* cutName, const char* name) override;
  // The character's roles in the cut binding it (caster, target), kept
  // until it leaves the cut; 1 when its own resources are set up (the cut's
  // next phase waits for them), else 0.
  std::int32_t SetUpCutResources(void* cutManager, const char* name, bool isCaster, bool isTarget) override;
  bool IsCutCaster() const { return cutCaster_; }
  bool IsCutTarget() const { return cutTarget_; }
  void DetachFromCut() override;
  std::uint32_t GetControllerFlags() const { return controllerFlags_; }
  const char* GetShortCode() const { return shortCode_.data(); }
  // The light mode the last cut light set was given (0 before any).
  std::int32_t GetCutLightMode() const { return cutLightMode_; }
  std::int32_t GetBodyTypeIndex() const override { return camera_.bodyTypeIndex; }

  // What the camera contexts, the cut manager actor and the boot-up
  // lighting read of a character besides its components: plain values that
  // their owners set.
  struct CameraFacing {
    std::int32_t turnInput = 0;
    // The camera may take the character's yaw; the camera keeps its distance.
    bool cameraTakesYaw = false;
    bool keepCameraDistance = false;
    // -1: not bound; a bound handle freezes the lock camera's stored points.
    std::int32_t bindingHandle = -1;
    std::int32_t soundType = 0;
    // 1 to 18 (0 unknown), and the index 0 to 13 (-1 unknown).
    std::int32_t bodyType = 0;
    std::int32_t bodyTypeIndex = -1;
  };
  CameraFacing& GetCameraFacing() { return camera_; }
  const CameraFacing& GetCameraFacing() const { return camera_; }

  // --- Components -----------------------------------------------------
  CharaOrientationController& GetOrientation() { return orientation_; }
  CharaFacialController& GetFacial() { return facial_; }
  CharaLipController& GetLip() { return lip_; }
  CharaBlinkController& GetBlink() { return blink_; }
  CharaFaceOverlay& GetFaceOverlay() { return faceOverlay_; }
  CharaMotionController& GetMotion() { return motion_; }
  const CharaMotionController& GetMotion() const { return motion_; }
  CharaSchEffectData& GetSchEffectData() { return *schEffectData_; }
  CharaMainStatusController& GetMainStatus() { return mainStatus_; }
  CharaConditionController& GetCondition() { return condition_; }
  CharaSubStatusController& GetSubStatus() { return subStatus_; }
  CharaMoveController& GetMove() { return move_; }
  const CharaMoveController& GetMove() const { return move_; }
  CharaBattleReactionController& GetBattleReaction() { return battleReaction_; }
  TargetMotion& GetTargetMotion() { return targetMotion_; }
  const TargetMotion& GetTargetMotion() const { return targetMotion_; }
  // The player of the target motion's root motions: by default the model's
  // motion controller; null: none (the target motion then plays nothing).
  void SetRootMotionPlayer(CharaRootMotionPlayer* player) { rootMotionPlayer_ = player; }
  CharaRootMotionPlayer* GetRootMotionPlayer() const { return rootMotionPlayer_; }
  CharaMovePath& GetMovePath() { return movePath_; }
  StatusChangeQueue& GetStatusQueue() { return statusQueue_; }
  CharaActorClipListener& GetCharaClipListener() { return clipListener_; }
  CharaHierarchyController& GetHierarchy() { return hierarchy_; }
  const CharaHierarchyController& GetHierarchy() const { return hierarchy_; }
  CharaColorController& GetColor() { return color_; }
  CharaScaleController& GetScaleController() { return scale_; }
  CharaWeaponController& GetWeapons() { return weapons_; }
  const CharaWeaponController& GetWeapons() const { return weapons_; }
  CharaFootController& GetFoot() { return foot_; }
  CharaSoundController& GetSound() { return sound_; }
  CharaNamePlateController& GetNamePlate() { return namePlate_; }
  ShapeWeightFader& GetShapeWeights() { return shapeWeights_; }
  CharaLookAtController& GetLookAt() { return lookAt_; }
  CharaPhysicsSwitchTable& GetPhysicsSwitches() { return physicsSwitches_; }
  JointLimitStack& GetJointLimits() { return jointLimits_; }
  FootLoopStack& GetFootLoops() { return footLoops_; }
  CharaPhysicsController& GetPhysics() { return physics_; }
  CharaActionController& GetActions() { return actions_; }
  // An action's visual as the character builds it: the model visual's root
  // path, B, C and D folder names and five action names, and the current
  // main status as its action variant.
  void ConfigureActionVisual(Chara::Visual::CharaActionVisual& visual);
  CharaOcclusionController& GetOcclusion() { return occlusion_; }
  CharaVisibleController& GetVisible() { return visible_; }
  CharaShadowController& GetShadow() { return shadow_; }
  CharaTrgBoxController& GetTrgBox() { return trgBox_; }
  CharaCollisionController& GetCollision() { return collision_; }
  CharaMagicFormationController& GetMagicFormation() { return magicFormation_; }
  // The move controller's templates and base speeds from the character's
  // 'cibm' and 'cibg' records (at record binding and after each weapon-pose
  // change).
  void LoadMoveTemplates();
  CharaVisual& GetVisual() { return visual_; }
  const CharaVisual& GetVisual() const { return visual_; }
  CharaCutVisualCtrl& GetCutVisual() { return cutVisual_; }
  // For pack-list path substitution: "\c" takes value attribute 6 (the model
  // code), "\f" and "\h" text attributes 1 and 2 (face and hair folders).
  std::uint32_t GetAttributeValue(std::int32_t index) const { return visual_.GetValueAttribute(index); }
  std::string GetAttributeText(std::int32_t index) const { return visual_.GetTextAttribute(index); }
  TalmereSchEffectController* GetSchEffectController() const { return schEffectController_.get(); }
  const Cib::Cibb* GetCibb() const { return cibb_.get(); }
  const Cib::Ciba* GetCiba() const { return ciba_.get(); }
  const Chara::Visual::AppearanceRecord& GetCurrentAppearance() const { return current_; }
  const Chara::Visual::AppearanceRecord& GetIncomingAppearance() const { return incoming_; }
  const std::string& GetDisplayName() const { return displayName_; }
  std::int32_t GetNqBlendFrames() const { return nqBlendFrames_; }
  void SetNqBlendFrames(std::int32_t frames) { nqBlendFrames_ = frames; }
  std::uint32_t GetMainStatusKind() const { return mainStatusKind_; }
  void SetMainStatusKind(std::uint32_t kind) { mainStatusKind_ = kind; }
  std::uint8_t GetMoveFreeze() const { return moveFreeze_; }
  float GetAnalogWalkDelay() const { return analogWalkDelay_; }
  // Requests the move index of an analog input magnitude: 0 at rest, 2 at
  // full tilt, 1 in between once the walk delay has run 3 frames.
  void ChooseAnalogMoveIndex(float magnitude, float delta);
  // The character controller tells the layout id of its ground probe 0 with
  // the map's region value and layout offset for it: a change sends events
  // 66 and 67. Region bytes A and B of the probe: a change sends 68 or 69.
  void TellGroundLayout(std::int32_t layoutId, std::uint32_t regionValue, const Vector& layoutOffset);
  void TellRegionBytes(std::uint8_t a, std::uint8_t b);
  std::int32_t GetGroundLayoutId() const { return groundLayoutId_; }
  std::int32_t GetAnalogX() const { return analogX_; }
  std::int32_t GetAnalogY() const { return analogY_; }
  float GetCharacterHeight() const { return height_; }
  float GetFrameFraction() const { return fraction_; }
  std::uint16_t GetVibrationStrength() const { return vibrationStrength_; }
  const std::array<std::int32_t, kCameraLocatorCount>& GetCameraLocators() const { return cameraLocators_; }
  const std::array<std::int32_t, kHitPointCount>& GetHitPoints() const { return hitPoints_; }

  // Optional recorder of component calls (null: none).
  void SetCallTrace(CharaCallTrace* trace) { trace_ = trace; }
  CharaCallTrace* GetCallTrace() const { return trace_; }

 private:
  // The action runner's view of this character: a loading host of its own
  // per action, the scheduled-effect controller, the main target and the
  // model visual's paths and action names.
  CharaActionRunnerServices MakeActionRunnerServices();
  // Commands (each handler sees a payload at least as long as its layout).
  using Handler = std::uint32_t (CharaActor::*)(const std::uint8_t* payload, std::uint32_t size);
  struct CommandEntry {
    Handler handler = nullptr;
    std::uint32_t minimumSize = 0;
  };
  static const std::array<CommandEntry, 74>& CommandTable();

  std::uint32_t OnRequestFile(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnSetPosition(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPreloadAction(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPlayAction(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPlaySchedule(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPlayPrefixedSchedule(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnRequestEffectFile(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnAppearance(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnLookAtOff(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnLookAtCharacter(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnLookAtLocator(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnLookAtPoint(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnLookAtDirection(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnDisplayName(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnMoveSpeeds(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnCollision(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnProbeRange(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnVisible(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnNamePlate(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnColorOption(const std::uint8_t* p, std::uint32_t size, std::uint32_t bit);
  std::uint32_t OnColorDistanceRule(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnColorFadeIn(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnColorHideFade(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnColorPulse(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnOcclusionQuery(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnReset(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnAnalogMove(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnToggleKeepMoving(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnMoveIndex(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnStopKeepMoving(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnScale(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnHeading(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnReportAndSetPosition(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnHoverTarget(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnColorCommand(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnAppearByMoving(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnIdleName(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnTurn(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnTurnAndWait(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnCancelTurn(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnTargetHeading(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnDestination(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnMoveEndMotion(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnStatusTicket(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPushStatus(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPushStance(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnPushPoseTable(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnMainStatus(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnSubStatus(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnConditionsRefresh(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnConditions(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnConditionEnabled(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnMoveFreeze(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t OnSound(const std::uint8_t* p, std::uint32_t size);
  std::uint32_t Schedule(const std::uint8_t* p, std::uint32_t size, const char* name);
  void SetPositionAndStop(const Vector& position);
  void MergeAppearance();

  // Frame parts.
  void StepVibration(float delta);
  void CheckRebuild();
  void SendDeferredActions();
  void GateLookAt();
  void SendReports(float delta);
  void SendPositionReport();
  void RefreshCameraLocatorMatrices(bool frameOrder);
  void SendPadVibration();
  TalmereActor* GetCameraActor() const;

  void BindRecordReaders();
  // The controller and the ground over it, when the world has a collision
  // scene; its body and switches at set-up; the record's lighting option.
  void MakeCharacterController();
  void SetUpCharacterController();
  void ApplyControllerOptions();
  // Members, in construction order (destroyed in reverse).
  bool setupComplete_ = false;
  std::uint16_t vibrationStrength_ = 0;
  float vibrationTimeLeft_ = 0.0f;
  float vibrationResend_ = 0.0f;
  // The motion host goes after every component that gives motions back to
  // it (the orientation and the face controllers, the motion controller).
  CharaActorMotionHost motionHost_{*this};
  CharaScheduleRunner* scheduleRunner_ = nullptr;
  // Go after the controllers that ask them.
  std::unique_ptr<CharaFaceOverlayHost> faceOverlayHost_;
  std::unique_ptr<CharaOrientationHost> orientationHost_;
  CharaOrientationController orientation_{this};
  CharaFacialController facial_{this};
  CharaLipController lip_{this};
  CharaBlinkController blink_{this};
  CharaFaceOverlay faceOverlay_{this};
  CharaMotionController motion_{this};
  std::unique_ptr<CharaSchEffectData> schEffectData_;
  CharaMainStatusController mainStatus_{this};
  CharaConditionController condition_{this};
  std::unique_ptr<CharaSubStatusHost> subStatusHost_;
  CharaSubStatusController subStatus_{this};
  CharaMoveController move_{this};
  CharaBattleReactionController battleReaction_{this};
  // Goes after the target motion that asks it.
  std::unique_ptr<TargetMotionHost> targetMotionHost_;
  // The default player: the model's motion controller.
  std::unique_ptr<CharaRootMotionPlayer> modelRootMotion_;
  CharaRootMotionPlayer* rootMotionPlayer_ = nullptr;
  TargetMotion targetMotion_{this};
  CharaMovePath movePath_{this};
  StatusChangeQueue statusQueue_{this};
  std::uint32_t stanceKind_ = kNoStance;
  std::int32_t pendingIdle_ = kNoIdleAction;
  std::uint32_t pendingChannel2_ = kChannel2Default;
  std::array<std::uint32_t, 3> pendingChannels_{kChannelTripleDefault, kChannelTripleDefault,
                                                kChannelTripleDefault};
  Cut::Scheduler::CutSceneManager cutScenes_;
  CharaActorClipListener clipListener_;
  std::int32_t analogX_ = 0;
  std::int32_t analogY_ = 0;
  float analogWalkDelay_ = 0.0f;
  std::array<std::int32_t, kHitPointCount> hitPoints_{};
  float probeRange_ = 0.0f;
  Chara::Lighting::CharaGround* ground_ = nullptr;
  std::unique_ptr<Chara::Lighting::CharaGround> controllerGround_;
  // Declared before the table, which keeps its address.
  CharaModelPhysicsSource modelPhysics_{*this};
  CharaPhysicsSwitchTable physicsSwitches_{this};
  JointLimitStack jointLimits_{this};
  FootLoopStack footLoops_{this};
  std::unique_ptr<TalmereSchEffectController> schEffectController_;
  void* namePlateEntry_ = nullptr;
  std::string displayName_;
  std::int32_t nqBlendFrames_ = -1;
  std::uint32_t mainStatusKind_ = 2;
  Chara::Visual::AppearanceRecord current_;
  Chara::Visual::AppearanceRecord incoming_;
  CharaHierarchyController hierarchy_{this};
  CharaColorController color_{this};
  CharaScaleController scale_{this};
  std::array<std::int32_t, kCameraLocatorCount> cameraLocators_{-1, -1, -1, -1, -1, -1, -1};
  std::array<Matrix, kCameraLocatorCount> cameraMatrices_{};
  float height_ = 0.0f;
  float reportTimer_ = 0.0f;
  float fraction_ = 0.0f;
  CharaWeaponController weapons_;
  CharaFootController foot_;
  CharaSoundController sound_{this};
  CharaNamePlateController namePlate_;
  ShapeWeightFader shapeWeights_{this};
  CharaLookAtController lookAt_{this};
  // The look-at entries of the model's physics instance.
  CharaLookAtJoints lookAtJoints_{physicsSwitches_};
  CharaPhysicsController physics_{this};
  // The action visual loads and starts the queued actions; it outlives the
  // queues, which keep its loading state.
  CharaActionVisualRunner actionRunner_{MakeActionRunnerServices()};
  // After the runner: the loads use its services until they go.
  std::vector<std::unique_ptr<CharaActionQueLoad>> releasedLoads_;
  CharaActionController actions_{this};
  CharaOcclusionController occlusion_{this};
  CharaVisibleController visible_{this};
  CharaShadowController shadow_{this};
  CharaTrgBoxController trgBox_{this};
  CharaCollisionController collision_{this};
  CharaMagicFormationController magicFormation_{this};
  std::unique_ptr<Cib::Ciba> ciba_;
  std::unique_ptr<Cib::Cibb> cibb_;
  std::unique_ptr<Cib::Cibc> cibc_;
  UlkaActorResourceEvent effectResourceEvent_;
  CharaVisual visual_;
  CharaCutVisualCtrl cutVisual_;
  std::uint32_t state_ = 0;
  std::array<char, kDisplayLayerNameSize> drawLayer_{'C', 'H', 'R', '\0'};
  std::uint8_t moveFreeze_ = 0;
  std::int32_t groundLayoutId_ = -1;
  std::array<std::uint32_t, 2> regionBytes_{kNoRegionByte, kNoRegionByte};

  // Not members of the character's data: the recorder, cut set-up values
  // and the last update's result.
  CharaCallTrace* trace_ = nullptr;
  const CharaSchEffectFactory* schEffectFactory_ = nullptr;
  std::uint32_t controllerFlags_ = 0;
  std::array<char, kShortCodeLength + 1> shortCode_{};
  std::int32_t cutLightMode_ = 0;
  bool cutCaster_ = false;
  bool cutTarget_ = false;
  CameraFacing camera_;
  bool lastUpdateResult_ = true;
};

}  // namespace Application::Scene::Actor::Chara::Core
