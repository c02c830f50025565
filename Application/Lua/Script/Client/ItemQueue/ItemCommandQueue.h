#pragma once

// Collects the server's item packets per actor into update transactions,
// files the finished ones per actor and hands them, one per actor per
// frame and in the order they finished, to the actor's character control.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ItemQueue/ItemRecordBatch.h"
#include "Application/Lua/Script/Client/ItemQueue/ItemUpdateTransaction.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::ItemQueue {

// Where the queue finds an actor's character: its control (null `target`
// when the control is no character), its element alone, or nothing.
class ItemTargetDirectory {
 public:
  enum class Presence : std::uint8_t { kControl, kElementOnly, kGone };
  virtual ~ItemTargetDirectory() = default;
  virtual Presence Find(Component::Lua::GameEngine::IndividualIndex index, ItemTarget*& target) = 0;
};

// The directory over the engine's controls (a character control offers
// `ItemTarget`) and the element container's elements.
class EngineItemTargets : public ItemTargetDirectory {
 public:
  using HasElement = std::function<bool(Component::Lua::GameEngine::IndividualIndex)>;
  EngineItemTargets(Component::Lua::GameEngine::LuaGameEngine engine, HasElement hasElement)
      : engine_(engine), hasElement_(std::move(hasElement)) {}
  Presence Find(Component::Lua::GameEngine::IndividualIndex index, ItemTarget*& target) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  HasElement hasElement_;
};

class ItemCommandQueue {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Bytes = std::vector<std::uint8_t>;
  using Payload = std::span<const std::uint8_t>;
  using PlayerIndex = std::function<IndividualIndex()>;

  explicit ItemCommandQueue(PlayerIndex playerIndex) : playerIndex_(std::move(playerIndex)) {}
  ItemCommandQueue(const ItemCommandQueue&) = delete;
  ItemCommandQueue& operator=(const ItemCommandQueue&) = delete;

  void StartTransaction(IndividualIndex index, Bytes startRecord);
  void AddPackageUpdateStart(IndividualIndex index, std::uint8_t package, Bytes packageRecord);
  // False refuses the packet (see ItemRecordBatch.h); nothing is added then.
  bool AddItemUpdate(IndividualIndex index, BatchVariant variant, Payload payload);
  bool AddItemLinkUpdate(IndividualIndex index, BatchVariant variant, Payload payload);
  bool AddItemClear(IndividualIndex index, BatchVariant variant, Payload payload);
  void EndTransaction(IndividualIndex index);
  // A complete transaction filed at once; the open one is left alone.
  void AddWorkTransaction(IndividualIndex index, Bytes startRecord, Bytes workData);

  void Update(ItemTargetDirectory& targets);
  void RemoveActor(IndividualIndex index) { finished_.erase(index); }

  std::size_t CountFinished(IndividualIndex index) const;
  bool HasOpenTransaction(IndividualIndex index) const { return open_.contains(index); }

 private:
  ItemUpdateTransaction& GetOpenTransaction(IndividualIndex index);

  PlayerIndex playerIndex_;
  std::map<IndividualIndex, std::unique_ptr<ItemUpdateTransaction>> open_;
  std::map<IndividualIndex, std::deque<std::unique_ptr<ItemUpdateTransaction>>> finished_;
};

}  // namespace Application::Lua::Script::Client::ItemQueue
