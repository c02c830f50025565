#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/Util/Cut/LinkObject.h"
#include "src/Util/Cut/ValueArray.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// Takes one received packet apart: bytes 0 to 3 are a header it does not
// look at, byte 4 starts the command-name field, the payload follows.
// Values are little-endian and unaligned. Reading past the end never fails:
// every missing byte reads as 0 and the position stays at the end.
class PacketCommandReader : public LinkObject {
 public:
  static constexpr std::size_t kNameOffset = 4;

  // Keeps its own copy of the bytes.
  PacketCommandReader(const void* bytes, std::size_t count);
  PacketCommandReader(const PacketCommandReader& other);
  PacketCommandReader& operator=(const PacketCommandReader&) = delete;
  ~PacketCommandReader() override = default;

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

 private:
  void Read(void* out, std::size_t count);
  void LocateName();

  const char* first_ = nullptr;
  const char* name_ = "";
  ValueArray<char> copy_;
  std::size_t size_ = 0;
  std::size_t position_ = kNameOffset;
  bool copyValid_ = true;
  std::string nameStorage_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
