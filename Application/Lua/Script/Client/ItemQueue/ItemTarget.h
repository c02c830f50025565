#pragma once

// What the item command queue needs of an actor that takes item batches:
// whether its character control is active and the item manager the batches
// go to.

#include "Application/Lua/Script/Client/Item/ItemManager.h"

namespace Application::Lua::Script::Client::ItemQueue {

class ItemTarget {
 public:
  virtual ~ItemTarget() = default;
  virtual bool IsItemTargetActive() const = 0;
  // Null while the actor has no item manager.
  virtual Item::ItemManager* GetTargetItemManager() = 0;
  // The manager took a batch and is busy now: the character runs it every
  // frame until it is idle again.
  virtual void OnItemBatchTaken() {}
};

// One actor's character with the item manager it owns.
class ActorItemTarget final : public ItemTarget {
 public:
  ActorItemTarget(const Item::ItemContext& context, Item::IndividualIndex owner) : manager_(context, owner) {}
  bool IsItemTargetActive() const override { return active_; }
  Item::ItemManager* GetTargetItemManager() override { return &manager_; }
  void OnItemBatchTaken() override { running_ = true; }

  void SetActive(bool active) { active_ = active; }
  // Runs the manager while it has work; true once it is idle again.
  bool Update();
  bool IsRunning() const { return running_; }
  Item::ItemManager& GetManager() { return manager_; }

 private:
  Item::ItemManager manager_;
  bool active_ = true;
  bool running_ = false;
};

}  // namespace Application::Lua::Script::Client::ItemQueue
