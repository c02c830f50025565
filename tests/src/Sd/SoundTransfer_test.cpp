#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "src/Sd/Driver/XA2/DataTransfer.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "tests/src/Sd/SoundTransferSupport.h"

namespace SdTransferTest = YORB::Ulka::Engine::Sd::SdTransferTest;

namespace YORB::Ulka::Engine::Sd::transfer_test {

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
using SdTransferTest::Bytes;
using SdTransferTest::Pcm;

constexpr unsigned kChannels = 2;
constexpr std::uint32_t kBufferBytes = kChannels * XA2::OggVorbisDataTransfer::kBytesPerChannel;
constexpr std::uint32_t kBufferFrames = kBufferBytes / (kChannels * 2);
// Decoders of the same stream may round a sample differently by one step.
constexpr int kTolerance = 1;

Bytes CodecBlock(std::int32_t crossfade) {
  Bytes block(XA2::OggVorbisDataTransfer::kExtraHeaderSize, 0);
  std::memcpy(block.data() + 8, &crossfade, sizeof crossfade);
  return block;
}

void AppendBuffer(const XA2::IDataTransfer& transfer, std::uint32_t index, Pcm* out) {
  const std::uint8_t* buffer = transfer.GetBuffer(index);
  const std::size_t at = out->size();
  out->resize(at + transfer.GetBufferSize() / 2);
  std::memcpy(out->data() + at, buffer, transfer.GetBufferSize());
}

// Fills until the transfer ends the sound or frames are collected.
Pcm Drain(XA2::IDataTransfer& transfer, std::size_t maxSamples) {
  Pcm out;
  for (int i = 0; i < 100000 && out.size() < maxSamples; ++i) {
    const std::uint32_t index = transfer.GetCurrentIndex();
    if (transfer.FillNext() != 0) break;
    if (transfer.GetCurrentIndex() != index) AppendBuffer(transfer, index, &out);
  }
  return out;
}

int MaxDifference(const Pcm& a, const Pcm& b, std::size_t samples) {
  int worst = 0;
  for (std::size_t i = 0; i < samples; ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  return worst;
}

// What a looping transfer must give: the old data, then at every join the
// new data's first N frames mixed into the old tail (N up to 64, limited by
// the frames already in the buffer and the room left in it).
Pcm ExpectedLoop(const Pcm& old, const Pcm& fresh, bool crossfade, std::size_t samples) {
  Pcm out = old;
  while (out.size() < samples) {
    const std::size_t join = out.size() / kChannels;
    const std::size_t inBuffer = join % kBufferFrames;
    const std::size_t n = crossfade ? std::min<std::size_t>({XA2::OggVorbisPullDecoder::kMaxCrossfadeFrames,
                                                             inBuffer, kBufferFrames - inBuffer})
                                    : 0;
    for (std::size_t i = 0; i < n; ++i) {
      const auto w = static_cast<float>(static_cast<double>(i) / n);
      const float v = 1.0f - w;
      for (unsigned c = 0; c < kChannels; ++c) {
        std::int16_t& tail = out[(join - n + i) * kChannels + c];
        tail = static_cast<std::int16_t>(static_cast<float>(fresh[i * kChannels + c]) * w +
                                         static_cast<float>(tail) * v);
      }
    }
    out.insert(out.end(), fresh.begin() + static_cast<std::ptrdiff_t>(n * kChannels), fresh.end());
  }
  return out;
}

class OggTransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    music_ = new Pcm(SdTransferTest::MakeMusic(kFrames, kChannels));
    plain_ = new AudioCodec::OggVorbisWave(SdTransferTest::Encode(*music_, kChannels));
    looped_ = new AudioCodec::OggVorbisWave(SdTransferTest::Encode(*music_, kChannels, kLoopStart, kLoopEnd));
  }
  static void TearDownTestSuite() {
    delete music_;
    delete plain_;
    delete looped_;
  }

  // The reference of one pass: the old data up to the loop end, and the data
  // a decoder gives from the loop start's page after a reset.
  static Pcm OldPass() {
    const Bytes head(looped_->data.begin(), looped_->data.begin() + looped_->loopEnd);
    return SdTransferTest::ReferenceDecode(head);
  }
  static Pcm FreshPass() {
    Bytes again(looped_->data.begin(), looped_->data.begin() + looped_->headerBytes);
    again.insert(again.end(), looped_->data.begin() + looped_->loopStart,
                 looped_->data.begin() + looped_->loopEnd);
    return SdTransferTest::ReferenceDecode(again);
  }

  static constexpr std::size_t kFrames = 44100 * 2;
  static constexpr std::size_t kLoopStart = 20000;
  static constexpr std::size_t kLoopEnd = 50000;
  static inline Pcm* music_ = nullptr;
  static inline AudioCodec::OggVorbisWave* plain_ = nullptr;
  static inline AudioCodec::OggVorbisWave* looped_ = nullptr;
};

TEST_F(OggTransferTest, InMemoryDecodeMatchesVorbisfile) {
  ASSERT_FALSE(plain_->data.empty());
  const Pcm reference = SdTransferTest::ReferenceDecode(plain_->data);
  ASSERT_EQ(reference.size(), kFrames * kChannels);
  const Bytes block = CodecBlock(0);
  XA2::OggVorbisDataTransfer transfer(plain_->data.data(), static_cast<std::int32_t>(plain_->data.size()),
                                      kBufferBytes, 4, 0, block.data(), nullptr);
  ASSERT_TRUE(transfer.IsValid());
  const Pcm out = Drain(transfer, 1u << 24);
  EXPECT_FALSE(transfer.HasFailed());
  EXPECT_EQ(transfer.GetDecoder().GetChannels(), kChannels);
  // Whole buffers: the last one is padded with silence.
  ASSERT_GE(out.size(), reference.size());
  EXPECT_LT(out.size() - reference.size(), kBufferBytes / 2);
  EXPECT_LE(MaxDifference(out, reference, reference.size()), kTolerance);
  EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(reference.size()), out.end(),
                          [](std::int16_t s) { return s == 0; }));
  // Once ended, a further fill ends again with a silent buffer.
  EXPECT_EQ(transfer.FillNext(), transfer.GetCurrentIndex() + 1);
}

TEST_F(OggTransferTest, LoopJoinsAgainstOnesComputedHere) {
  ASSERT_FALSE(looped_->data.empty());
  ASSERT_GT(looped_->loopStart, looped_->headerBytes - 1);
  ASSERT_GT(looped_->loopEnd, looped_->loopStart);
  const Pcm old = OldPass();
  const Pcm fresh = FreshPass();
  ASSERT_FALSE(old.empty());
  ASSERT_FALSE(fresh.empty());
  struct Case {
    const char* name;
    std::int32_t crossfade;
  };
  // Not positive: the join jumps without a crossfade (it used to stay
  // pending and play silence for good).
  for (const Case& c : {Case{"crossfade", 1}, Case{"long crossfade word", 500}, Case{"no crossfade", 0},
                        Case{"negative crossfade", -3}}) {
    const Bytes block = CodecBlock(c.crossfade);
    XA2::OggVorbisDataTransfer transfer(looped_->data.data(), static_cast<std::int32_t>(looped_->data.size()),
                                        kBufferBytes, 4, 0, block.data(), nullptr);
    transfer.SetLoop(static_cast<std::int32_t>(looped_->loopStart),
                     static_cast<std::int32_t>(looped_->loopEnd));
    const std::size_t samples = old.size() + 3 * fresh.size();
    const Pcm out = Drain(transfer, samples);
    ASSERT_GE(out.size(), samples) << c.name << ": a looping sound never ends";
    const Pcm expected = ExpectedLoop(old, fresh, c.crossfade > 0, samples);
    EXPECT_LE(MaxDifference(out, expected, samples - 2 * kBufferBytes), kTolerance) << c.name;
  }
}

// A file reader writing the stream into a ring in odd pieces, never over
// bytes the transfer has not decoded yet.
struct RingWriter {
  std::vector<std::uint8_t> ring;
  std::vector<std::uint8_t> file;  // what the reader writes, in order
  std::size_t read = 0;
  std::size_t at = 0;

  void Prefill() {
    const std::size_t n = std::min(ring.size(), file.size());
    std::memcpy(ring.data(), file.data(), n);
    read = n;
    at = n % ring.size();
  }
  void Write(XA2::OggVorbisStreamDataTransfer& transfer, std::size_t piece) {
    const std::size_t room = ring.size() - transfer.GetAvailable();
    std::size_t n = std::min({piece, room, file.size() - read});
    const std::size_t total = n;
    while (n > 0) {
      const std::size_t run = std::min(n, ring.size() - at);
      std::memcpy(ring.data() + at, file.data() + read, run);
      read += run;
      at = (at + run) % ring.size();
      n -= run;
    }
    if (total > 0) transfer.OnDataWritten(static_cast<std::uint32_t>(total));
  }
};

Pcm DrainRing(XA2::OggVorbisStreamDataTransfer& transfer, RingWriter& writer, std::size_t maxSamples,
              int* underruns, int* starved, bool oddPieces = true) {
  static constexpr std::size_t kPieces[] = {0, 1, 777, 301, 0, 0, 1093, 17, 2, 509};
  Pcm out;
  for (std::size_t i = 0; i < 200000 && out.size() < maxSamples; ++i) {
    writer.Write(transfer, oddPieces ? kPieces[i % std::size(kPieces)] : writer.ring.size());
    const std::uint32_t index = transfer.GetCurrentIndex();
    if (transfer.FillNext() != 0) break;
    if (transfer.GetCurrentIndex() != index) {
      // A starved fill is padded with silence: only its decoded part counts.
      const std::uint8_t* buffer = transfer.GetBuffer(index);
      const std::size_t at = out.size();
      if (transfer.GetLastFilled() < transfer.GetBufferSize()) {
        ++*starved;
        EXPECT_TRUE(std::all_of(buffer + transfer.GetLastFilled(), buffer + transfer.GetBufferSize(),
                                [](std::uint8_t b) { return b == 0; }));
      }
      out.resize(at + transfer.GetLastFilled() / 2);
      std::memcpy(out.data() + at, buffer, transfer.GetLastFilled());
    } else {
      ++*underruns;
    }
  }
  return out;
}

TEST_F(OggTransferTest, RingFedInOddPiecesMatchesVorbisfile) {
  const Pcm reference = SdTransferTest::ReferenceDecode(plain_->data);
  for (const std::size_t ringSize : {std::size_t{9001}, std::size_t{16384}, std::size_t{4099}}) {
    RingWriter writer;
    writer.ring.assign(ringSize, 0xEE);
    writer.file = plain_->data;
    writer.Prefill();
    const Bytes block = CodecBlock(1);
    std::vector<std::uint8_t> reserve(4 * kBufferBytes + 64);
    XA2::ReserveRegion pool(reserve.data(), reserve.size());
    XA2::OggVorbisStreamDataTransfer transfer(
        writer.ring.data(), static_cast<std::uint32_t>(ringSize), kBufferBytes, 4, 0,
        static_cast<std::uint32_t>(plain_->data.size()), block.data(), &pool);
    ASSERT_TRUE(transfer.IsValid());
    EXPECT_TRUE(transfer.IsPoolAllocated());
    int underruns = 0;
    int starved = 0;
    const Pcm out = DrainRing(transfer, writer, 1u << 24, &underruns, &starved);
    EXPECT_GT(underruns + starved, 0) << ringSize << ": the pieces are small enough to starve the decoder";
    ASSERT_GE(out.size(), reference.size()) << ringSize;
    EXPECT_LE(MaxDifference(out, reference, reference.size()), kTolerance) << ringSize;
    EXPECT_EQ(transfer.GetCompressedPosition(), plain_->data.size());
  }
}

TEST_F(OggTransferTest, StreamedLoopDecodesTheLoopStartWrittenAfterTheLoopEnd) {
  const Pcm old = OldPass();
  const Pcm fresh = FreshPass();
  RingWriter writer;
  writer.ring.assign(7919, 0);
  // The file reader places the loop start's data after the loop end, pass
  // after pass.
  writer.file.assign(looped_->data.begin(), looped_->data.begin() + looped_->loopEnd);
  for (int pass = 0; pass < 4; ++pass) {
    writer.file.insert(writer.file.end(), looped_->data.begin() + looped_->loopStart,
                       looped_->data.begin() + looped_->loopEnd);
  }
  writer.Prefill();
  const Bytes block = CodecBlock(1);
  XA2::OggVorbisStreamDataTransfer transfer(
      writer.ring.data(), static_cast<std::uint32_t>(writer.ring.size()), kBufferBytes, 4, 0,
      static_cast<std::uint32_t>(looped_->data.size()), block.data(), nullptr);
  transfer.SetLoop(static_cast<std::int32_t>(looped_->loopStart),
                   static_cast<std::int32_t>(looped_->loopEnd));
  const std::size_t samples = old.size() + 3 * fresh.size();
  // The reader keeps the ring full, so every fill is whole and the joins
  // fall where the in-memory ones do.
  int underruns = 0;
  int starved = 0;
  const Pcm out = DrainRing(transfer, writer, samples, &underruns, &starved, false);
  EXPECT_EQ(starved, 0);
  ASSERT_GE(out.size(), samples);
  const Pcm expected = ExpectedLoop(old, fresh, true, samples);
  EXPECT_LE(MaxDifference(out, expected, samples - 2 * kBufferBytes), kTolerance);
  // EndLoop: the sound ends at its next pass of the loop end.
  transfer.EndLoop();
  EXPECT_TRUE(transfer.IsLoopStopRequested());
  std::uint32_t r = 0;
  for (int i = 0; i < 10000 && r == 0; ++i) {
    writer.Write(transfer, 4096);
    r = transfer.FillNext();
  }
  EXPECT_NE(r, 0u);
}

TEST_F(OggTransferTest, DamagedHeadersFailTheTransfer) {
  struct Case {
    const char* name;
    std::size_t offset;  // byte damaged inside the header pages
    std::size_t size;    // bytes kept
  };
  const std::size_t headers = plain_->headerBytes;
  for (const Case& c : {Case{"identification packet", 28 + 8, plain_->data.size()},
                        Case{"setup packet", headers - 40, plain_->data.size()},
                        Case{"cut inside the headers", 0, headers / 2}}) {
    Bytes data(plain_->data.begin(), plain_->data.begin() + static_cast<std::ptrdiff_t>(c.size));
    if (c.offset != 0) data[c.offset] ^= 0x5A;
    const Bytes block = CodecBlock(1);
    XA2::OggVorbisDataTransfer transfer(data.data(), static_cast<std::int32_t>(data.size()), kBufferBytes, 4,
                                        0, block.data(), nullptr);
    const Pcm out = Drain(transfer, 1u << 24);
    EXPECT_FALSE(transfer.GetDecoder().IsOpen()) << c.name;
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; })) << c.name;
  }
}

TEST(DataTransferTest, InMemoryFeedingEdgeCases) {
  std::vector<std::uint8_t> data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // A count above 4 is clamped; a buffer index at or past the count is null.
  XA2::AudioDataTransfer transfer(data.data(), 1000, 256, 9, 0, true, nullptr);
  EXPECT_EQ(transfer.GetBufferCount(), 4u);
  EXPECT_NE(transfer.GetBuffer(3), nullptr);
  EXPECT_EQ(transfer.GetBuffer(4), nullptr);
  // Start not below end: nothing changes.
  transfer.SetLoop(500, 500);
  EXPECT_FALSE(transfer.IsLooping());
  EXPECT_EQ(transfer.GetDataSize(), 1000);
  // 1000 bytes in buffers of 256: three full, then 232 padded with zeros.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(transfer.FillNext(), 0u);
  ASSERT_EQ(transfer.FillNext(), 0u);
  const std::uint8_t* last = transfer.GetBuffer(3);
  EXPECT_EQ(std::memcmp(last, data.data() + 768, 232), 0);
  EXPECT_TRUE(std::all_of(last + 232, last + 256, [](std::uint8_t b) { return b == 0; }));
  // The next fill ends the sound with a silent buffer, the index unchanged.
  EXPECT_EQ(transfer.FillNext(), 1u);
  EXPECT_EQ(transfer.GetCurrentIndex(), 0u);
  EXPECT_TRUE(
      std::all_of(transfer.GetBuffer(0), transfer.GetBuffer(0) + 256, [](std::uint8_t b) { return b == 0; }));

  // A loop wraps inside the buffer: the rest comes from the loop start.
  XA2::AudioDataTransfer loop(data.data(), 1000, 256, 4, 0, true, nullptr);
  loop.SetLoop(100, 600);
  loop.SetPosition(500, false);
  ASSERT_EQ(loop.FillNext(), 0u);
  EXPECT_EQ(std::memcmp(loop.GetBuffer(0), data.data() + 500, 100), 0);
  EXPECT_EQ(std::memcmp(loop.GetBuffer(0) + 100, data.data() + 100, 156), 0);
  EXPECT_EQ(loop.GetSubmitSize(), 256u);
  EXPECT_EQ(loop.GetPosition(), 256);
}

TEST(DataTransferTest, RingFeedingUnderrunsEndsAndLaps) {
  std::vector<std::uint8_t> ring(256);
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* name;
    bool ownCopies;
  };
  for (const Case& c : {Case{"copies", true}, Case{"window", false}}) {
    XA2::StreamDataTransfer transfer(ring.data(), 10000, 256, 64, 4, 0, nullptr, c.ownCopies);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPosition(), 0) << c.name << ": wrapped to the ring start";
    // The writer has not refilled the ring start yet: an underrun neither
    // advances nor counts.
    EXPECT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetCurrentIndex(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 256u) << c.name;
    // The writer refills the first 64 bytes (its own wrap): exactly one more
    // buffer may be read, then the reader waits again, in window mode too
    // (there the writer's wrap used to let stale ring data play as new).
    transfer.OnDataWritten(64);
    EXPECT_FALSE(transfer.GetLapFlag()) << c.name;
    ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 320u) << c.name;
    ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 320u) << c.name << ": underrun";
    EXPECT_EQ(transfer.GetCurrentIndex(), 1u) << c.name;
    // A writer a lap ahead: the reader goes on past the write position.
    transfer.OnDataWritten(192);
    transfer.OnDataWritten(64);
    EXPECT_TRUE(transfer.GetLapFlag()) << c.name;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 512u) << c.name;
    EXPECT_FALSE(transfer.GetLapFlag()) << c.name;
    ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 576u) << c.name;
    ASSERT_EQ(transfer.FillNext(), 0u) << c.name;
    EXPECT_EQ(transfer.GetPlayedBytes(), 576u) << c.name << ": underrun";
  }
  // The sound ends in the middle of a buffer: the submit size is cut.
  XA2::StreamDataTransfer shorter(ring.data(), 100, 256, 64, 4, 0, nullptr, false);
  EXPECT_EQ(shorter.FillNext(), 0u);
  EXPECT_EQ(shorter.FillNext(), 3u);
  EXPECT_EQ(shorter.GetSubmitSize(), 36u);
}

// A window placed 32 bytes before the ring's end (a seek, or a loop start)
// is short; the next window starts at the ring's start, no byte skipped.
TEST(DataTransferTest, ShortWindowAtTheRingEndIsFollowedByTheRingStart) {
  std::vector<std::uint8_t> ring(256);
  XA2::StreamDataTransfer base(ring.data(), 10000, 256, 64, 4, 0, nullptr, false);
  XA2::StreamDataTransferADPCM adpcm(ring.data(), 10000, 256, 64, 4, 0, nullptr, false);
  adpcm.SetSegmentSize(128);
  struct Case {
    const char* name;
    XA2::StreamDataTransfer* transfer;
  };
  for (const Case& c : {Case{"base", &base}, Case{"MS-ADPCM", &adpcm}}) {
    c.transfer->SetPosition(224, false);
    c.transfer->OnDataWritten(64);
    ASSERT_EQ(c.transfer->FillNext(), 0u) << c.name;
    EXPECT_EQ(c.transfer->GetBuffer(0), ring.data() + 224) << c.name;
    EXPECT_EQ(c.transfer->GetSubmitSize(), 32u) << c.name;
    ASSERT_EQ(c.transfer->FillNext(), 0u) << c.name;
    EXPECT_EQ(c.transfer->GetBuffer(1), ring.data()) << c.name;
    EXPECT_EQ(c.transfer->GetSubmitSize(), 64u) << c.name;
    EXPECT_EQ(c.transfer->GetPlayedBytes(), 96u) << c.name;
  }
}

TEST(DataTransferTest, AdpcmPositionAndXwmaPacketsAsTheirFormulasSay) {
  std::vector<std::uint8_t> ring(1024);
  // MS-ADPCM windows of 64 bytes, segments of 512: three buffers are queued
  // ahead of the one heard, so below 3 x 64 the position wraps back by two
  // segments.
  XA2::StreamDataTransferADPCM adpcm(ring.data(), 100000, 1024, 64, 4, 0, nullptr, false);
  adpcm.SetSegmentSize(512);
  struct Case {
    int fills;
    std::int32_t position;
  };
  int done = 0;
  for (const Case& c : {Case{1, 64 - 192 + 1024}, Case{2, 128 - 192 + 1024}, Case{3, 0}, Case{5, 128}}) {
    for (; done < c.fills; ++done) ASSERT_EQ(adpcm.FillNext(), 0u);
    EXPECT_EQ(adpcm.GetPosition(), c.position) << c.fills << " fills";
  }
  // An underrun mutes: submit size 0, nothing advances.
  XA2::StreamDataTransferADPCM starved(ring.data(), 100000, 1024, 64, 4, 0, nullptr, false);
  starved.SetSegmentSize(512);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(starved.FillNext(), 0u);
  EXPECT_EQ(starved.FillNext(), 0u);
  EXPECT_EQ(starved.GetSubmitSize(), 0u);
  EXPECT_EQ(starved.GetPlayedBytes(), 1024u);

  // xWMA: packet bytes are the table's differences, the first its first
  // entry; after a stream loop the packet index starts again.
  const std::uint32_t table[] = {3 * 4, 4096, 8192, 16384};
  std::vector<std::uint8_t> block(sizeof table);
  std::memcpy(block.data(), table, sizeof table);
  XA2::XWMAStreamDataTransfer xwma(ring.data(), 100000, 1024, 128, 4, 0, block.data(), nullptr);
  EXPECT_EQ(*xwma.NextPacketInfo(), 4096u);
  EXPECT_EQ(*xwma.NextPacketInfo(), 4096u);
  EXPECT_EQ(*xwma.NextPacketInfo(), 8192u);
  xwma.SetLoop(0, 256);
  ASSERT_EQ(xwma.FillNext(), 0u);
  EXPECT_EQ(xwma.GetPacketIndex(), 3u);
  ASSERT_EQ(xwma.FillNext(), 0u);
  EXPECT_EQ(xwma.GetPacketIndex(), 0u);
  EXPECT_EQ(xwma.GetPlayedBytes(), 0u);
}

// The file reader's completions arrive on another thread while the voice
// fills: the reader never passes the data written, and every byte written is
// read once.
// xWMA packets are windows into the ring: one across the ring's end (a ring
// of no whole number of packets) goes out as nothing instead of a window
// read past the ring, and the packets after it are whole windows again.
TEST(DataTransferTest, XwmaPacketAcrossTheRingEndIsNotSentAsAWindow) {
  std::vector<std::uint8_t> ring(1000);
  std::vector<std::uint8_t> block(4 + 4 * 8, 0);
  const std::uint32_t tableBytes = 4 * 8;
  std::memcpy(block.data(), &tableBytes, 4);
  XA2::XWMAStreamDataTransfer xwma(ring.data(), 100000, 1000, 300, 4, 0, block.data(), nullptr);
  struct Step {
    std::uint32_t offset;
    std::uint32_t size;
  };
  const Step steps[] = {{0, 300}, {300, 300}, {600, 300}, {900, 0}, {200, 300}, {500, 300}};
  for (const Step& step : steps) {
    const std::uint32_t index = xwma.GetCurrentIndex();
    xwma.OnDataWritten(300);
    ASSERT_EQ(xwma.FillNext(), 0u);
    EXPECT_EQ(xwma.GetSubmitSize(), step.size) << step.offset;
    if (step.size != 0) {
      EXPECT_EQ(xwma.GetBuffer(index), ring.data() + step.offset);
      EXPECT_LE(xwma.GetBuffer(index) + step.size, ring.data() + ring.size());
    }
  }
}

TEST(DataTransferTest, WritesBesideFillsNeverLetTheReaderPassTheWriter) {
  constexpr std::uint32_t kRing = 4096;
  constexpr std::uint32_t kPiece = 64;
  constexpr std::uint32_t kTotal = 64 * kRing;
  std::vector<std::uint8_t> ring(kRing, 0);
  XA2::StreamDataTransfer transfer(ring.data(), kTotal, kRing, kPiece, 4, 0, nullptr, false);
  std::atomic<std::uint32_t> produced{kRing};  // the ring starts full
  std::atomic<std::uint32_t> consumed{0};
  std::thread writer([&] {
    while (produced.load() < kTotal) {
      if (produced.load() - consumed.load() <= kRing - kPiece) {
        produced.fetch_add(kPiece);
        transfer.OnDataWritten(kPiece);
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::uint32_t ended = 0;
  bool overtaken = false;
  for (int i = 0; i < 10000000 && ended == 0; ++i) {
    const std::uint32_t index = transfer.GetCurrentIndex();
    ended = transfer.FillNext();
    if (ended == 0 && transfer.GetCurrentIndex() == index) {
      std::this_thread::yield();
      continue;
    }
    if (transfer.GetPlayedBytes() > produced.load()) {
      overtaken = true;
      break;
    }
    consumed.fetch_add(kPiece);
  }
  produced.store(kTotal);  // a writer still waiting gives up
  writer.join();
  EXPECT_FALSE(overtaken);
  EXPECT_NE(ended, 0u);
  EXPECT_EQ(transfer.GetPlayedBytes(), kTotal);
}

}  // namespace YORB::Ulka::Engine::Sd::transfer_test
