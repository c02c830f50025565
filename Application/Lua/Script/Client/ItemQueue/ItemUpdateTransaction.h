#pragma once

#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Client/ItemQueue/ItemCommands.h"

namespace Application::Lua::Script::Client::ItemQueue {

// What the queue needs of a character that takes item commands: the
// character control with its item manager.
class ItemTarget {
 public:
  virtual ~ItemTarget() = default;
  virtual bool IsItemTargetActive() const = 0;
  // Not busy and without pending commands.
  virtual bool IsItemManagerIdle() const = 0;
  // Puts the character on the engine's per-frame list and hands the
  // commands to its item manager, which replaces any previous list and
  // becomes busy.
  virtual void TakeItemCommands(ItemCommandList commands) = 0;
};

// The commands of one update transaction, in arrival order.
class ItemUpdateTransaction {
 public:
  static constexpr std::size_t kInitialRoom = 16;

  ItemUpdateTransaction() { commands_.reserve(kInitialRoom); }

  void Add(std::unique_ptr<ItemCommandBase> command);
  void AddPackageUpdateStart(std::unique_ptr<ItemPackageUpdateStartCommand> command);
  // Merged into the last command when it is one of the same kind with room.
  void AddItemUpdate(const std::vector<ItemRecord>& batch);
  void AddItemLinkUpdate(const std::vector<LinkRecord>& batch);
  void AddItemClear(const std::vector<ClearRecord>& batch);
  void End();

  bool IsEnded() const { return ended_; }
  bool HasPackageRedirect() const { return packageRedirect_; }
  // Package 253 becomes 252 in the first package start that carries it;
  // whether one did.
  bool RedirectTradingPackage();

  bool CanApply(const ItemTarget& target) const;
  // The commands move to the target; the transaction is empty afterwards.
  void Apply(ItemTarget& target);

  const ItemCommandList& GetCommands() const { return commands_; }

 private:
  template <class Command, class Record>
  void AddBatch(const std::vector<Record>& batch);

  ItemCommandList commands_;
  bool ended_ = false;
  bool packageRedirect_ = false;
  bool applied_ = false;
};

}  // namespace Application::Lua::Script::Client::ItemQueue
