#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterBase.h"

namespace Component::Lua::GameEngine::Work::Memory {

// What became of a control looked up by index.
enum class ActorLookup : std::uint8_t { None, Inactive, Active };

// What actor writers ask of the script engine: the index table's client
// test and holders, and the control lookups.
class SyncActorEngine {
 public:
  virtual ~SyncActorEngine() = default;
  virtual bool IsClient(IndividualIndex index) = 0;
  virtual void Retain(IndividualIndex index) = 0;
  virtual void ReleaseByIndex(IndividualIndex index) = 0;
  virtual ActorLookup FindClientControl(IndividualIndex index) = 0;
  virtual bool IsStaticControlPending(IndividualIndex index) = 0;
  // May start loading the control's class.
  virtual ActorLookup GetStaticControl(IndividualIndex index) = 0;
};

// An actor item: a 4-byte index that becomes ready once the control it
// names exists and is active. The writer holds a reference of a client
// index from Store until the stored value takes it over in Apply.
class SyncWriterActor : public SyncWriterBase {
 public:
  explicit SyncWriterActor(SyncActorEngine* engine) : engine_(engine) {}

  bool IsReady() override;
  IndividualIndex GetHeldIndex() const { return held_; }

 protected:
  bool Store(const std::uint8_t* data, std::uint16_t size,
             const SyncWriterLargeDataCheckerInterface*) override;
  void Apply() override;

 private:
  IndividualIndex ReadIndex(const std::uint8_t* bytes, std::size_t count) const;

  SyncActorEngine* engine_;
  IndividualIndex held_ = kInvalidIndividualIndex;
  std::uint8_t alive_ = 0;
};

// An array of actor items: one element writer per 4 bytes, made on the
// first complete value.
class SyncWriterActorArray : public SyncWriterArray {
 public:
  SyncWriterActorArray(SyncActorEngine* engine, std::uint32_t expectedSize)
      : SyncWriterArray(expectedSize), engine_(engine) {}

  bool IsReady() override;

 protected:
  void Apply() override;

 private:
  static constexpr std::uint32_t kElementBytes = 4;

  SyncActorEngine* engine_;
  std::vector<std::unique_ptr<SyncWriterActor>> elements_;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
