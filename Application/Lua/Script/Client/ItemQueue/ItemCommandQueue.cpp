#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::ItemQueue {

ItemTargetDirectory::Presence EngineItemTargets::Find(IndividualIndex index, ItemTarget*& target) {
  target = nullptr;
  if (engine_.FindControl(index) != nullptr) {
    if (targetOf_) target = targetOf_(index);
    return Presence::kControl;
  }
  return hasElement_ && hasElement_(index) ? Presence::kElementOnly : Presence::kGone;
}

ItemCommandQueue::Result ItemCommandQueue::Receive(IndividualIndex index, std::uint16_t kind,
                                                   Item::Bytes payload) {
  Item::ItemBatchAssembler& assembler = assemblers_[index];
  const Result result = assembler.Feed(kind, payload);
  Collect(index, assembler);
  return result;
}

void ItemCommandQueue::Collect(IndividualIndex index, Item::ItemBatchAssembler& assembler) {
  while (std::unique_ptr<Item::ItemCommandBatch> batch = assembler.TakeClosed())
    File(index, std::move(batch));
  if (!assembler.HasOpenBatch()) assemblers_.erase(index);
}

void ItemCommandQueue::StartTransaction(IndividualIndex index, std::uint8_t mode) {
  Add(index, [mode](Item::ItemBatchAssembler& a) { a.Start(mode); });
}

void ItemCommandQueue::AddPackageUpdateStart(IndividualIndex index, const Item::PackageRecord& record) {
  Add(index, [&record](Item::ItemBatchAssembler& a) { a.AddPackageStart(record); });
}

void ItemCommandQueue::AddItemUpdate(IndividualIndex index, std::vector<Item::ItemRecord> records) {
  Add(index, [&records](Item::ItemBatchAssembler& a) { a.AddItems(std::move(records)); });
}

void ItemCommandQueue::AddItemLinkUpdate(IndividualIndex index, std::vector<Item::ItemLinkRecord> records) {
  Add(index, [&records](Item::ItemBatchAssembler& a) { a.AddLinks(std::move(records)); });
}

void ItemCommandQueue::AddItemClear(IndividualIndex index, std::vector<std::uint16_t> slots) {
  Add(index, [&slots](Item::ItemBatchAssembler& a) { a.AddClears(std::move(slots)); });
}

void ItemCommandQueue::EndTransaction(IndividualIndex index) {
  Add(index, [](Item::ItemBatchAssembler& a) { a.End(); });
}

void ItemCommandQueue::AddWorkTransaction(IndividualIndex index, Item::ItemWorkRecord work,
                                          std::uint8_t mode) {
  Add(index, [&work, mode](Item::ItemBatchAssembler& a) { a.AddWork(std::move(work), mode); });
}

void ItemCommandQueue::File(IndividualIndex index, std::unique_ptr<Item::ItemCommandBatch> batch) {
  // Another actor's trading package is what the player sees as the partner
  // package, so that batch goes to the player.
  const IndividualIndex player =
      playerIndex_ ? playerIndex_() : Component::Lua::GameEngine::kInvalidIndividualIndex;
  IndividualIndex target = index;
  if (index != player && player != Component::Lua::GameEngine::kInvalidIndividualIndex &&
      batch->RenameOfferToPartner())
    target = player;
  finished_[target].push_back(std::move(batch));
}

void ItemCommandQueue::Update(ItemTargetDirectory& targets) {
  for (auto it = finished_.begin(); it != finished_.end();) {
    ItemTarget* target = nullptr;
    if (targets.Find(it->first, target) == ItemTargetDirectory::Presence::kGone) {
      it = finished_.erase(it);
      continue;
    }
    auto& queue = it->second;
    // One batch per actor per frame; the head blocks the later ones.
    Item::ItemManager* manager = target != nullptr ? target->GetTargetItemManager() : nullptr;
    if (manager != nullptr && !queue.empty() && target->IsItemTargetActive() && manager->IsIdle()) {
      manager->SetPendingCommands(std::move(queue.front()));
      queue.pop_front();
      target->OnItemBatchTaken();
    }
    it = queue.empty() ? finished_.erase(it) : std::next(it);
  }
}

void ItemCommandQueue::RemoveActor(IndividualIndex index) {
  assemblers_.erase(index);
  finished_.erase(index);
}

std::size_t ItemCommandQueue::CountFinished(IndividualIndex index) const {
  const auto it = finished_.find(index);
  return it == finished_.end() ? 0 : it->second.size();
}

bool ItemCommandQueue::HasOpenBatch(IndividualIndex index) const {
  return assemblers_.contains(index);
}

}  // namespace Application::Lua::Script::Client::ItemQueue
