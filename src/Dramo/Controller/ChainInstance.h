#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Cloth/ChainRecords.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"

// The bone-chain cloth of one physics entry: every chain of the entry built
// into one cloth group of its own (joints, their collision shapes and forces,
// the entry's forces, default gravity, pins, nails and springs, one envelope
// operator a chain), stepped with a time scale from the frame time and written
// back into the skeleton with the sub-instance's weight.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
class ChainObject;
class CapsuleChainObject;
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics

namespace YORB::Ulka::Engine::Dramo::Controller::Misc {

// What a chain's debug view draws, each filtered by its own kind mask (bit
// 1 << the thing's kind).
enum ChainDebugThing : std::int32_t {
  kChainDebugCollisions = 0,
  kChainDebugObjects = 1,
  kChainDebugForces = 2,
  kChainDebugConstraints = 3,
  kChainDebugThings = 4
};
// The chain debug switch byte (bit 0 set, bit 1 clear at start-up; bit 0
// clear turns the renderer's depth test on, bit 1 set its lighting, as for
// the IK view) and the kind masks (all ones at start-up).
void SetChainDebugSwitches(std::uint8_t switches);
std::uint8_t GetChainDebugSwitches();
void SetChainDebugKindMask(ChainDebugThing thing, std::uint32_t mask);
std::uint32_t GetChainDebugKindMask(ChainDebugThing thing);

class ChainInstance : public BaseInstance {
 public:
  explicit ChainInstance(PhysicsInstance* owner);
  ~ChainInstance() override;

  void FadeIn(float time, std::int32_t curve) override;
  void FadeOut(float time, std::int32_t curve) override;
  bool IsEnabled() const override { return running_; }
  void BlendIn(float time, std::int32_t curve) override;
  void BlendOut(float time, std::int32_t curve) override;
  void Advance(float seconds) override;
  void Step(float dt) override;
  std::int32_t CollectJointIndices(std::int16_t* out) override;
  void DrawDebug() override;

  // Builds everything from the entry record into one block (measured by the
  // first build, reused afterwards, measured again when a later build needs
  // more); recordBytes is how many bytes of the image lie from the record on
  // (names must end inside them). False when not every chain could be built.
  bool Initialize(const std::uint8_t* record, std::size_t recordBytes, CompactionMemory* memory,
                  JointProxy* joints);
  void Release();
  void ApplyForceFields();
  void Translate(const Math::Vector& delta);

  void SetInterval(std::uint8_t n) { interval_ = n == 0 ? 1 : n; }
  std::uint8_t GetInterval() const { return interval_; }
  bool IsBlended() const { return blended_; }
  bool IsFixedRate() const { return fixedRate; }
  const ClothDynamics::ClothGroup& GetGroup() const { return group_; }
  ClothDynamics::ClothGroup& GetGroup() { return group_; }
  // Object i in build order (chains, then capsule chains); null past the end.
  ClothDynamics::IObject* GetObject(std::size_t i) const {
    return i < chainObjects.Size() ? chainObjects[i] : nullptr;
  }
  // Object i when it is a chain (not a capsule chain).
  ClothDynamics::ChainObject* GetChain(std::size_t i) const;
  ClothDynamics::CapsuleChainObject* GetCapsuleChain(std::size_t i) const;
  std::size_t GetChainCount() const { return chainObjects.Size(); }
  // The envelope operator of object i (same order), null past the end.
  ClothDynamics::IOperator* GetEnvelopeOperator(std::size_t i) const {
    return i < envelopeOperators.Size() ? envelopeOperators[i] : nullptr;
  }
  // The block every object of the build sits in, and its measured size.
  const void* GetObjectBlock() const { return objectBlock; }
  std::size_t GetObjectBlockSize() const { return objectBlockSize; }
  // Group steps run since construction (each prepare and solve counts one).
  std::uint64_t GetGroupStepCount() const { return groupSteps_; }

  // The process-wide switch for one group step per physics step (on at start).
  static void SetFixedRate(bool on);
  static bool GetFixedRate();

 private:
  const std::uint8_t* ResolveRecord() const;
  // One build of everything from the record with the current allocator.
  bool Build(const std::uint8_t* record, JointProxy* joints);
  // A build measured into a fresh block when none fits.
  bool BuildIntoBlock(const std::uint8_t* record, JointProxy* joints);
  static ClothDynamics::LinkRecord EnvelopeLink(const std::uint8_t* items, std::int32_t i);
  void AttachOperator(ClothDynamics::IObject* object, ClothDynamics::IOperator* op);
  void AddItemJoints(const std::uint8_t* item, std::int16_t* out, std::int32_t& n) const;
  bool BuildChain(const std::uint8_t* chain, float scale);
  bool BuildCapsuleChain(const std::uint8_t* chain, float scale);
  // The shapes of a table, added to the group and attached to joint of object.
  void AddShapes(ClothDynamics::IObject* object, const std::uint8_t* record, std::size_t table,
                 std::size_t count, std::int32_t joint, float scale);
  void AddJointForces(ClothDynamics::IObject* object, const std::uint8_t* item, std::int32_t joint);
  void BuildConstraints(const std::uint8_t* record);
  void AttachToEveryChain(ClothDynamics::IForce* force);
  ClothDynamics::IForce* MakeForce(const std::uint8_t* forceRecord);
  void GroupStep(bool writeBack);

  std::uintptr_t recordRef = 0;
  CompactionMemory* recordMemory = nullptr;
  std::size_t recordBytes_ = 0;
  JointProxy* jointProxy = nullptr;
  ClothDynamics::ClothGroup group_;
  Base::BaseArray<ClothDynamics::IObject*> chainObjects;
  Base::BaseArray<ClothDynamics::IOperator*> envelopeOperators;
  std::uint8_t interval_ = 0;
  std::uint8_t intervalCounter = 0;
  bool blended_ = true;
  bool running_ = false;
  bool fixedRate = true;
  std::uint64_t groupSteps_ = 0;
  void* objectBlock = nullptr;
  std::size_t objectBlockSize = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Misc
