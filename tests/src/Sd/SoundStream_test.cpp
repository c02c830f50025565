#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "SdTestDoubles.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"
#include "tests/src/Sd/SoundTransferSupport.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace SdTransferTest = YORB::Ulka::Engine::Sd::SdTransferTest;
namespace SdTest = YORB::Ulka::Engine::Sd::SdTest;

namespace {

using namespace YORB::Ulka::Engine::Sd::Driver;
using SdTest::MemoryReader;
using SoundBankFiles::Bytes;

YORB::Ulka::Engine::Common::ThreadParameters StreamThreadParameters() {
  YORB::Ulka::Engine::Common::ThreadParameters parameters;
  parameters.name = "UlkaSd StreamHandler";
  parameters.priority = 0;
  return parameters;
}

// Starts the process-wide stream thread for one test.
class StreamThreadScope {
 public:
  StreamThreadScope() { StartStreamReadThread(StreamThreadParameters()); }
  ~StreamThreadScope() {
    CancelAllStreamReads(true);
    StopStreamReadThread();
  }
  StreamThreadScope(const StreamThreadScope&) = delete;
  StreamThreadScope& operator=(const StreamThreadScope&) = delete;
};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(SoundStreamReadThread, IdsDoneAndResults) {
  StreamReadThread thread;
  MemoryReader reader(Counting(1000));
  reader.gate = true;  // nothing is read until the test lets it
  std::int64_t result = 0;
  Bytes out(1000);
  const std::int32_t first = thread.RequestRead(&reader, out.data(), 0, 1000, 7, &result);
  EXPECT_EQ(first, 0x01000001);
  EXPECT_FALSE(thread.IsRequestDone(first));
  EXPECT_TRUE(thread.IsRequestDone(0));
  // Twenty requests in use: the next is refused with id 0.
  std::vector<std::int32_t> ids;
  for (int i = 1; i < StreamReadThread::kRequestCount; ++i)
    ids.push_back(thread.RequestRead(&reader, out.data(), 0, 10, 8, nullptr));
  for (std::int32_t id : ids) EXPECT_NE(id, 0);
  EXPECT_EQ(thread.RequestRead(&reader, out.data(), 0, 10, 8, nullptr), 0);
  EXPECT_TRUE(thread.IsBankBusy(8));
  EXPECT_TRUE(thread.CancelBank(8));
  EXPECT_FALSE(thread.IsBankBusy(8));
  for (std::int32_t id : ids) EXPECT_TRUE(thread.IsRequestDone(id));
  ASSERT_TRUE(thread.Start(StreamThreadParameters()));
  reader.released = true;
  while (!thread.IsRequestDone(first)) std::this_thread::yield();
  EXPECT_EQ(result, 1000);
  EXPECT_EQ(out, Counting(1000));
  // A new request in the same slot has a new id; the old one stays done.
  const std::int32_t next = thread.RequestRead(&reader, out.data(), 0, 10, 7, nullptr);
  EXPECT_NE(next, first);
  EXPECT_EQ(next >> 24, first >> 24);
  EXPECT_TRUE(thread.IsRequestDone(first));
  thread.CancelAll(true);
  thread.Stop();
}

TEST(SoundStreamReadThread, PartialReadsTakeTurns) {
  StreamReadThread thread;
  MemoryReader a(Counting(64));
  MemoryReader b(Counting(64));
  a.chunk = 16;
  b.chunk = 16;
  a.gate = true;
  b.gate = true;
  std::int64_t resultA = 0;
  std::int64_t resultB = 0;
  Bytes outA(64);
  Bytes outB(64);
  const std::int32_t idA = thread.RequestRead(&a, outA.data(), 0, 64, 1, &resultA);
  const std::int32_t idB = thread.RequestRead(&b, outB.data(), 0, 64, 2, &resultB);
  ASSERT_TRUE(thread.Start(StreamThreadParameters()));
  a.released = true;
  b.released = true;
  while (!thread.IsRequestDone(idA) || !thread.IsRequestDone(idB)) std::this_thread::yield();
  // Every partial read sent its request to the back: four reads each, and
  // the totals count every turn.
  EXPECT_EQ(a.reads.load(), 4);
  EXPECT_EQ(b.reads.load(), 4);
  EXPECT_EQ(resultA, 64);
  EXPECT_EQ(resultB, 64);
  EXPECT_EQ(outA, Counting(64));
  EXPECT_EQ(outB, Counting(64));
  thread.Stop();
}

bool CountError(void* context, std::int32_t key) {
  static_cast<std::vector<std::int32_t>*>(context)->push_back(key);
  return true;
}

TEST(SoundStreamReadThread, ReadErrorsAndCancelling) {
  StreamReadThread thread;
  std::vector<std::int32_t> failed;
  thread.SetReadErrorHandler(&CountError, &failed);
  ASSERT_TRUE(thread.Start(StreamThreadParameters()));
  MemoryReader reader(Counting(100));
  reader.chunk = 30;
  reader.failAt = 60;
  std::int64_t result = 0;
  Bytes out(100);
  const std::int32_t id = thread.RequestRead(&reader, out.data(), 0, 100, 42, &result);
  while (!thread.IsRequestDone(id)) std::this_thread::yield();
  // The error is reported as such, not folded into the bytes read.
  EXPECT_EQ(result, IStreamReader::kReadError);
  EXPECT_EQ(failed, std::vector<std::int32_t>{42});
  // A read in progress of a reader that cannot abandon it holds its bank.
  MemoryReader slow(Counting(100));
  slow.canAbandon = false;
  slow.gate = true;
  const std::int32_t held = thread.RequestRead(&slow, out.data(), 0, 100, 43, nullptr);
  while (slow.reads.load() == 0) std::this_thread::yield();
  EXPECT_TRUE(thread.IsBankBusy(43));
  EXPECT_FALSE(thread.CancelBank(43));
  slow.released = true;
  while (!thread.IsRequestDone(held)) std::this_thread::yield();
  EXPECT_FALSE(thread.IsBankBusy(43));
  EXPECT_TRUE(thread.CancelBank(43));
  thread.Stop();
}

// A stream bank file whose first wave is the given codec.
Bytes StreamFile(std::uint32_t codec, std::uint32_t channels, std::size_t dataBytes, std::uint32_t extraBytes,
                 std::uint32_t* waveRecord, std::uint32_t* waveData) {
  SoundBankFiles::Bank bank;
  bank.version = 3;
  bank.bankNumber = 77;
  SoundBankFiles::Sound sound;
  sound.tracks.push_back({0, 0});
  sound.flags = 1;
  bank.sounds.push_back(sound);
  bank.sequences.push_back(Bytes{0});
  SoundBankFiles::Wave wave;
  wave.codec = codec;
  wave.channels = channels;
  wave.codecHeader.assign(extraBytes, 0);
  wave.data = Counting(dataBytes);
  bank.waves.push_back(wave);
  return SoundBankFiles::WriteStreamBank(bank, waveRecord, waveData);
}

TEST(SoundStreamBank, ThreeReadsRingAndReserve) {
  StreamThreadScope threadScope;
  std::uint32_t waveRecord = 0;
  std::uint32_t waveData = 0;
  // A stereo Vorbis sound whose data starts at byte 300 of the file (the
  // smallest bank's records end past byte 100).
  constexpr std::uint32_t kDataStart = 300;
  StreamFile(BankFormat::kCodecVorbis, 2, 200000, 0, &waveRecord, &waveData);
  ASSERT_LT(waveRecord + 32, kDataStart);
  const std::uint32_t extra = kDataStart - (waveRecord + 32);
  Bytes file = StreamFile(BankFormat::kCodecVorbis, 2, 200000, extra, &waveRecord, &waveData);
  ASSERT_EQ(waveRecord + 32 + extra, kDataStart);
  // r = data start + channels x 8192 + 203; the ring is the rest, in whole
  // 32-byte steps (2 segments x 16).
  constexpr std::uint32_t kReserve = kDataStart + 2 * 8192 + 203;
  constexpr std::uint32_t kRing = (65536 - kReserve) / 32 * 32;
  static_assert(100 + 2 * 8192 + 203 == 16687 && (65536 - 16687) / 32 * 32 == 48832);
  MemoryReader reader(file);
  BankContainer container(4);
  std::vector<std::uint8_t> buffer(65536);
  const std::int32_t handle = container.RegisterStreamBank(&reader, buffer.data(), 65536, 65536, 2);
  ASSERT_NE(handle, 0);
  container.StartStreaming(handle);
  auto* bank = static_cast<StreamBank*>(container.FindBank(handle));
  EXPECT_FALSE(bank->IsReady());
  EXPECT_EQ(bank->GetSound(0), nullptr);
  for (int i = 0; i < 5000 && !bank->IsReady(); ++i) {
    container.AdvanceStreamBanks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(bank->IsReady());
  EXPECT_EQ(bank->GetReserveSize(), kReserve);
  EXPECT_EQ(bank->GetRingCapacity(), kRing);
  EXPECT_EQ(bank->GetReserveStart(), buffer.data() + kRing);
  EXPECT_EQ(bank->GetLoaded(), kRing);
  EXPECT_TRUE(bank->HasRecords());
  EXPECT_EQ(std::memcmp(buffer.data(), file.data(), kRing), 0);
  EXPECT_EQ(bank->GetSoundBus(0), 1);
  EXPECT_EQ(bank->GetSoundBus(1), -1);
  EXPECT_TRUE(bank->IsSoundLooping(0));
  EXPECT_EQ(container.FindBankHandleById(77000), handle);
  void* block = bank->ReserveBlock(100, 16);
  EXPECT_EQ(block, buffer.data() + kRing);
  EXPECT_TRUE(container.ReleaseBank(handle));
}

// A stream bank written with a looping Ogg Vorbis wave: the record keeps the
// codec, the loop points on page starts and the crossfade, and the stream
// decodes from the bank's ring as libvorbisfile decodes the file's data.
TEST(SoundStreamBank, OggVorbisWaveWithLoopPointsDecodesFromTheRing) {
  namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
  StreamThreadScope threadScope;
  const SdTransferTest::Pcm music = SdTransferTest::MakeMusic(3 * 44100, 2);
  const AudioCodec::OggVorbisWave ogg = SdTransferTest::Encode(music, 2, 30000, 100000);
  ASSERT_FALSE(ogg.data.empty());
  SoundBankFiles::Bank bank = SoundBankFiles::MakeToneBank(78, 3);
  bank.sounds[0].flags = 1;  // looping
  bank.waves[0] = SoundBankFiles::MakeOggVorbisWave(ogg.data, 2, 44100, ogg.loopStart, ogg.loopEnd, 1);
  std::uint32_t waveRecord = 0;
  std::uint32_t waveData = 0;
  const Bytes file = SoundBankFiles::WriteStreamBank(bank, &waveRecord, &waveData);
  const XA2::WaveHeader header = XA2::WaveHeader::Read(file.data() + waveRecord);
  EXPECT_EQ(header.codec, 6u);
  EXPECT_EQ(header.dataSize, ogg.data.size());
  EXPECT_EQ(header.loopStart, ogg.loopStart);
  EXPECT_EQ(header.loopEnd, ogg.loopEnd);
  ASSERT_EQ(header.extraSize, XA2::OggVorbisDataTransfer::kExtraHeaderSize);
  for (const std::uint32_t point : {header.loopStart, header.loopEnd}) {
    ASSERT_LT(point + 4, ogg.data.size());
    EXPECT_EQ(std::memcmp(file.data() + waveData + point, "OggS", 4), 0) << point << ": a page starts here";
  }

  MemoryReader reader(file);
  BankContainer container(4);
  std::vector<std::uint8_t> buffer(65536);
  const std::int32_t handle = container.RegisterStreamBank(&reader, buffer.data(), 65536, 65536, 2);
  ASSERT_NE(handle, 0);
  container.StartStreaming(handle);
  auto* stream = static_cast<StreamBank*>(container.FindBank(handle));
  for (int i = 0; i < 5000 && !stream->IsReady(); ++i) {
    container.AdvanceStreamBanks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(stream->IsReady());
  const std::uint32_t ring = stream->GetRingCapacity();
  ASSERT_LT(waveData, ring);
  XA2::ReserveRegion reserve(stream->GetReserveStart(), stream->GetReserveSize());
  XA2::OggVorbisStreamDataTransfer transfer(buffer.data(), ring, 2 * 2048, 4,
                                            static_cast<std::int32_t>(waveData), header.dataSize,
                                            file.data() + waveRecord + 32, &reserve);
  ASSERT_TRUE(transfer.IsValid());
  EXPECT_EQ(transfer.GetLoopCrossfade(), 1);
  // What the ring holds decodes as the file's data does (no reads follow,
  // so the loop, whose start the reader would place after its end, is left
  // to the transfer tests).
  SdTransferTest::Pcm out;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t index = transfer.GetCurrentIndex();
    if (transfer.FillNext() != 0 || transfer.GetCurrentIndex() == index) break;
    const std::size_t at = out.size();
    out.resize(at + transfer.GetLastFilled() / 2);
    std::memcpy(out.data() + at, transfer.GetBuffer(index), transfer.GetLastFilled());
  }
  const SdTransferTest::Pcm reference = SdTransferTest::ReferenceDecode(ogg.data);
  ASSERT_GT(out.size(), 4096u);
  ASSERT_LE(out.size(), reference.size());
  int worst = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    worst = std::max(worst, std::abs(int{out[i]} - int{reference[i]}));
  EXPECT_LE(worst, 1);
  EXPECT_TRUE(container.ReleaseBank(handle));
}

TEST(SoundStreamBank, SmallFillsAndForeignFiles) {
  StreamThreadScope threadScope;
  struct Case {
    const char* name;
    bool kvdb;
    std::uint32_t fill;
    bool records;
  };
  const Case cases[] = {{"fill of 4096 is ready after the header", true, 4096, false},
                        {"not a container", false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t waveRecord = 0;
    std::uint32_t waveData = 0;
    Bytes file =
        c.kvdb ? StreamFile(BankFormat::kCodecPcm, 1, 50000, 0, &waveRecord, &waveData) : Counting(20000);
    MemoryReader reader(file);
    BankContainer container(2);
    std::vector<std::uint8_t> buffer(16384);
    // Eight segments of 2048 bytes: the fill is the segment size.
    const std::int32_t handle =
        container.RegisterStreamBank(&reader, buffer.data(), 16384, c.fill == 0 ? 16384 : c.fill, 8);
    container.StartStreaming(handle);
    auto* bank = static_cast<StreamBank*>(container.FindBank(handle));
    for (int i = 0; i < 5000 && !bank->IsReady(); ++i) {
      container.AdvanceStreamBanks();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(bank->IsReady());
    EXPECT_EQ(bank->HasRecords(), c.records);
    EXPECT_EQ(bank->GetSound(0), nullptr);
    EXPECT_EQ(reader.reads.load(), 1);
  }
}

}  // namespace
