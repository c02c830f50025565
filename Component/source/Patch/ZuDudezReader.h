#pragma once

#include <cstdint>

#include "Component/source/Patch/ListenerSlot.h"
#include "Component/source/Patch/ZuDudezFile.h"
#include "Component/source/Patch/ZuDudezFormat.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// Reads a ZuDudez file from front to back and checks every chunk's CRC. It
// interprets nothing: each record goes to a listener, whose answer decides
// whether the bulky data is read or skipped. Nothing is held beyond a piece:
// paths and data come in pieces of at most 2048 bytes, skips go 4096 at a
// time, and the CRC follows the bytes as they pass. A chunk whose payload
// size does not match what it holds, or whose pieces would reach past it,
// fails the read before anything past the chunk is taken for its content.
//
// Listener answers: -1 fails the read. Entry begin, block header and block
// data answer 0 to read on and 1 to skip (the entry, the block's data, the
// rest of the block's data); anything else fails as -1 does. The error stack
// is cleared before each call; the reader adds its own code for a failing
// listener only when the listener left none. A listener may also throw an
// error code (ErrorStack::Throw), which ends the read with the stack as the
// listener left it.
class ZuDudezReader {
 public:
  static constexpr std::uint32_t kPieceSize = 2048;

  ZuDudezReader();
  virtual ~ZuDudezReader();
  ZuDudezReader(const ZuDudezReader&) = delete;
  ZuDudezReader& operator=(const ZuDudezReader&) = delete;

  // Reads the whole file; true when it reached the end with every chunk valid
  // and every listener content. On false the error stack tells why.
  bool Read(const Yorb::Misc::Utf8String& path, void* user);

  ListenerSlot<int, const Yorb::Misc::Utf8String&, const FileHeaderV2&, void*> OnFileHeader;
  ListenerSlot<int, bool, void*> OnOption1;
  ListenerSlot<int, bool, void*> OnOption2;
  ListenerSlot<int, void*> OnOptionsDone;
  ListenerSlot<int, const ApplyFreeSpace&, void*> OnFreeSpace;
  ListenerSlot<int, const Yorb::Misc::Utf8String&, unsigned int, void*> OnEntryBegin;
  ListenerSlot<int, const DeltaDataHeaderV2&, void*> OnBlockHeader;
  ListenerSlot<int, const unsigned char*, unsigned int, unsigned int, void*> OnBlockData;
  ListenerSlot<int, const Yorb::Misc::Utf8String&, void*> OnEntryEnd;
  ListenerSlot<int, const Yorb::Misc::Utf8String&, void*> OnAddDirectory;
  ListenerSlot<int, const Yorb::Misc::Utf8String&, void*> OnDeleteDirectory;

  const FileHeaderV2& GetFileHeader() const { return header_; }

 private:
  bool ReadAll();
  bool ReadExact(void* buffer, std::uint32_t count);
  bool ReadChunkHeader(std::uint32_t& size, char (&tag)[4]);
  bool CheckCrc();
  // atEnd: nothing more in the file.
  bool PeekTag(char (&tag)[4], bool& atEnd);
  bool SkipPayload(std::uint64_t count);

  bool ReadFileHeader();
  bool ReadFreeSpace();
  bool ReadOptions();
  bool ReadOption(std::uint32_t size);
  bool ReadPath(std::uint32_t size, Yorb::Misc::Utf8String& path, std::uint32_t& length);
  bool ReadEntry(std::uint32_t size);
  bool ReadBlocks(std::uint32_t count, std::uint64_t& left);
  bool ReadBlockData(std::uint32_t size);
  bool ReadDirectory(std::uint32_t size, bool add);
  bool SkipChunk(std::uint32_t size);

  Yorb::Misc::Utf8String path_;
  void* user_ = nullptr;
  ZuDudezFile file_;
  FileHeaderV2 header_{};
  Yorb::Misc::Utf8String entryPath_;
  std::uint8_t piece_[kPieceSize];
};

}  // namespace Component::Patch
