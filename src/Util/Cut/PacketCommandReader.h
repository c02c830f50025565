#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "src/Util/Cut/LinkObject.h"
#include "src/Util/Cut/ValueArray.h"
#include "src/Util/ToolBlock.h"
#include "src/Util/ToolPlacement.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// Takes one received packet apart: bytes 0 to 3 are a header it does not
// look at, byte 4 starts the command-name field, the payload follows.
// Values are little-endian and unaligned. Reading past the end never fails:
// every missing byte reads as 0 and the position stays at the end.
class PacketCommandReader {
 public:
  static constexpr std::size_t kNameOffset = 4;
  // Packets up to this size are copied into the reader itself: most
  // commands are a few dozen bytes, and one allocation less per packet
  // matters at the tool's packet rates (a larger reader costs more than
  // the allocation it saves).
  static constexpr std::size_t kInlineSize = 48;

  // Keeps its own copy of the bytes.
  PacketCommandReader(const void* bytes, std::size_t count);
  // Reads the bytes where they lie, in a transport's block it holds a
  // reference to (the block must hold them), uncopied.
  PacketCommandReader(ToolBlockRef block, const std::uint8_t* bytes, std::size_t count);
  PacketCommandReader(const PacketCommandReader& other);
  PacketCommandReader& operator=(const PacketCommandReader&) = delete;
  ~PacketCommandReader() = default;

  // One reader per packet, made on the transport's thread and deleted on
  // the link's: they come from the C++ heap (per-thread caches), not from
  // an engine space whose lock both threads would then share per packet.
  // Null when the memory cannot be had.
  static void* operator new(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
  static void operator delete(void* block) noexcept { ::operator delete(block); }

  // The command name; empty when the packet is too short to carry one.
  const char* GetCommandName() const { return name_; }
  std::size_t GetSize() const { return size_; }
  std::size_t GetPosition() const { return position_; }
  bool IsValid() const { return copyValid_; }

  std::uint8_t ReadByte();
  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::uint64_t ReadUInt64();
  float ReadFloat();
  double ReadDouble();
  // A string field: its text up to the first zero byte.
  void ReadString(std::string& out);
  // A byte array (16-bit length counting itself): replaces what `out` held
  // with an array of n bytes whose first n - 2 are the data; a length below
  // 2 leaves none. `dataSize` (when given) receives n - 2, or 0.
  void ReadBytes(ValueArray<char>*& out, std::size_t* dataSize = nullptr);
  // The same field without a copy: `data` points at the bytes present in
  // the packet (valid while the reader lives) and `size` counts them, which
  // is less than the field claims when the packet ends early.
  // A byte array that begins where the packet's bytes end is read from the
  // placed rest (below), when there is one.
  void ReadBytesInPlace(const char*& data, std::size_t& size);

  // The rest of a packet the transport received straight into its place:
  // `length` bytes at `placed`, after the bytes the reader holds, kept by
  // its placement run (the reader holds a reference).
  void SetPlacedRest(ToolPlacementRef run, const std::uint8_t* placed, std::size_t length);
  const std::uint8_t* GetPlacedRest() const { return placed_; }
  std::size_t GetPlacedLength() const { return placedLength_; }

  // Packets of one placement run gathered into one reader, so a run of
  // chunk packets takes one queue entry and one command call: each packet
  // after the first has the same bytes as the reader's but for a 16-bit
  // little-endian counter at `counterAt` that counts up by one a packet,
  // and its rest follows the previous one's in the same run. Appends the
  // packet when it follows so (answers false, nothing changed, otherwise).
  bool AppendPlaced(const std::uint8_t* bytes, std::size_t count, ToolPlacementRun* run,
                    const std::uint8_t* placed, std::size_t length, std::size_t counterAt);
  // The packets this reader stands for (1 unless gathered); packet k's rest
  // lies at GetPlacedRest() + k * GetPlacedLength().
  std::size_t GetPlacedCount() const { return placedCount_; }

 private:
  void Read(void* out, std::size_t count);
  void LocateName();
  // Copies the bytes inline or into the array; false when the memory cannot be had.
  bool Keep(const void* bytes, std::size_t count);

  const char* first_ = nullptr;
  const char* name_ = "";
  ValueArray<char> copy_;
  ToolBlockRef block_;
  ToolPlacementRef run_;
  const std::uint8_t* placed_ = nullptr;
  std::size_t placedLength_ = 0;
  std::size_t placedCount_ = 1;
  std::size_t counterAt_ = 0;
  alignas(8) char inline_[kInlineSize];
  std::size_t size_ = 0;
  std::size_t position_ = kNameOffset;
  bool copyValid_ = true;
  std::string nameStorage_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
