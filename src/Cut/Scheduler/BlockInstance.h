#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/Condition.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// An edge of the block graph (CONNECTION_DATA) with its conditions.
class Connection : public Common::CutSceneObject {
 public:
  Connection(const std::uint8_t* record, Condition** items, std::uint32_t capacity)
      : record_(record), conditions_(items, capacity) {}
  ~Connection() override = default;

  std::uint8_t GetTarget() const { return record_[0]; }
  std::uint8_t GetConditionCount() const { return record_[1]; }
  std::uint8_t GetMode() const { return record_[2]; }
  const std::uint8_t* GetConditionRecords() const { return record_ + 4; }
  const Condition* GetCondition(std::int64_t index) const { return conditions_.Get(index); }
  bool Holds(const IValueClipLookup& clips) const;
  bool Push(Condition* condition) { return conditions_.Push(condition); }

 private:
  const std::uint8_t* record_;
  PlacedArray<Condition> conditions_;
};

// A node of the block graph: a block and the connections leaving it.
class BlockInstance : public Common::CutSceneObject {
 public:
  // The schedule ends (no connections).
  static constexpr int kNoNext = -1;

  BlockInstance(const std::uint8_t* record, Connection** items, std::uint32_t capacity)
      : record_(record), connections_(items, capacity) {}
  ~BlockInstance() override = default;

  std::uint8_t GetBlockIndex() const { return record_[0]; }
  std::uint8_t GetConnectionCount() const { return record_[1]; }
  const std::uint8_t* GetConnectionRecords() const { return record_ + 16; }
  // Null when the instance has no connections or the index is outside them.
  const Connection* GetConnection(std::int64_t index) const { return connections_.Get(index); }
  // The target of the first connection that holds; 0 when none holds;
  // kNoNext without connections.
  int ChooseNext(const IValueClipLookup& clips) const;
  bool Push(Connection* connection) { return connections_.Push(connection); }

 private:
  const std::uint8_t* record_;
  PlacedArray<Connection> connections_;
};

class BlockInstanceContainer : public Common::CutSceneObject {
 public:
  BlockInstanceContainer(BlockInstance** items, std::uint32_t capacity) : items_(items, capacity) {}
  ~BlockInstanceContainer() override = default;

  std::uint32_t GetCount() const { return items_.GetCount(); }
  BlockInstance* Get(std::int64_t index) const { return items_.Get(index); }
  bool Push(BlockInstance* instance) { return items_.Push(instance); }

 private:
  PlacedArray<BlockInstance> items_;
};

// Walks connection records: a connection is 4 bytes plus its conditions.
class ConnectionDataIterator : public Common::CutSceneMemoryObject {
 public:
  ConnectionDataIterator(const std::uint8_t* first, int count)
      : current_(first), left_(count > 0 ? count : 0) {}
  bool IsValid() const { return left_ > 0; }
  const std::uint8_t* Get() const { return IsValid() ? current_ : nullptr; }
  void Next();

 private:
  const std::uint8_t* current_;
  int left_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
