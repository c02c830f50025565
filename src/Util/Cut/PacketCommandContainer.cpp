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
  std::lock_guard<std::mutex> names(namesLock_);
  names_.insert(name);
  return true;
}

bool PacketCommandContainer::Contains(const PacketCommandReader& reader) const {
  std::lock_guard<std::mutex> guard(namesLock_);
  return names_.find(reader.GetCommandName()) != names_.end();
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
  {
    std::lock_guard<std::mutex> names(namesLock_);
    names_.erase(found->first);
  }
  commands_.erase(found);
}

std::size_t PacketCommandContainer::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return commands_.size();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
