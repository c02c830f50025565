#include "Component/source/Install/InstallUnpacker.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "Component/source/Install/InstallEntryName.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Data/ChunkRead.h"

namespace Component::Install {

namespace {
constexpr char kNameTag[] = "PCPT";
constexpr char kDataTag[] = "PCFL";
constexpr std::size_t kTagLength = 4;
// Deflate expands a byte to at most 1032 (a 258-byte match in two bits):
// a piece cannot inflate to more than this many times its stream.
constexpr std::uint64_t kMaxInflateRatio = 1032;
}  // namespace

bool InflatePiece(const std::uint8_t* data, std::uint64_t size, std::uint32_t limit,
                  std::vector<std::uint8_t>& out) {
  out.clear();
  if (size == 0) return true;  // an empty file's piece carries no stream
  if (size > 0xFFFFFFFFu) return false;
  // One byte of room beyond the limit tells an oversized piece from a full
  // one; a stream that cannot reach the limit gets only what it can fill.
  const std::uint64_t room = std::min<std::uint64_t>(limit, size * kMaxInflateRatio);
  out.resize(static_cast<std::size_t>(room) + 1);
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = out.size() - stream.avail_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END || produced > limit) {
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

InstallUnpacker::InstallUnpacker(InstallReader& reader, InstallWriter& writer)
    : Thread(true, "InstallUnpacker"), reader_(reader), writer_(writer) {}

InstallUnpacker::~InstallUnpacker() {
  SetStop();
  Stop();
}

std::int32_t InstallUnpacker::Execute() {
  if (reader_.GetReaderState() == InstallReader::kAllConsumed || stop_.load() != 0) return 1;
  InstallReader::BlockSlot* slot = reader_.TakeFilledBlock();
  if (!slot) return 0;
  UnpackBlock(slot->buffer.data(), slot->byteCount);
  reader_.ReleaseBlock(slot);
  return 0;
}

void InstallUnpacker::UnpackBlock(const std::uint8_t* block, std::uint32_t size) {
  Yorb::Data::ChunkRead<unsigned int, unsigned int> chunks(block, size);
  chunks.SetBigEndian(reader_.IsSwapped());
  const std::uint32_t pieceSize = reader_.GetPieceSize();
  while (stop_.load() == 0 && chunks.IsValid()) {
    const bool isName = std::memcmp(chunks.GetTag(), kNameTag, kTagLength) == 0;
    const std::uint8_t* nameData = chunks.GetChunkData();
    const std::uint64_t nameSize = chunks.GetChunkSize();
    if (!isName || !chunks.NextChunk() || std::memcmp(chunks.GetTag(), kDataTag, kTagLength) != 0) {
      // Not the shape the encoder writes: the rest of the block is lost.
      errors_.fetch_add(1);
      return;
    }
    const void* nul = std::memchr(nameData, 0, nameSize);
    const std::size_t nameLength = nul ? static_cast<const std::uint8_t*>(nul) - nameData : nameSize;
    Yorb::Misc::Utf8String name;
    name.AssignBytes(nameData, static_cast<std::uint32_t>(nameLength));
    std::uint32_t piece = 0;
    if (SplitPieceName(name, target_, piece) && IsSafeTargetPath(target_) &&
        InflatePiece(chunks.GetChunkData(), chunks.GetChunkSize(), pieceSize, data_)) {
      offset_ = static_cast<std::uint64_t>(piece) * pieceSize;
      HandOver();
    } else {
      errors_.fetch_add(1);
    }
    if (!chunks.NextChunk()) return;
  }
}

void InstallUnpacker::HandOver() {
  if (!writer_.Submit(this, stop_)) return;
  // The stop also ends this wait: after a cancel the writer may have ended
  // with the entry still queued.
  while (busy.load() != 0 && stop_.load() == 0) Platform::Sleep(0);
}

}  // namespace Component::Install
