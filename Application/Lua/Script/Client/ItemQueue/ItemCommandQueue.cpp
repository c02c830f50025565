#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"

#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::ItemQueue {

ItemTargetDirectory::Presence EngineItemTargets::Find(Component::Lua::GameEngine::IndividualIndex index,
                                                      ItemTarget*& target) {
  target = nullptr;
  if (auto* control = engine_.FindControl(index); control != nullptr) {
    target = dynamic_cast<ItemTarget*>(control);
    return Presence::kControl;
  }
  return hasElement_ && hasElement_(index) ? Presence::kElementOnly : Presence::kGone;
}

ItemUpdateTransaction& ItemCommandQueue::GetOpenTransaction(IndividualIndex index) {
  auto& slot = open_[index];
  if (!slot) slot = std::make_unique<ItemUpdateTransaction>();
  return *slot;
}

void ItemCommandQueue::StartTransaction(IndividualIndex index, Bytes startRecord) {
  GetOpenTransaction(index).Add(std::make_unique<UpdateStartCommand>(std::move(startRecord)));
}

void ItemCommandQueue::AddPackageUpdateStart(IndividualIndex index, std::uint8_t package,
                                             Bytes packageRecord) {
  GetOpenTransaction(index).AddPackageUpdateStart(
      std::make_unique<ItemPackageUpdateStartCommand>(package, std::move(packageRecord)));
}

bool ItemCommandQueue::AddItemUpdate(IndividualIndex index, BatchVariant variant, Payload payload) {
  std::vector<ItemRecord> batch;
  if (!ReadItemBatch(variant, payload, batch)) return false;
  GetOpenTransaction(index).AddItemUpdate(batch);
  return true;
}

bool ItemCommandQueue::AddItemLinkUpdate(IndividualIndex index, BatchVariant variant, Payload payload) {
  std::vector<LinkRecord> batch;
  if (!ReadLinkBatch(variant, payload, batch)) return false;
  GetOpenTransaction(index).AddItemLinkUpdate(batch);
  return true;
}

bool ItemCommandQueue::AddItemClear(IndividualIndex index, BatchVariant variant, Payload payload) {
  std::vector<ClearRecord> batch;
  if (!ReadClearBatch(variant, payload, batch)) return false;
  GetOpenTransaction(index).AddItemClear(batch);
  return true;
}

void ItemCommandQueue::EndTransaction(IndividualIndex index) {
  GetOpenTransaction(index).End();
  auto node = open_.extract(index);
  std::unique_ptr<ItemUpdateTransaction> transaction = std::move(node.mapped());
  IndividualIndex target = index;
  // Another actor's trading package is what the player sees as the partner
  // package, so that update goes to the player.
  const IndividualIndex player =
      playerIndex_ ? playerIndex_() : Component::Lua::GameEngine::kInvalidIndividualIndex;
  if (index != player && transaction->HasPackageRedirect() && transaction->RedirectTradingPackage()) {
    target = player;
  }
  finished_[target].push_back(std::move(transaction));
}

void ItemCommandQueue::AddWorkTransaction(IndividualIndex index, Bytes startRecord, Bytes workData) {
  auto transaction = std::make_unique<ItemUpdateTransaction>();
  transaction->Add(std::make_unique<UpdateStartCommand>(std::move(startRecord)));
  transaction->Add(std::make_unique<UpdateWorkCommand>(std::move(workData)));
  transaction->End();
  finished_[index].push_back(std::move(transaction));
}

void ItemCommandQueue::Update(ItemTargetDirectory& targets) {
  for (auto it = finished_.begin(); it != finished_.end();) {
    ItemTarget* target = nullptr;
    const ItemTargetDirectory::Presence presence = targets.Find(it->first, target);
    if (presence == ItemTargetDirectory::Presence::kGone) {
      it = finished_.erase(it);
      continue;
    }
    auto& queue = it->second;
    // One transaction per actor per frame; the head blocks the later ones.
    if (target != nullptr && !queue.empty() && queue.front()->CanApply(*target)) {
      queue.front()->Apply(*target);
      queue.pop_front();
    }
    it = queue.empty() ? finished_.erase(it) : std::next(it);
  }
}

std::size_t ItemCommandQueue::CountFinished(IndividualIndex index) const {
  const auto it = finished_.find(index);
  return it == finished_.end() ? 0 : it->second.size();
}

}  // namespace Application::Lua::Script::Client::ItemQueue
