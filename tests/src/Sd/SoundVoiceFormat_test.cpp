#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/XAudio2/AudioFormat.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"

namespace {

namespace XAudio2 = Platform::XAudio2;
namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;

// A wave record: the 32-byte header, then extra bytes.
std::vector<std::uint8_t> Record(std::uint32_t codec, std::uint32_t channels, std::uint32_t rate,
                                 const void* extra = nullptr, std::uint32_t extraSize = 0) {
  std::vector<std::uint8_t> record(XA2::WaveHeader::kSize + extraSize);
  const std::uint32_t header[8] = {1000, channels, rate, codec, 0, 0, extraSize, 0};
  std::memcpy(record.data(), header, sizeof header);
  if (extra != nullptr) std::memcpy(record.data() + XA2::WaveHeader::kSize, extra, extraSize);
  return record;
}

TEST(VoiceFormatTest, CodecTableChoosesTheSourceFormat) {
  struct Case {
    const char* name;
    std::uint32_t codec;
    bool accepted;
  };
  for (const Case& c :
       {Case{"pcm fixed", 0, true}, Case{"pcm", 1, true}, Case{"ogg vorbis", 6, true},
        Case{"silent", 13, true}, Case{"5", 5, false}, Case{"11", 11, false}, Case{"2", 2, false}}) {
    const std::vector<std::uint8_t> record = Record(c.codec, 0x102, 22050);  // the low byte counts: 2
    XA2::SourceFormat format;
    ASSERT_EQ(XA2::BuildSourceFormat(record.data(), record.size(), &format), c.accepted) << c.name;
    if (!c.accepted) continue;
    const XAudio2::WAVEFORMATEX* f = format.Get();
    EXPECT_EQ(f->wFormatTag, XAudio2::WAVE_FORMAT_PCM) << c.name;
    EXPECT_EQ(f->nChannels, 2) << c.name;
    EXPECT_EQ(f->nSamplesPerSec, 22050u);
    EXPECT_EQ(f->nBlockAlign, 4);
    EXPECT_EQ(f->nAvgBytesPerSec, 88200u);
    EXPECT_EQ(f->wBitsPerSample, 16);
  }
}

TEST(VoiceFormatTest, AdpcmAndXwmaFormatsComeFromTheRecord) {
  XAudio2::ADPCMWAVEFORMAT adpcm;
  adpcm.wfx.wFormatTag = XAudio2::WAVE_FORMAT_ADPCM;
  adpcm.wfx.nChannels = 1;
  adpcm.wfx.nBlockAlign = 256;
  adpcm.wfx.cbSize = 32;
  adpcm.wSamplesPerBlock = 500;
  adpcm.wNumCoef = 7;
  XA2::SourceFormat format;
  std::vector<std::uint8_t> record = Record(12, 1, 44100, &adpcm, sizeof adpcm);
  ASSERT_TRUE(XA2::BuildSourceFormat(record.data(), record.size(), &format));
  EXPECT_EQ(std::memcmp(format.bytes, &adpcm, sizeof adpcm), 0);
  for (const auto& [cbSize, coefficients] : {std::pair{34, 7}, std::pair{32, 6}}) {
    XAudio2::ADPCMWAVEFORMAT bad = adpcm;
    bad.wfx.cbSize = static_cast<std::uint16_t>(cbSize);
    bad.wNumCoef = static_cast<std::uint16_t>(coefficients);
    record = Record(12, 1, 44100, &bad, sizeof bad);
    EXPECT_FALSE(XA2::BuildSourceFormat(record.data(), record.size(), &format))
        << cbSize << " " << coefficients;
  }
  record = Record(12, 1, 44100, &adpcm, 20);  // cut short
  EXPECT_FALSE(XA2::BuildSourceFormat(record.data(), record.size(), &format));

  XAudio2::WAVEFORMATEX wma;
  wma.wFormatTag = XAudio2::WAVE_FORMAT_WMAUDIO2;
  wma.nChannels = 2;
  wma.cbSize = 0;
  record = Record(15, 2, 44100, &wma, sizeof wma);
  ASSERT_TRUE(XA2::BuildSourceFormat(record.data(), record.size(), &format));
  EXPECT_EQ(format.Get()->wFormatTag, XAudio2::WAVE_FORMAT_WMAUDIO2);
  wma.cbSize = 10;  // more than the record holds
  record = Record(15, 2, 44100, &wma, sizeof wma);
  EXPECT_FALSE(XA2::BuildSourceFormat(record.data(), record.size(), &format));
}

TEST(VoiceFormatTest, AdpcmRoundsLoopsAndSizeDownToWholeBlocks) {
  struct Case {
    std::uint32_t loopStart, loopEnd, dataSize, samplesPerBlock, blockAlign;
    std::uint32_t wantStart, wantEnd, wantSize;
  };
  for (const Case& c :
       {Case{1000, 5000, 10000, 512, 256, 512, 4608, 9984}, Case{512, 4608, 9984, 512, 256, 512, 4608, 9984},
        Case{0, 0, 100, 500, 256, 0, 0, 0}, Case{1000, 5000, 10000, 0, 0, 1000, 5000, 10000}}) {
    XA2::WaveHeader header;
    header.loopStart = c.loopStart;
    header.loopEnd = c.loopEnd;
    header.dataSize = c.dataSize;
    XA2::RoundAdpcmToBlocks(&header, c.samplesPerBlock, c.blockAlign);
    EXPECT_EQ(header.loopStart, c.wantStart) << c.loopStart;
    EXPECT_EQ(header.loopEnd, c.wantEnd) << c.loopEnd;
    EXPECT_EQ(header.dataSize, c.wantSize) << c.dataSize;
  }
}

}  // namespace
