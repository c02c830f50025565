#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Util/Cut/IPacketCommand.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class ChunkPlacement;
class CutScenePlayerControl;
class SwitchResource;
class SwitchResourceContainer;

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

  // A chunk packet's fields but for its index.
  struct ChunkFields {
    std::uint32_t totalSize = 0;
    std::uint32_t key = 0;
    std::uint16_t serial = 0;
    std::uint16_t chunkCount = 0;
    std::uint16_t chunkLength = 0;
  };

 private:
  // One packet's chunk, its bytes in the packet or (inPlace) where the
  // transport placed them.
  void TakeChunk(SwitchResourceContainer& container, const ChunkFields& fields, std::uint16_t chunkIndex,
                 const std::uint8_t* bytes, bool inPlace);
  // The placed packets of a gathered run (no parameter block), counted as
  // TakeChunk would count them one by one, mostly in one step.
  void TakeRun(SwitchResourceContainer& container, const ChunkFields& fields, std::uint16_t firstIndex,
               std::size_t packets, const std::uint8_t* first, std::size_t stride);
  // After a chunk was taken: publishes or withdraws the transfer, and hands
  // a complete parameter block on.
  void Follow(SwitchResourceContainer& container, SwitchResource& resource, std::uint32_t key);

  CutScenePlayerControl* control_;
  ChunkPlacement* placement_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
