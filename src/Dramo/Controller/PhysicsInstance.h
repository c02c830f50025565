#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Controller/BaseInstance.h"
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

class PhysicsInstance : public Base::Memory::Allocatable {
 public:
  enum Flag : std::uint32_t { kPrepared = 1u << 0, kConstructed = 1u << 1, kForceFields = 1u << 2 };
  static constexpr float kStepLength = 1.0f / 30.0f;

  explicit PhysicsInstance(PhysicsSystem* system);
  virtual ~PhysicsInstance();
  PhysicsInstance(const PhysicsInstance&) = delete;
  PhysicsInstance& operator=(const PhysicsInstance&) = delete;

  // What the data reader does per entry record: a free slot (or a new one),
  // the record's reference and memory (null: the default memory), the
  // sub-instance, and at once faded and blended in or faded out. Answers the
  // entry index, -1 when the entry table cannot grow.
  std::int32_t AddEntry(const void* record, CompactionMemory* memory, PhysicsArena* arena, bool startEnabled);

  std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(subInstances_.Size()); }
  std::int32_t FindEntry(const char* name) const;
  const char* GetEntryName(std::int32_t i) const;
  std::int32_t GetEntryKind(std::int32_t i) const;
  Misc::BaseInstance* GetSubInstance(std::int32_t i) const;
  void EnsureSubInstance(std::int32_t i, PhysicsArena* arena);

  void FadeIn(std::int32_t i, float time, std::int32_t curve);
  void FadeOut(std::int32_t i, float time, std::int32_t curve);
  void BlendIn(std::int32_t i, float time, std::int32_t curve);
  void BlendOut(std::int32_t i, float time, std::int32_t curve);
  void PauseEntry(std::int32_t i);
  void ResumeEntry(std::int32_t i);
  void AdvanceEntry(std::int32_t i, float seconds);
  void AdvanceAll(float seconds);

  void Step(float dt);
  void PrepareStep();
  void StepRange(std::int32_t first, std::int32_t count, float dt);
  void Clear();

  void SetJointProxy(JointProxy* proxy) { jointProxy_ = proxy; }
  JointProxy* GetJointProxy() const { return jointProxy_; }
  void SetMeshProxy(MeshProxy* proxy) { meshProxy_ = proxy; }
  void SetController(void* controller) { controller_ = controller; }
  void SetUserValue(std::uint32_t a, std::uint32_t b) {
    userValue_[0] = a;
    userValue_[1] = b;
  }
  PhysicsSystem* GetSystem() const { return system_; }
  std::uint32_t GetFlags() const { return flags_; }
  float GetSkeletonScale() const { return skeletonScale_; }
  float GetTimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  // The nominal physics step.
  float GetStepLength() const { return kStepLength; }
  // The process-wide switch: rebuild the kinds when the skeleton's scale changes.
  static void SetRebuildOnScaleChange(bool on);

 private:
  const std::uint8_t* Record(std::int32_t i) const;
  Misc::BaseInstance* CreateSubInstance(const std::uint8_t* record, PhysicsArena* arena);
  void Destroy(Misc::BaseInstance* sub);

  PhysicsSystem* system_;
  Base::BaseArray<Misc::BaseInstance*> subInstances_;
  Base::BaseArray<std::uintptr_t> entryRecords_;
  Base::BaseArray<CompactionMemory*> recordMemories_;
  JointProxy* jointProxy_ = nullptr;
  MeshProxy* meshProxy_ = nullptr;
  void* controller_ = nullptr;
  std::uint32_t userValue_[2] = {0, 0};
  std::uint32_t flags_ = kConstructed | kForceFields;
  float skeletonScale_ = 1.0f;
  float timeScale_ = 1.0f;
};

// Formats into a 256-character buffer (longer texts are cut).
void FormatLabel(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Bit n mod 32 of word n / 32.
inline bool TestBit(const std::uint32_t* words, std::uint32_t n) {
  return (words[n / 32] >> (n % 32)) & 1u;
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
