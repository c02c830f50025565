#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class IPacketCommand;
class PacketCommandReader;

// The commands by name (compared byte for byte, case-sensitive; hashed, as
// every packet looks its name up twice). A command
// runs under the container's lock, so it must not register or unregister.
class PacketCommandContainer : public LinkObject {
 public:
  PacketCommandContainer() = default;
  ~PacketCommandContainer() override;
  PacketCommandContainer(const PacketCommandContainer&) = delete;
  PacketCommandContainer& operator=(const PacketCommandContainer&) = delete;

  // `name` must outlive the container (a constant). Takes the command when
  // it answers true; a taken name keeps its first command and answers false
  // (the caller keeps the command).
  bool Register(const char* name, IPacketCommand* command);
  bool Contains(const PacketCommandReader& reader) const;
  // Runs the reader's command, which takes the reader; an unknown name
  // deletes the reader and answers false.
  bool Execute(PacketCommandReader* reader);
  void Unregister(const char* name);
  std::size_t Count() const;

 private:
  using NameSet = std::unordered_set<std::string_view>;

  // The commands, taken by the link's update under the lock. The names
  // alone, asked by the transport's thread, are an immutable set read
  // without a lock: a registration publishes a new set and keeps the old
  // ones until the container goes (registrations are few), so a packet that
  // arrives never waits, neither for a command that runs nor for a lock.
  mutable std::mutex lock_;
  std::unordered_map<std::string_view, IPacketCommand*> commands_;
  std::atomic<const NameSet*> names_{nullptr};
  std::vector<std::unique_ptr<const NameSet>> nameSets_;
  void PublishNames();
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
