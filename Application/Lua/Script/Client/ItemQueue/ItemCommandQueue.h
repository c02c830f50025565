#pragma once

// Assembles the server's item messages per actor into item batches, files
// the closed ones per actor and hands them, one per actor per frame and in
// the order they closed, to the actor's item manager.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/Item/ItemCommands.h"
#include "Application/Lua/Script/Client/ItemQueue/ItemTarget.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::ItemQueue {

// Where the queue finds an actor's character: its control (null `target`
// when the control takes no items), its element alone, or nothing.
class ItemTargetDirectory {
 public:
  enum class Presence : std::uint8_t { kControl, kElementOnly, kGone };
  virtual ~ItemTargetDirectory() = default;
  virtual Presence Find(Component::Lua::GameEngine::IndividualIndex index, ItemTarget*& target) = 0;
};

// The directory over the engine's controls, the client's per-actor item
// targets and the element container's elements.
class EngineItemTargets : public ItemTargetDirectory {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using HasElement = std::function<bool(IndividualIndex)>;
  using TargetOf = std::function<ItemTarget*(IndividualIndex)>;
  EngineItemTargets(Component::Lua::GameEngine::LuaGameEngine engine, TargetOf targetOf,
                    HasElement hasElement)
      : engine_(engine), targetOf_(std::move(targetOf)), hasElement_(std::move(hasElement)) {}
  Presence Find(IndividualIndex index, ItemTarget*& target) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  TargetOf targetOf_;
  HasElement hasElement_;
};

class ItemCommandQueue {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using PlayerIndex = std::function<IndividualIndex()>;
  using Result = Item::ItemBatchAssembler::Result;

  explicit ItemCommandQueue(PlayerIndex playerIndex) : playerIndex_(std::move(playerIndex)) {}
  ItemCommandQueue(const ItemCommandQueue&) = delete;
  ItemCommandQueue& operator=(const ItemCommandQueue&) = delete;

  // One item message of the actor (kinds in `Item::ItemMessage`). A refused
  // message changes nothing; a closing one files the actor's batch.
  Result Receive(IndividualIndex index, std::uint16_t kind, Item::Bytes payload);

  // The same transaction parts already decoded, as the element side's item
  // handlers hand them: the actor's open transaction takes each (made by
  // the first part that comes); the end files it; a work transaction is
  // filed whole at once, the open one left alone.
  void StartTransaction(IndividualIndex index, std::uint8_t mode);
  void AddPackageUpdateStart(IndividualIndex index, const Item::PackageRecord& record);
  void AddItemUpdate(IndividualIndex index, std::vector<Item::ItemRecord> records);
  void AddItemLinkUpdate(IndividualIndex index, std::vector<Item::ItemLinkRecord> records);
  void AddItemClear(IndividualIndex index, std::vector<std::uint16_t> slots);
  void EndTransaction(IndividualIndex index);
  void AddWorkTransaction(IndividualIndex index, Item::ItemWorkRecord work,
                          std::uint8_t mode = Item::kWorkOnlyMode);

  void Update(ItemTargetDirectory& targets);
  // The actor's open batch and filed batches go.
  void RemoveActor(IndividualIndex index);

  std::size_t CountFinished(IndividualIndex index) const;
  bool HasOpenBatch(IndividualIndex index) const;

 private:
  void File(IndividualIndex index, std::unique_ptr<Item::ItemCommandBatch> batch);
  // Files what the actor's assembler closed; an assembler with no open
  // transaction goes.
  void Collect(IndividualIndex index, Item::ItemBatchAssembler& assembler);
  template <class Part>
  void Add(IndividualIndex index, Part&& part) {
    Item::ItemBatchAssembler& assembler = assemblers_[index];
    part(assembler);
    Collect(index, assembler);
  }

  PlayerIndex playerIndex_;
  std::map<IndividualIndex, Item::ItemBatchAssembler> assemblers_;
  std::map<IndividualIndex, std::deque<std::unique_ptr<Item::ItemCommandBatch>>> finished_;
};

}  // namespace Application::Lua::Script::Client::ItemQueue
