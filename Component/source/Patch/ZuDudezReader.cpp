#include "Component/source/Patch/ZuDudezReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Component/source/Patch/PatchErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Patch {

using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

namespace {

constexpr int kListenerFailed = -1;
constexpr int kReadOn = 0;
constexpr int kSkip = 1;

int ReaderDefaultHeader(const Utf8String&, const FileHeaderV2&, void*) {
  return kReadOn;
}
int ReaderDefaultOption(bool, void*) {
  return kReadOn;
}
int ReaderDefaultOptionsDone(void*) {
  return kReadOn;
}
int ReaderDefaultFreeSpace(const ApplyFreeSpace&, void*) {
  return kReadOn;
}
int ReaderDefaultEntryBegin(const Utf8String&, unsigned int, void*) {
  return kSkip;
}
int ReaderDefaultBlockHeader(const DeltaDataHeaderV2&, void*) {
  return kSkip;
}
int ReaderDefaultBlockData(const unsigned char*, unsigned int, unsigned int, void*) {
  return kSkip;
}
int ReaderDefaultPath(const Utf8String&, void*) {
  return kReadOn;
}

bool SameTag(const char (&tag)[4], const char (&expected)[4]) {
  return std::memcmp(tag, expected, sizeof(tag)) == 0;
}

// A listener's -1 fails the read; the reader's code goes on the stack only
// when the listener left none of its own.
bool ReaderListenerFailed(ErrorStack::Code code) {
  if (ErrorStack::IsEmpty()) ErrorStack::Push(code);
  return false;
}

bool ReaderShortPayload() {
  ErrorStack::Set(PatchError::kShortRead);
  ErrorStack::Push(PatchError::kPayloadShort);
  return false;
}

}  // namespace

ZuDudezReader::ZuDudezReader()
    : OnFileHeader(ReaderDefaultHeader),
      OnOption1(ReaderDefaultOption),
      OnOption2(ReaderDefaultOption),
      OnOptionsDone(ReaderDefaultOptionsDone),
      OnFreeSpace(ReaderDefaultFreeSpace),
      OnEntryBegin(ReaderDefaultEntryBegin),
      OnBlockHeader(ReaderDefaultBlockHeader),
      OnBlockData(ReaderDefaultBlockData),
      OnEntryEnd(ReaderDefaultPath),
      OnAddDirectory(ReaderDefaultPath),
      OnDeleteDirectory(ReaderDefaultPath) {}

ZuDudezReader::~ZuDudezReader() = default;

bool ZuDudezReader::Read(const Utf8String& path, void* user) {
  path_ = path;
  user_ = user;
  std::memset(&header_, 0, sizeof(header_));
  bool result = false;
  try {
    result = ReadAll();
  } catch (const ErrorStack::Code&) {
    // The thrower left its codes on the stack.
    result = false;
  } catch (const std::exception&) {
    ErrorStack::Set(PatchError::kShortRead);
    result = false;
  } catch (...) {
    ErrorStack::Set(PatchError::kShortRead);
    result = false;
  }
  file_.Close();
  return result;
}

bool ZuDudezReader::ReadAll() {
  if (!file_.Open(path_, "rb")) {
    ErrorStack::Set(PatchError::kOpenFailed);
    return false;
  }
  std::uint8_t signature[kSignatureSize];
  std::uint32_t got = 0;
  if (!file_.Read(signature, kSignatureSize, &got) || got != kSignatureSize) {
    ErrorStack::Set(PatchError::kSignatureShort);
    return false;
  }
  if (std::memcmp(signature, kZuDudezSignature, kSignatureSize) != 0) {
    ErrorStack::Set(PatchError::kSignatureMismatch);
    return false;
  }
  if (!ReadFileHeader()) {
    ErrorStack::Push(PatchError::kFileHeaderInvalid);
    return false;
  }
  if (!ReadFreeSpace()) {
    ErrorStack::Push(PatchError::kFreeSpaceInvalid);
    return false;
  }
  if (!ReadOptions()) {
    ErrorStack::Push(PatchError::kOptionsInvalid);
    return false;
  }
  for (;;) {
    std::uint32_t size = 0;
    char tag[4];
    if (!ReadChunkHeader(size, tag)) {
      if (ErrorStack::GetLast() == PatchError::kEndOfFile) {
        ErrorStack::Clear();
        return true;
      }
      ErrorStack::Push(PatchError::kChunkHeaderFailed);
      return false;
    }
    if (SameTag(tag, kTagEntry)) {
      if (!ReadEntry(size)) {
        ErrorStack::Push(PatchError::kEntryInvalid);
        return false;
      }
    } else if (SameTag(tag, kTagAddDirectory) || SameTag(tag, kTagDeleteDirectory)) {
      const bool add = SameTag(tag, kTagAddDirectory);
      if (!ReadDirectory(size, add)) {
        ErrorStack::Push(add ? PatchError::kAddDirectoryInvalid : PatchError::kDeleteDirectoryInvalid);
        return false;
      }
    } else if (!SkipChunk(size)) {
      // A chunk this reader does not know (or one out of its place) is passed
      // over by its size once its CRC holds.
      ErrorStack::Push(PatchError::kUnexpectedTag);
      return false;
    }
  }
}

bool ZuDudezReader::ReadExact(void* buffer, std::uint32_t count) {
  std::uint32_t got = 0;
  return file_.Read(buffer, count, &got) && got == count;
}

bool ZuDudezReader::ReadChunkHeader(std::uint32_t& size, char (&tag)[4]) {
  std::uint8_t bytes[4];
  std::uint32_t got = 0;
  if (!file_.Read(bytes, sizeof(bytes), &got) || got != sizeof(bytes)) {
    if (got == 0) {
      ErrorStack::Set(PatchError::kEndOfFile);
    } else {
      ErrorStack::Set(PatchError::kShortRead);
      ErrorStack::Push(PatchError::kSizeShort);
    }
    return false;
  }
  file_.ResetCrc();
  if (!ReadExact(tag, sizeof(tag))) {
    ErrorStack::Set(PatchError::kShortRead);
    ErrorStack::Push(PatchError::kTagShort);
    return false;
  }
  size = ReadBigEndian32(bytes);
  return true;
}

bool ZuDudezReader::CheckCrc() {
  const std::uint32_t computed = file_.GetCrc();
  std::uint8_t stored[kChunkCrcSize];
  if (!ReadExact(stored, sizeof(stored))) {
    ErrorStack::Set(PatchError::kShortRead);
    ErrorStack::Push(PatchError::kCrcReadFailed);
    return false;
  }
  if (ReadBigEndian32(stored) != computed) {
    ErrorStack::Set(PatchError::kCrcMismatch);
    return false;
  }
  return true;
}

bool ZuDudezReader::PeekTag(char (&tag)[4], bool& atEnd) {
  std::uint8_t bytes[kChunkHeaderSize];
  std::uint32_t got = 0;
  atEnd = false;
  if (!file_.Peek(bytes, sizeof(bytes), &got)) {
    ErrorStack::Set(PatchError::kShortRead);
    return false;
  }
  if (got == 0) {
    ErrorStack::Set(PatchError::kEndOfFile);
    atEnd = true;
    return true;
  }
  if (got < sizeof(bytes)) {
    ErrorStack::Set(PatchError::kShortRead);
    return false;
  }
  std::memcpy(tag, bytes + 4, sizeof(tag));
  return true;
}

bool ZuDudezReader::SkipPayload(std::uint64_t count) {
  std::uint64_t skipped = 0;
  if (!file_.Skip(count, &skipped)) {
    ErrorStack::Set(PatchError::kShortRead);
    ErrorStack::Push(PatchError::kSizeMismatch);
    return false;
  }
  return true;
}

bool ZuDudezReader::ReadFileHeader() {
  std::uint32_t size = 0;
  char tag[4];
  if (!ReadChunkHeader(size, tag)) {
    ErrorStack::Push(PatchError::kChunkHeaderFailed);
    return false;
  }
  if (!SameTag(tag, kTagFileHeader)) {
    ErrorStack::Set(PatchError::kUnexpectedTag);
    return false;
  }
  if (size > kFileHeaderMaxSize) {
    ErrorStack::Set(PatchError::kFileHeaderTooLarge);
    return false;
  }
  std::uint8_t raw[kFileHeaderMaxSize] = {};
  if (!ReadExact(raw, size)) return ReaderShortPayload();
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  std::memcpy(header_.reserved0, raw, sizeof(header_.reserved0));
  header_.version = raw[2];
  header_.reserved1 = raw[3];
  std::memcpy(header_.fileOrderWord, raw + 4, sizeof(header_.fileOrderWord));
  header_.entryCount = ReadBigEndian32(raw + 8);
  header_.reserved2 = ReadBigEndian32(raw + 12);
  header_.reserved3 = ReadBigEndian32(raw + 16);
  if (header_.version != kFormatVersion1 && header_.version != kFormatVersion2) {
    ErrorStack::Set(PatchError::kUnsupportedVersion);
    return false;
  }
  ErrorStack::Clear();
  if (OnFileHeader.Invoke(path_, header_, user_) == kListenerFailed)
    return ReaderListenerFailed(PatchError::kFileHeaderListener);
  return true;
}

bool ZuDudezReader::ReadFreeSpace() {
  char tag[4];
  bool atEnd = false;
  if (!PeekTag(tag, atEnd)) {
    ErrorStack::Push(PatchError::kPeekFailed);
    return false;
  }
  if (atEnd || !SameTag(tag, kTagFreeSpace)) return true;
  std::uint32_t size = 0;
  if (!ReadChunkHeader(size, tag)) {
    ErrorStack::Push(PatchError::kChunkHeaderFailed);
    return false;
  }
  // Both figures and the tail are read; a chunk too small to hold them is
  // refused rather than read into the next one.
  if (size < kFreeSpaceSize) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  std::uint8_t raw[kFreeSpaceSize];
  if (!ReadExact(raw, 16)) return ReaderShortPayload();
  if (!ReadExact(raw + 16, 4)) return ReaderShortPayload();
  if (size > kFreeSpaceSize && !SkipPayload(size - kFreeSpaceSize)) return false;
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  ApplyFreeSpace space{};
  space.first = ReadBigEndian64(raw);
  space.second = ReadBigEndian64(raw + 8);
  std::memcpy(space.reserved, raw + 16, sizeof(space.reserved));
  ErrorStack::Clear();
  if (OnFreeSpace.Invoke(space, user_) == kListenerFailed)
    return ReaderListenerFailed(PatchError::kFreeSpaceListener);
  return true;
}

bool ZuDudezReader::ReadOptions() {
  for (;;) {
    char tag[4];
    bool atEnd = false;
    if (!PeekTag(tag, atEnd)) {
      ErrorStack::Push(PatchError::kPeekFailed);
      return false;
    }
    if (atEnd || !SameTag(tag, kTagOption)) break;
    std::uint32_t size = 0;
    if (!ReadChunkHeader(size, tag)) {
      ErrorStack::Push(PatchError::kChunkHeaderFailed);
      return false;
    }
    if (!ReadOption(size)) return false;
  }
  ErrorStack::Clear();
  if (OnOptionsDone.Invoke(user_) == kListenerFailed)
    return ReaderListenerFailed(PatchError::kOptionsDoneListener);
  return true;
}

bool ZuDudezReader::ReadOption(std::uint32_t size) {
  constexpr std::uint32_t kKindAndWord = 8;
  if (size < kKindAndWord) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  std::uint8_t raw[kOptionSize];
  if (!ReadExact(raw, kKindAndWord)) return ReaderShortPayload();
  const std::uint32_t kind = ReadBigEndian32(raw);
  const bool known = kind == kOptionIgnoreMissing || kind == kOptionIgnoreOldMismatch;
  if (!known) {
    // A kind this reader does not know: its value and CRC are passed over so
    // that the next chunk starts where it should.
    if (!SkipPayload(size - kKindAndWord)) return false;
    if (!CheckCrc()) {
      ErrorStack::Push(PatchError::kCrcCheckFailed);
      return false;
    }
    return true;
  }
  if (size < kOptionSize) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  if (!ReadExact(raw + kKindAndWord, 4)) return ReaderShortPayload();
  if (size > kOptionSize && !SkipPayload(size - kOptionSize)) return false;
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  const bool value = ReadBigEndian32(raw + kKindAndWord) != 0;
  ErrorStack::Clear();
  if (kind == kOptionIgnoreMissing) {
    if (OnOption1.Invoke(value, user_) == kListenerFailed)
      return ReaderListenerFailed(PatchError::kOption1Listener);
  } else if (OnOption2.Invoke(value, user_) == kListenerFailed) {
    return ReaderListenerFailed(PatchError::kOption2Listener);
  }
  return true;
}

bool ZuDudezReader::ReadPath(std::uint32_t size, Utf8String& path, std::uint32_t& length) {
  path.Clear();
  if (size < 4) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  std::uint8_t raw[4];
  if (!ReadExact(raw, sizeof(raw))) return ReaderShortPayload();
  length = ReadBigEndian32(raw);
  if (length > kMaxPathLength) {
    ErrorStack::Set(PatchError::kPathTooLong);
    ErrorStack::Push(PatchError::kPayloadShort);
    return false;
  }
  if (std::uint64_t{size} < 4 + std::uint64_t{length}) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  std::uint32_t left = length;
  while (left > 0) {
    const std::uint32_t take = std::min(left, kPieceSize);
    if (!ReadExact(piece_, take)) return ReaderShortPayload();
    path.AppendBytes(piece_, take);
    left -= take;
  }
  return true;
}

bool ZuDudezReader::ReadEntry(std::uint32_t size) {
  std::uint32_t length = 0;
  if (!ReadPath(size, entryPath_, length)) return false;
  if (std::uint64_t{size} - 4 - length < 4) {
    ErrorStack::Set(PatchError::kPathTooLong);
    return false;
  }
  std::uint8_t raw[4];
  if (!ReadExact(raw, sizeof(raw))) return ReaderShortPayload();
  const std::uint32_t blocks = ReadBigEndian32(raw);
  std::uint64_t left = std::uint64_t{size} - length - 8;
  ErrorStack::Clear();
  const int answer = OnEntryBegin.Invoke(entryPath_, blocks, user_);
  if (answer == kSkip) {
    if (!SkipPayload(left)) return false;
  } else if (answer != kReadOn) {
    return ReaderListenerFailed(PatchError::kEntryBeginListener);
  } else {
    if (!ReadBlocks(blocks, left)) return false;
    if (left != 0) {
      ErrorStack::Set(PatchError::kSizeMismatch);
      return false;
    }
  }
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  ErrorStack::Clear();
  if (OnEntryEnd.Invoke(entryPath_, user_) == kListenerFailed)
    return ReaderListenerFailed(PatchError::kEntryEndListener);
  return true;
}

bool ZuDudezReader::ReadBlocks(std::uint32_t count, std::uint64_t& left) {
  const std::uint32_t headerSize = BlockHeaderSize(header_.version);
  std::uint8_t raw[kBlockHeaderSizeV2];
  for (std::uint32_t block = 0; block < count; ++block) {
    if (left < headerSize) {
      ErrorStack::Set(PatchError::kSizeMismatch);
      return false;
    }
    if (!ReadExact(raw, headerSize)) return ReaderShortPayload();
    left -= headerSize;
    DeltaDataHeaderV2 blockHeader;
    DecodeBlockHeader(raw, headerSize, blockHeader);
    if (blockHeader.dataSize > left) {
      ErrorStack::Set(PatchError::kSizeMismatch);
      return false;
    }
    ErrorStack::Clear();
    const int answer = OnBlockHeader.Invoke(blockHeader, user_);
    if (answer == kSkip) {
      if (!SkipPayload(blockHeader.dataSize)) return false;
    } else if (answer == kReadOn) {
      if (!ReadBlockData(blockHeader.dataSize)) return false;
    } else {
      return ReaderListenerFailed(PatchError::kBlockHeaderListener);
    }
    left -= blockHeader.dataSize;
  }
  return true;
}

bool ZuDudezReader::ReadBlockData(std::uint32_t size) {
  std::uint32_t left = size;
  while (left > 0) {
    const std::uint32_t take = std::min(left, kPieceSize);
    // The piece is handed out from the file's buffer, without a copy.
    const std::uint8_t* piece = nullptr;
    std::uint32_t got = 0;
    if (!file_.ReadView(take, &piece, &got) || got != take) return ReaderShortPayload();
    left -= take;
    ErrorStack::Clear();
    const int answer = OnBlockData.Invoke(piece, take, left, user_);
    if (answer == kSkip) return SkipPayload(left);
    if (answer != kReadOn) return ReaderListenerFailed(PatchError::kBlockDataListener);
  }
  return true;
}

bool ZuDudezReader::ReadDirectory(std::uint32_t size, bool add) {
  std::uint32_t length = 0;
  if (!ReadPath(size, entryPath_, length)) return false;
  if (std::uint64_t{size} - 4 - length != kDirectoryTailSize) {
    ErrorStack::Set(PatchError::kSizeMismatch);
    return false;
  }
  std::uint8_t tail[kDirectoryTailSize];
  if (!ReadExact(tail, sizeof(tail))) return ReaderShortPayload();
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  ErrorStack::Clear();
  if (add) {
    if (OnAddDirectory.Invoke(entryPath_, user_) == kListenerFailed)
      return ReaderListenerFailed(PatchError::kAddDirectoryListener);
  } else if (OnDeleteDirectory.Invoke(entryPath_, user_) == kListenerFailed) {
    return ReaderListenerFailed(PatchError::kDeleteDirectoryListener);
  }
  return true;
}

bool ZuDudezReader::SkipChunk(std::uint32_t size) {
  if (!SkipPayload(size)) return false;
  if (!CheckCrc()) {
    ErrorStack::Push(PatchError::kCrcCheckFailed);
    return false;
  }
  return true;
}

}  // namespace Component::Patch
