// Wave records of Ogg Vorbis through the data transfers: decoded in memory
// (with the record's loop), and from a ring the file reader fills in odd
// pieces. Input: a control byte (piece sizes, ring size), then a wave record
// (the 32-byte header, its codec block, the Ogg stream).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"

namespace {

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
constexpr std::uint32_t kMaxFills = 2000;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBufferSize = kChannels * XA2::OggVorbisDataTransfer::kBytesPerChannel;

void InMemory(const std::uint8_t* data, std::uint32_t size, const std::uint8_t* extra,
              const XA2::WaveHeader& header) {
  XA2::OggVorbisDataTransfer transfer(data, static_cast<std::int32_t>(size), kBufferSize, 4, 0, extra,
                                      nullptr);
  if (header.loopEnd != 0)
    transfer.SetLoop(static_cast<std::int32_t>(header.loopStart), static_cast<std::int32_t>(header.loopEnd));
  for (std::uint32_t i = 0; i < kMaxFills && transfer.FillNext() == 0; ++i) {
  }
}

void Ring(const std::uint8_t* data, std::uint32_t size, const std::uint8_t* extra,
          const XA2::WaveHeader& header, std::uint8_t control) {
  const std::uint32_t ringSize = 4096u + 997u * (control & 0x0Fu);
  std::vector<std::uint8_t> ring(ringSize, 0);
  const std::uint32_t first = std::min(size, ringSize);
  std::memcpy(ring.data(), data, first);
  std::uint32_t read = first;
  std::uint32_t at = first % ringSize;
  std::vector<std::uint8_t> reserve(4 * kBufferSize + 64);
  XA2::ReserveRegion pool(reserve.data(), reserve.size());
  XA2::OggVorbisStreamDataTransfer transfer(ring.data(), ringSize, kBufferSize, 4, 0, size, extra, &pool);
  if (header.loopEnd != 0)
    transfer.SetLoop(static_cast<std::int32_t>(header.loopStart), static_cast<std::int32_t>(header.loopEnd));
  static constexpr std::uint32_t kPieces[] = {0, 1, 777, 3001, 2, 509, 4093, 17};
  std::uint32_t piece = control >> 4;
  for (std::uint32_t i = 0; i < kMaxFills; ++i) {
    std::uint32_t n =
        std::min({kPieces[piece++ % std::size(kPieces)], ringSize - transfer.GetAvailable(), size - read});
    const std::uint32_t written = n;
    while (n > 0) {
      const std::uint32_t run = std::min(n, ringSize - at);
      std::memcpy(ring.data() + at, data + read, run);
      read += run;
      at = (at + run) % ringSize;
      n -= run;
    }
    if (written > 0) transfer.OnDataWritten(written);
    if (transfer.FillNext() != 0) break;
    if (read == size && transfer.GetAvailable() == 0 && header.loopEnd == 0 && i > 8) {
      // Everything written and taken: a few more fills drain the decoder.
      for (int k = 0; k < 8 && transfer.FillNext() == 0; ++k) {
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
  if (size < 1 + XA2::WaveHeader::kSize || size > (1u << 20)) return 0;
  const std::uint8_t control = input[0];
  // An exact copy, so a read past the record is a read past the buffer.
  const std::vector<std::uint8_t> record(input + 1, input + size);
  const XA2::WaveHeader header = XA2::WaveHeader::Read(record.data());
  const std::uint64_t extraEnd = XA2::WaveHeader::kSize + std::uint64_t{header.extraSize};
  if (extraEnd > record.size()) return 0;
  const std::uint8_t* extra = header.extraSize >= XA2::OggVorbisDataTransfer::kExtraHeaderSize
                                  ? record.data() + XA2::WaveHeader::kSize
                                  : nullptr;
  const auto dataSize =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(header.dataSize, record.size() - extraEnd));
  const std::vector<std::uint8_t> data(record.begin() + static_cast<std::ptrdiff_t>(extraEnd),
                                       record.begin() + static_cast<std::ptrdiff_t>(extraEnd + dataSize));
  InMemory(data.data(), dataSize, extra, header);
  if (dataSize > 0) Ring(data.data(), dataSize, extra, header, control);
  return 0;
}
