// ZuDudez patch files: every chunk read and checked, with listeners that ask
// for all data. Whatever the bytes, no piece exceeds 2048 bytes, the bytes of
// a block add up to its declared size, and a read that succeeds leaves no
// code behind.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Component/source/Patch/ZuDudezReader.h"
#include "yorb/Misc/ErrorStack.h"

namespace {

struct ReadEverything {
  std::uint64_t blockLeft = 0;
  bool inBlock = false;

  int Entry(const Yorb::Misc::Utf8String&, unsigned int, void*) { return 0; }
  int Block(const Component::Patch::DeltaDataHeaderV2& header, void*) {
    if (inBlock) std::abort();
    blockLeft = header.dataSize;
    inBlock = header.dataSize > 0;
    return 0;
  }
  int Data(const unsigned char*, unsigned int count, unsigned int left, void*) {
    if (count == 0 || count > Component::Patch::ZuDudezReader::kPieceSize || count > blockLeft) std::abort();
    blockLeft -= count;
    if (blockLeft != left) std::abort();
    inBlock = left > 0;
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  if (size > 1u << 20) return 0;
  static const fs::path file =
      fs::temp_directory_path() / ("corvane_fuzz_zududez_" + std::to_string(::getpid()) + ".zdz");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Component::Patch::ZuDudezReader reader;
  ReadEverything listener;
  reader.OnEntryBegin.Set(&listener, &ReadEverything::Entry);
  reader.OnBlockHeader.Set(&listener, &ReadEverything::Block);
  reader.OnBlockData.Set(&listener, &ReadEverything::Data);
  const bool read = reader.Read(Yorb::Misc::Utf8String(file.string()), nullptr);
  if (read && (Yorb::Misc::ErrorStack::HasError() || listener.inBlock)) std::abort();
  if (!read && !Yorb::Misc::ErrorStack::HasError()) std::abort();
  std::error_code ignored;
  fs::remove(file, ignored);
  return 0;
}
