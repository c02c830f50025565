#pragma once

#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
  // The commands, taken by the link's update; and the names alone, asked by
  // the transport's thread, under a lock of their own so that a packet
  // arriving does not wait for a command that runs. Registration takes
  // both, the commands' first.
  mutable std::mutex lock_;
  std::unordered_map<std::string_view, IPacketCommand*> commands_;
  mutable std::mutex namesLock_;
  std::unordered_set<std::string_view> names_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
