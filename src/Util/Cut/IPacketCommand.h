#pragma once

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class PacketCommandReader;

// One command of the tool.
class IPacketCommand : public LinkObject {
 public:
  // Takes the reader (positioned at the first payload byte) and deletes it
  // when done, also when it reads nothing or fails.
  virtual void Execute(PacketCommandReader* reader) = 0;
  ~IPacketCommand() override = default;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
