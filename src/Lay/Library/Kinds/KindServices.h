#pragma once

// What the base-object kinds ask of the managers outside the layout library:
// rigid bodies of the physics manager, sounds on pages of the sound manager,
// time lines of the scheduler manager and its cut resources, occluders of
// the draw manager and the model drawables of the display manager. The
// managers the external object manager hands out implement these interfaces
// beside their own; a manager that does not (or none at all) makes the kind
// answer as it does without one.

#include <cstdint>
#include <vector>

#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "src/Lay/Library/MotionUtils.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

class IKindRigidBody;

// Shape kinds the layout kinds hand to a rigid body.
namespace ShapeKind {
inline constexpr std::uint32_t kBox = 0;
inline constexpr std::uint32_t kSphere = 1;
inline constexpr std::uint32_t kCapsule = 3;
inline constexpr std::uint32_t kCylinder = 6;
inline constexpr std::uint32_t kPhysicsData = 9;
}  // namespace ShapeKind

// The physics engine's shape weight every layout shape carries.
inline constexpr float kLayoutShapeWeight = 2000.0f;

struct RigidBodyShape {
  std::uint32_t kind = ShapeKind::kBox;
  float weight = kLayoutShapeWeight;
  std::uint16_t collisionMask = 0;
  float a = 0.0f, b = 0.0f, c = 0.0f;          // half extents (box) or shape values
  ResourceNode* physicsData = nullptr;         // kind 9 only
  Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};  // kind 9 only
};

// Contact kinds: 0 begins, 1 persists, 2 ends.
struct RigidBodyContact {
  std::uint32_t kind = 0;
  IKindRigidBody* self = nullptr;
  IKindRigidBody* other = nullptr;
};

// Contacts are delivered on the scene thread (the physics manager queues
// what its contact processing finds and hands it over in its frame update),
// so listeners need no locks.
class IKindRigidBodyCollisionListener {
 public:
  virtual ~IKindRigidBodyCollisionListener() = default;
  virtual void OnCollision(const RigidBodyContact& contact) = 0;
};

// A counted reference on one rigid body; the last Release gives the body back.
class IKindRigidBody {
 public:
  virtual ~IKindRigidBody() = default;
  virtual void SetPosition(const Math::Vector& position) = 0;
  // A rotation matrix whose translation row is (0, 0, 0, 1).
  virtual void SetRotation(const Math::Matrix& rotation) = 0;
  // Identity without a body.
  virtual void GetWorldMatrix(Math::Matrix& out) const = 0;
  virtual bool AddShape(const RigidBodyShape& shape) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetOptionA(std::uint32_t value) = 0;
  virtual void SetCollisionResponse(bool on) = 0;
  virtual void SetCollisionGroup(std::uint32_t group) = 0;
  virtual void AddCollisionListener(IKindRigidBodyCollisionListener* listener) = 0;
  virtual void RemoveCollisionListener(IKindRigidBodyCollisionListener* listener) = 0;
  virtual void SetContactReports(bool on) = 0;
  virtual void SetUserData(ILayoutInstanceObject* instance) = 0;
  virtual std::uint64_t GetBodyId() const = 0;
  virtual bool HasShapeData() const = 0;
  virtual const void* GetShapeData() const = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
};

class IKindPhysicsManager {
 public:
  virtual ~IKindPhysicsManager() = default;
  // One reference for the caller; null when none can be made.
  virtual IKindRigidBody* CreateRigidBody() = 0;
  // The attribute section of physics data; 0 for none.
  virtual std::uintptr_t GetAttributeTable(const void* shapeData) = 0;
  virtual std::uint32_t GetAttributeCount(std::uintptr_t table) = 0;
  virtual const char* GetAttributeName(std::uintptr_t table, std::uint32_t index) = 0;
  virtual std::uint32_t GetAttributeDataSize(std::uintptr_t table, std::uint32_t index) = 0;
  virtual std::uint32_t GetAttributeElementSize(std::uintptr_t table, std::uint32_t index) = 0;
  virtual const void* GetAttributeData(std::uintptr_t table, std::uint32_t index) = 0;
  virtual bool GetAttributeFlag(std::uintptr_t table, std::uint32_t index) = 0;
};

// What a sound emitter hands over to create its sound.
struct SoundCreateRecord {
  std::int32_t pageId = -1;
  Math::Matrix world;
  std::uint32_t argument = 0;
};

class IKindSoundManager {
 public:
  virtual ~IKindSoundManager() = default;
  // Answers whether the sound took the level (false for a sound it does not hold).
  virtual bool SetSoundLevel(std::int32_t page, std::int32_t sound, float value,
                             std::int32_t fadeMilliseconds) = 0;
  virtual bool AddPage(std::int32_t page) = 0;
  virtual bool HasPage(std::int32_t page) const = 0;
  // -1 when refused.
  virtual std::int32_t CreateSound(std::uint32_t soundType, const SoundCreateRecord& record,
                                   std::uint64_t bankHandle, const std::uint8_t* parameters) = 0;
  // Fades are in milliseconds (the layout side converts from engine ticks).
  virtual void StopSound(std::int32_t page, std::int32_t sound, std::uint32_t fadeMilliseconds) = 0;
  virtual void SetSoundPosition(std::int32_t page, std::int32_t sound, const Math::Vector& position) = 0;
  virtual bool IsSoundAlive(std::int32_t page, std::int32_t sound) const = 0;
  virtual std::uint64_t GetBankHandle(ResourceNode* bank) = 0;
  virtual std::uint64_t GetDefaultBankHandle() = 0;
};

// One playing time line of the cut scheduler.
class IKindSchedulerManipulator {
 public:
  virtual ~IKindSchedulerManipulator() = default;
  virtual void Update() = 0;
  virtual void SetOwner(ILayoutInstanceObjectProperty* owner) = 0;
  virtual void OnOwnerChanged(ILayoutManager* manager, ILayoutBlock* block,
                              ILayoutInstanceObject* instance) = 0;
  virtual std::int32_t GetCurrentFrame() const = 0;
  virtual float GetPlaySpeed() const = 0;
  virtual ResourceNode* GetResourceNode() const = 0;
};

class IKindSchedulerManager {
 public:
  virtual ~IKindSchedulerManager() = default;
  // The cut resource of that name in the default group, or null.
  virtual ResourceNode* FindCutResource(const char* name) = 0;
  // A new cut resource over embedded cut data (one reference for the caller), or null.
  virtual ResourceNode* CreateCutResource(const char* name, const std::uint8_t* data, std::uint32_t size) = 0;
  // Unloads a cut resource whose last reference the caller holds.
  virtual void UnloadCutResource(ResourceNode* node) = 0;
  // Owned by the caller; the manipulator takes its own reference on the node.
  virtual IKindSchedulerManipulator* CreateManipulator(ResourceNode* cutResource) = 0;
};

// A draw-environment object of a layout as the cube-map and wind kinds
// reach it: the cube map and winds its record names, and the updates that
// copy them into its draw environment.
class IKindDrawEnvObject {
 public:
  virtual ~IKindDrawEnvObject() = default;
  virtual const std::uint8_t* GetCubeMapRecord() const = 0;
  // Slot i of the draw environment takes the cube map's texture i (none when it has none).
  virtual void UpdateCubeMaps(ILayoutBaseObject& cubeMap) = 0;
  virtual std::uint32_t GetWindCount() const = 0;
  virtual const std::uint8_t* GetWindRecord(std::uint32_t index) const = 0;
  // Finds each referenced wind in its layout and has it apply itself.
  virtual void UpdateWinds() = 0;
};

// Up to four wind animations written into a draw environment's wind parameter.
class IKindWindManipulator {
 public:
  virtual ~IKindWindManipulator() = default;
  // Indexes 0 to 3 only.
  virtual bool CreateAnimation(std::uint32_t index, const std::uint8_t* data, std::uint32_t size) = 0;
  virtual bool CreateDefaultAnimation(const std::uint8_t* data, std::uint32_t size) = 0;
  virtual bool SetAnimation(std::uint32_t index, ResourceNode* node) = 0;
  virtual void Apply(IKindDrawEnvObject* object, const Math::Vector& windVector) = 0;
};

// One effect of the effect manager, placed by a layout effect instance.
class IKindEffectManipulator {
 public:
  virtual ~IKindEffectManipulator() = default;
  virtual bool Initialize(ResourceNode* effectInstance, ILayoutManager* layout) = 0;
  // valueA: the parent transform; valueB: -1 for a primary effect.
  virtual bool Start(bool visible, std::uint32_t word, const Math::Matrix& valueA, std::int32_t valueB) = 0;
  virtual void SetTransform(const Math::Matrix& matrix) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetOwner(ILayoutInstanceObjectProperty* owner) = 0;
  // The effect editing link stops every layout effect and plays them again
  // from a frame (-1: the start); an effect that cannot does nothing.
  virtual void Kill() {}
  virtual void Restart(std::int32_t frame) { (void)frame; }
  // The effect's colour (alpha fades it) and option word, kept by the effect
  // and handed to its child effects; an effect that cannot does nothing.
  virtual void SetColor(const Math::Vector& rgba) { (void)rgba; }
  virtual void SetOption(std::uint32_t option) { (void)option; }
};

class IKindEffectManager {
 public:
  virtual ~IKindEffectManager() = default;
  // Owned by the caller; null when none can be made.
  virtual IKindEffectManipulator* CreateManipulator() = 0;
};

class IKindDrawManager {
 public:
  virtual ~IKindDrawManager() = default;
  // Owned by the caller; null when none can be made.
  virtual IKindWindManipulator* CreateWindManipulator() = 0;
  // The draw-environment objects of a layout, in its order.
  virtual void CollectDrawEnvObjects(ILayoutManager* layout, std::vector<IKindDrawEnvObject*>& out) = 0;
  // -1 without occlusion support.
  virtual std::int32_t CreateOccluder(bool firstMode) = 0;
  // Ids the manager does not hold (-1 among them) are ignored.
  virtual void ReleaseOccluder(std::int32_t id) = 0;
  virtual void SetOccluderMatrix(std::int32_t id, const Math::Matrix& matrix) = 0;
};

// The model drawable of the BG and character kinds (made by the display
// manager's CreateDrawable(0)). Motions are played through its container
// with the motion utilities.
class IKindModelDrawable : public ILayoutDrawable {
 public:
  virtual void Setup(ResourceNode* model, ILayoutInstanceObject* instance, const Math::Matrix& parent) = 0;
  // The draw-environment entry of the layout the instance names.
  virtual void SetDrawEnvironment(const std::uint8_t* environment) = 0;
  virtual void SetDrawFlag(std::uint32_t index, bool on) = 0;  // flags 1 to 5
  void SetDrawFlag1(bool on) { SetDrawFlag(1, on); }
  void SetDrawFlag2(bool on) { SetDrawFlag(2, on); }
  void SetDrawFlag3(bool on) { SetDrawFlag(3, on); }
  void SetDrawFlag4(bool on) { SetDrawFlag(4, on); }
  void SetDrawFlag5(bool on) { SetDrawFlag(5, on); }
  virtual void SetDrawGroup(std::uint8_t group) = 0;
  virtual void SetOptionalMode(std::uint8_t mode) = 0;
  virtual Display::MotionUtils::IMotionContainer* GetMotionContainer() = 0;
  virtual void Activate() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void HideCounted() = 0;
  // The drawable's two-value operation: starts motion `index` with the blend
  // value through its model's motion controller (nothing for a drawable
  // without motions).
  virtual void StartMotion(std::int32_t /*index*/, std::uint32_t /*blend*/) {}
  // The argument-less operation forwarded to its model's motion controller:
  // every motion stops.
  virtual void StopAllMotions() {}
};

// The managers, each null when the external object manager has none or its
// manager does not implement the interface.
IKindPhysicsManager* PhysicsManager();
IKindSoundManager* SoundManager();
IKindSchedulerManager* SchedulerManager();
IKindDrawManager* DrawManager();
IKindEffectManager* EffectManager();
// A new model drawable of the display manager (owned by the caller), or null.
IKindModelDrawable* CreateModelDrawable();

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
