#pragma once

#include <cstdint>

#include "src/Util/Cut/IPacketCommand.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class ChunkPlacement;
class CutScenePlayerControl;

// "BinaryData": one chunk of a switch resource or of a parameter block.
// Payload: total size (u32), key (u32; bit 30 marks a parameter block whose
// kind is in bits 20 to 29), serial (u16), chunk count (u16), chunk index
// (u16), chunk length (u16), the chunk's bytes (a byte array).
class ReceivedBinaryData : public IPacketCommand {
 public:
  static constexpr const char* kName = "BinaryData";
  static constexpr std::uint32_t kParameterBlockBit = 0x40000000u;
  static constexpr std::uint32_t kKindShift = 20;
  static constexpr std::uint32_t kKindMask = 0x3FF;

  // Neither is owned. With a placement, large transfers being assembled are
  // published to it, so the transport may receive their chunks in place.
  explicit ReceivedBinaryData(CutScenePlayerControl* control, ChunkPlacement* placement = nullptr)
      : control_(control), placement_(placement) {}
  void Execute(PacketCommandReader* reader) override;

 private:
  CutScenePlayerControl* control_;
  ChunkPlacement* placement_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
