#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/CutInstanceFace.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"

// A model's physics: one entry per entry record of its physics data, each
// with the sub-instance its kind asks for, switched on and off by name and
// index and stepped in entry order once a frame.

namespace YORB::Ulka::Engine::Dramo::Controller {

class PhysicsSystem;
using CompactionMemory = Fw::SceneObject::Controllers::ICompactionMemory;
using JointProxy = Fw::SceneObject::Controllers::IJointObjectProxy;
using MeshProxy = Fw::SceneObject::Controllers::IMeshProxy;
using PhysicsArena = Fw::SceneObject::Controllers::SetupArena;

namespace Misc {
class IKSubInstance;
}

// Implements the framework's face of the instance (entries from physics data
// through the setup arena, fades, the model's step); the cut listeners reach
// it through CutInstanceFace.
class PhysicsInstance : public Base::Memory::Allocatable,
                        public Fw::SceneObject::Controllers::IPhysicsInstance {
 public:
  enum Flag : std::uint32_t { kPrepared = 1u << 0, kConstructed = 1u << 1, kForceFields = 1u << 2 };
  static constexpr float kStepLength = 1.0f / 30.0f;

  explicit PhysicsInstance(PhysicsSystem* system);
  ~PhysicsInstance() override;
  static void* operator new(std::size_t size) noexcept { return Allocatable::operator new(size); }
  static void operator delete(void* memory) noexcept { Allocatable::operator delete(memory); }
  PhysicsInstance(const PhysicsInstance&) = delete;
  PhysicsInstance& operator=(const PhysicsInstance&) = delete;

  // What the data reader does per entry record: a free slot (or a new one),
  // the record's reference and memory (null: the default memory), the
  // sub-instance, and at once faded and blended in or faded out. Answers the
  // entry index, -1 when the entry table cannot grow.
  // recordBytes: the bytes of the image from the record on (what names and
  // force records may span); 0 when the caller does not know (kinds that
  // follow references then build nothing).
  std::int32_t AddEntry(const void* record, CompactionMemory* memory, PhysicsArena* arena, bool startEnabled,
                        std::size_t recordBytes = 0);
  // Room for n more entries in the parallel arrays.
  bool ReserveEntries(std::size_t n);
  // Stores the record in slot (a free one, or the end: appended) and creates
  // its sub-instance; answers the slot.
  std::int32_t PlaceEntry(std::int32_t slot, const void* record, CompactionMemory* memory,
                          PhysicsArena* arena, std::size_t recordBytes);
  // Destroys entry i's sub-instance and frees its slot for the next entry.
  void ReleaseEntry(std::int32_t i);
  // The first free slot at or after from among the first limit entries, or -1.
  std::int32_t FindFreeSlot(std::int32_t from, std::int32_t limit) const;

  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(subInstances.Size()); }
  std::int32_t FindEntry(const char* name) const override;
  const char* GetEntryName(std::int32_t i) const override;
  // The kind of the entry's sub-instance, 0 when it has none.
  std::uint32_t GetEntryKind(std::int32_t i) const override;
  Misc::BaseInstance* GetSubInstance(std::int32_t i) const;
  void EnsureSubInstance(std::int32_t i, PhysicsArena* arena);

  void FadeIn(std::int32_t i, float time, std::int32_t curve) override;
  void FadeOut(std::int32_t i, float time, std::int32_t curve) override;
  // A negative time takes the entry's blend time (SetBlendTime).
  void BlendIn(std::int32_t i, float time, std::int32_t curve);
  void BlendOut(std::int32_t i, float time, std::int32_t curve);
  // The blend duration of entry i (its sub-instance is made when missing).
  void SetBlendTime(std::int32_t i, float seconds) override;
  // The target of look-at entry i (its IK sub-instance's target position).
  void SetLookAtTarget(std::int32_t i, const Math::Vector& point) override { SetIKTargetPosition(i, &point); }
  void PauseEntry(std::int32_t i);
  void ResumeEntry(std::int32_t i);
  void AdvanceEntry(std::int32_t i, float seconds);
  void AdvanceAll(float seconds);

  void SetChainInterval(std::uint8_t n);
  // Moves every chain with the character's collision body.
  void Translate(const Math::Vector* delta);

  // IK forwarding: acts only when entry i carries an IK sub-instance.
  void SetIKTargetPosition(std::int32_t i, const Math::Vector* position);
  void SetIKTargetSpeed(std::int32_t i, float speed);
  std::int32_t FindIKObject(std::int32_t i, const char* name) const;
  std::int32_t FindLookAtJoint(std::int32_t i, const char* name) const;
  void SetLookAtLimits(std::int32_t i, std::int32_t object, const Math::Vector* degrees);
  void SetLookAtJointLimits(std::int32_t i, std::int32_t object, std::int32_t joint,
                            const Math::Vector (&values)[8], float blendTime);
  void ResetLookAtLimits(std::int32_t i, std::int32_t object);
  void ResetLookAtJointLimits(std::int32_t i, std::int32_t object, std::int32_t joint);

  void Step(float dt) override;
  void PrepareStep();
  void StepRange(std::int32_t first, std::int32_t count, float dt);
  void Clear();
  // The world's per-frame call. The model object's Step is the one clock of
  // the chains, so this steps nothing (a second clock would step them
  // twice); it lets the world's registered chain objects collide with the
  // shapes of this instance's running chains.
  void Update(float seconds);

  // The framework's face.
  void SetJointProxy(JointProxy* proxy) override { jointProxy = proxy; }
  void SetMeshProxy(MeshProxy* proxy) override { meshProxy = proxy; }
  void SetOwner(void* controller) override { controller_ = controller; }
  void SetUserWords(std::uint32_t a, std::uint32_t b) override {
    userValue_[0] = a;
    userValue_[1] = b;
  }
  bool GetEntryKinds(const void* data, std::uint32_t size, std::vector<std::uint32_t>& kinds) const override;
  std::size_t GetEntryWorkSize(std::uint32_t kind) const override;
  // entryData is the compaction memory of the data (null: the default one).
  bool AddEntries(const void* data, std::uint32_t size, const void* entryData, PhysicsArena& arena) override;
  void ReleaseEntries() override { Clear(); }
  // The step interval of every chain (the framework's chain parameter).
  void SetChainParameter(float value) override;
  void SetScale(float scale) override { timeScale_ = scale; }
  float GetScale() const override { return timeScale_; }
  // The elapsed time in 60-Hz steps is the time scale of the fades and chains.
  void SetStepCount(float steps) override { timeScale_ = steps; }

  // The face the cut-scene listeners drive.
  Cut::Listeners::IPhysicsInstance& GetCutFace() { return cutFace_; }
  JointProxy* GetJointProxy() const { return jointProxy; }
  MeshProxy* GetMeshProxy() const { return meshProxy; }
  void* GetController() const { return controller_; }
  PhysicsSystem* GetSystem() const { return system_; }
  std::uint32_t GetFlags() const { return flags_; }
  float GetSkeletonScale() const { return skeletonScale; }
  float GetTimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  // The nominal physics step.
  float GetStepLength() const { return kStepLength; }
  // The process-wide switch: rebuild the kinds when the skeleton's scale changes.
  static void SetRebuildOnScaleChange(bool on);

 private:
  const std::uint8_t* Record(std::int32_t i) const;
  Misc::BaseInstance* CreateSubInstance(std::int32_t i, const std::uint8_t* record, PhysicsArena* arena);
  Misc::IKSubInstance* IK(std::int32_t i) const;
  void Destroy(Misc::BaseInstance* sub);

  PhysicsSystem* system_;
  Base::BaseArray<Misc::BaseInstance*> subInstances;
  Base::BaseArray<std::uintptr_t> entryRecords;
  Base::BaseArray<CompactionMemory*> recordMemories;
  Base::BaseArray<std::size_t> recordBytes_;
  JointProxy* jointProxy = nullptr;
  MeshProxy* meshProxy = nullptr;
  void* controller_ = nullptr;
  std::uint32_t userValue_[2] = {0, 0};
  std::uint32_t flags_ = kConstructed | kForceFields;
  float skeletonScale = 1.0f;
  float timeScale_ = 1.0f;
  CutInstanceFace cutFace_{*this};
};

// Formats into a 256-character buffer (longer texts are cut).
void FormatLabel(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Bit n mod 32 of word n / 32.
inline bool TestBit(const std::uint32_t* words, std::uint32_t n) {
  return (words[n / 32] >> (n % 32)) & 1u;
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
