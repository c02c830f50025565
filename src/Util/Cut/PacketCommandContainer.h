#pragma once

#include <cstring>
#include <map>
#include <mutex>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class IPacketCommand;
class PacketCommandReader;

// The commands by name (compared byte for byte, case-sensitive). A command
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
  struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
  };

  mutable std::mutex lock_;
  std::map<const char*, IPacketCommand*, NameLess> commands_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
