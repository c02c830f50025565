#include "src/Util/Cut/PacketCommandContainer.h"

#include "src/Util/Cut/IPacketCommand.h"
#include "src/Util/Cut/PacketCommandReader.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

PacketCommandContainer::~PacketCommandContainer() {
  for (auto& entry : commands_) delete entry.second;
}

bool PacketCommandContainer::Register(const char* name, IPacketCommand* command) {
  if (name == nullptr || command == nullptr) return false;
  std::lock_guard<std::mutex> guard(lock_);
  if (!commands_.emplace(name, command).second) return false;
  PublishNames();
  return true;
}

bool PacketCommandContainer::Contains(const PacketCommandReader& reader) const {
  const NameSet* names = names_.load(std::memory_order_acquire);
  return names != nullptr && names->find(reader.GetCommandName()) != names->end();
}

bool PacketCommandContainer::Execute(PacketCommandReader* reader) {
  if (reader == nullptr) return false;
  std::unique_lock<std::mutex> guard(lock_);
  const auto found = commands_.find(reader->GetCommandName());
  if (found == commands_.end()) {
    guard.unlock();
    delete reader;
    return false;
  }
  found->second->Execute(reader);
  return true;
}

void PacketCommandContainer::Unregister(const char* name) {
  if (name == nullptr) return;
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = commands_.find(name);
  if (found == commands_.end()) return;
  delete found->second;
  commands_.erase(found);
  PublishNames();
}

void PacketCommandContainer::PublishNames() {
  auto names = std::make_unique<NameSet>();
  for (const auto& entry : commands_) names->insert(entry.first);
  names_.store(names.get(), std::memory_order_release);
  nameSets_.push_back(std::move(names));
}

std::size_t PacketCommandContainer::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return commands_.size();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
