#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "src/Sd/Layout/Objects/LayoutObject.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"
#include "tools/MapData/SampleMaps.h"
#include "tools/SampleData/SampleSound.h"
#include "tools/SampleData/SampleSoundCheck.h"
#include "tools/SampleData/SampleSoundLayout.h"
#include "tools/SoundBank/CommandStreamText.h"
#include "tools/SoundKit/AmbienceMaker.h"
#include "tools/SoundKit/MusicComposer.h"

namespace SampleData {
namespace {

// The smoke profile's sound files, made once.
class SampleSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new std::map<std::string, SampleFile>();
    std::vector<SampleFile> made;
    made_ = AppendSoundFiles(SmokeProfile(), &made, &error_);
    for (SampleFile& file : made) (*files_)[file.path] = std::move(file);
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_) << error_; }

  static const Bytes& BytesOf(std::uint32_t fileId) { return files_->at(DataFilePath(fileId)).bytes; }

  static std::map<std::string, SampleFile>* files_;
  static bool made_;
  static std::string error_;
};

std::map<std::string, SampleFile>* SampleSoundTest::files_ = nullptr;
bool SampleSoundTest::made_ = false;
std::string SampleSoundTest::error_;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How alike two signals are (1: the same shape).
double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t n) {
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<double>(a[i]);
    const auto y = static_cast<double>(b[i]);
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return ab / std::sqrt(aa * bb);
}

// Encodes a clip as the writer should have, independently of its bank code.
AudioCodec::OggVorbisWave EncodeAsTheWriter(const SoundKit::StereoClip& clip, float quality) {
  AudioCodec::OggVorbisWave ogg;
  std::string error;
  EXPECT_TRUE(AudioCodec::EncodeOggVorbis(clip.samples.data(), clip.Frames(), 2, clip.sampleRate, quality,
                                          clip.loopStart, clip.loopEnd, &ogg, &error))
      << error;
  return ogg;
}

// Where the looping decode goes on after its join: the source frame that the
// output at `frame` plays, found by correlation within +-2048 frames of
// `guess` (and how well it matched).
std::pair<std::int64_t, double> SourceFrameAt(const std::vector<std::int16_t>& output, std::size_t frame,
                                              const SoundKit::StereoClip& clip, std::int64_t guess) {
  constexpr std::size_t kFrames = 4096;
  std::pair<std::int64_t, double> best{-1, -2.0};
  for (std::int64_t s = guess - 2048; s <= guess + 2048; ++s) {
    if (s < 0 || static_cast<std::size_t>(s) + kFrames > clip.Frames()) continue;
    if ((frame + kFrames) * 2 > output.size()) break;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < kFrames; i += 2) {
      const auto a = static_cast<double>(output[(frame + i) * 2]);
      const auto b = static_cast<double>(clip.samples[(static_cast<std::size_t>(s) + i) * 2]);
      ab += a * b;
      aa += a * a;
      bb += b * b;
    }
    const double c = ab / std::sqrt(aa * bb + 1e-9);
    if (c > best.second) best = {s, c};
  }
  return best;
}

void ExpectLoopingStereoBank(const Bytes& bytes, bool stream, const SoundKit::StereoClip& clip, float quality,
                             const std::string& name) {
  const BankReading reading = ReadSoundBank(bytes, stream);
  ASSERT_TRUE(reading.problem.empty()) << name << ": " << reading.problem;
  EXPECT_TRUE(reading.looping) << name;
  EXPECT_EQ(reading.channels, 2u) << name;
  EXPECT_EQ(reading.decodedChannels, 2u) << name;
  EXPECT_EQ(reading.sampleRate, kSoundSampleRate) << name;
  if (stream) {
    // Music: the writer moves the loop start until the join lands where the
    // music goes on; the loop points are page starts after the headers.
    const AudioCodec::OggVorbisWave ogg = EncodeAsTheWriter(clip, quality);
    EXPECT_GT(reading.loopStart, ogg.headerBytes - 1) << name;
    EXPECT_LE(reading.loopStart, ogg.loopStart) << name;
    EXPECT_EQ(std::memcmp(bytes.data() + reading.dataOffset + reading.loopStart, "OggS", 4), 0) << name;
  } else {
    // Ambience: the loop points are the ones the encoder put on the loop frames' pages.
    const AudioCodec::OggVorbisWave ogg = EncodeAsTheWriter(clip, quality);
    EXPECT_EQ(reading.loopStart, ogg.loopStart) << name;
    EXPECT_EQ(reading.loopEnd, ogg.loopEnd) << name;
    EXPECT_GT(reading.loopStart, ogg.headerBytes - 1) << name;
    ASSERT_EQ(reading.dataSize, ogg.data.size()) << name;
    EXPECT_EQ(std::memcmp(bytes.data() + reading.dataOffset, ogg.data.data(), ogg.data.size()), 0) << name;
  }
  // The crossfade word (the codec block's third) is set.
  std::int32_t crossfade = 0;
  std::memcpy(&crossfade, reading.codecBlock.data() + 8, sizeof crossfade);
  EXPECT_GT(crossfade, 0) << name;
  // The project's decoder gives back every frame of the clip, and the sound
  // of it (lossy, so alike rather than equal).
  ASSERT_EQ(reading.pcm.size(), clip.samples.size()) << name;
  EXPECT_GT(Correlation(reading.pcm, clip.samples, clip.samples.size()), 0.9) << name;
  EXPECT_GT(RmsLevel(reading.pcm), 0.001) << name;
  // Played round its loop twice, it keeps sounding.
  const std::size_t loopSamples = (clip.loopEnd - clip.loopStart) * 2;
  const std::vector<std::int16_t> looped =
      DecodeLooping(bytes, reading, reading.pcm.size() + 2 * loopSamples);
  ASSERT_GE(looped.size(), reading.pcm.size() + 2 * loopSamples) << name << " stops at its loop end";
  const std::vector<std::int16_t> last(looped.end() - static_cast<std::ptrdiff_t>(loopSamples), looped.end());
  EXPECT_GT(RmsLevel(last), 0.5 * RmsLevel(reading.pcm)) << name;
  if (stream) {
    // After the first join the music goes on from one loop earlier, within
    // the transfer's 64-frame crossfade.
    std::size_t join = 0;
    while (join < reading.pcm.size() && looped[join] == reading.pcm[join]) ++join;
    const std::size_t after = join / 2 + 256;
    const std::int64_t expected =
        static_cast<std::int64_t>(after) - static_cast<std::int64_t>(clip.loopEnd - clip.loopStart);
    const auto [source, match] = SourceFrameAt(looped, after, clip, expected);
    EXPECT_GT(match, 0.95) << name;
    EXPECT_LE(std::abs(source - expected), 64)
        << name << ": the join lands " << source - expected << " frames off";
  }
}

TEST_F(SampleSoundTest, MusicBanksAreLoopingStereoStreamsOfTheComposition) {
  for (const MusicRow& row : kMusicTable) {
    SCOPED_TRACE(row.plays);
    SoundKit::MusicOptions options;
    options.mood = row.mood;
    options.seed = SeedOf(DataFilePath(row.fileId));
    options.sampleRate = kSoundSampleRate;
    options.loopBars = SmokeProfile().musicLoopBars;
    const SoundKit::StereoClip clip = SoundKit::ComposeMusic(options);
    const Bytes& bytes = BytesOf(row.fileId);
    ExpectLoopingStereoBank(bytes, true, clip, 0.2f, DataFilePath(row.fileId));
    const BankReading reading = ReadSoundBank(bytes, true);
    EXPECT_EQ(reading.bus, 1) << "the music bus";
    EXPECT_EQ(reading.bankNumber, 700 + (row.fileId & 0xFF));
    EXPECT_EQ(CheckSoundFile(DataFilePath(row.fileId), FileKind::kSoundBank, bytes), "");
  }
}

TEST_F(SampleSoundTest, AmbienceBanksAreLoopingStereoOfTheirLoops) {
  for (const AmbienceRow& row : kAmbienceTable) {
    SCOPED_TRACE(SoundKit::AmbienceName(row.kind));
    SoundKit::AmbienceOptions options;
    options.kind = row.kind;
    options.seed = SeedOf(DataFilePath(row.fileId));
    options.sampleRate = kSoundSampleRate;
    options.loopSeconds = SmokeProfile().ambienceLoopSeconds;
    const SoundKit::StereoClip clip = SoundKit::MakeAmbience(options);
    const Bytes& bytes = BytesOf(row.fileId);
    ExpectLoopingStereoBank(bytes, false, clip, 0.0f, DataFilePath(row.fileId));
    EXPECT_EQ(ReadSoundBank(bytes, false).bus, 5) << "the BG bus";
    EXPECT_EQ(CheckSoundFile(DataFilePath(row.fileId), FileKind::kSoundBank, bytes), "");
  }
}

// --- Spectra of the decoded ambience, by a radix-2 FFT in double precision ---

void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// The share of the power between low and high hertz (Hann-windowed frames
// of the channels' mean).
double ShareBetween(const std::vector<std::int16_t>& stereo, double low, double high) {
  constexpr std::size_t kSize = 4096;
  const double binHz = static_cast<double>(kSoundSampleRate) / kSize;
  double inside = 0.0, total = 0.0;
  for (std::size_t start = 0; (start + kSize) * 2 <= stereo.size(); start += kSize) {
    std::vector<std::complex<double>> frame(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kSize - 1));
      frame[i] = hann * (stereo[(start + i) * 2] + stereo[(start + i) * 2 + 1]) / 65536.0;
    }
    Fft(frame);
    for (std::size_t k = 1; k < kSize / 2; ++k) {
      const double power = std::norm(frame[k]);
      total += power;
      if (k * binHz >= low && k * binHz < high) inside += power;
    }
  }
  return total > 0.0 ? inside / total : 0.0;
}

TEST_F(SampleSoundTest, DecodedAmbienceKeepsTheSpectrumItWasMadeFor) {
  struct Case {
    std::uint32_t fileId;
    const char* name;
    double low, high, minShare;
  };
  const Case cases[] = {
      {kAmbienceTable[0].fileId, "wind: low-passed, below 1 kHz", 0.0, 1000.0, 0.85},
      {kAmbienceTable[1].fileId, "crowd: the speech band", 200.0, 3000.0, 0.7},
      {kAmbienceTable[2].fileId, "fire: crackles above 2 kHz", 2000.0, 16000.0, 0.05},
      {kAmbienceTable[3].fileId, "room tone: below 500 Hz", 0.0, 500.0, 0.75},
  };
  for (const Case& c : cases) {
    const BankReading reading = ReadSoundBank(BytesOf(c.fileId), false);
    ASSERT_TRUE(reading.problem.empty()) << c.name << ": " << reading.problem;
    EXPECT_GE(ShareBetween(reading.pcm, c.low, c.high), c.minShare) << c.name;
  }
  // The wind is darker than the crowd, the room tone quieter than both.
  const BankReading wind = ReadSoundBank(BytesOf(kAmbienceTable[0].fileId), false);
  const BankReading crowd = ReadSoundBank(BytesOf(kAmbienceTable[1].fileId), false);
  const BankReading room = ReadSoundBank(BytesOf(kAmbienceTable[3].fileId), false);
  EXPECT_GT(ShareBetween(wind.pcm, 0.0, 1000.0), ShareBetween(crowd.pcm, 0.0, 1000.0));
  EXPECT_LT(RmsLevel(room.pcm), RmsLevel(wind.pcm) / 4);
  EXPECT_LT(RmsLevel(room.pcm), RmsLevel(crowd.pcm) / 4);
}

TEST_F(SampleSoundTest, EffectBanksCarryTheThemeFilesUnchanged) {
  for (const EffectRow& row : kEffectTable) {
    SCOPED_TRACE(row.themeFile);
    const Bytes theme = ReadFile(std::string(kSoundThemeFolder) + "/" + row.themeFile);
    ASSERT_FALSE(theme.empty());
    const Bytes& bytes = BytesOf(row.fileId);
    const BankReading reading = ReadSoundBank(bytes, false);
    ASSERT_TRUE(reading.problem.empty()) << reading.problem;
    EXPECT_FALSE(reading.looping);
    EXPECT_EQ(reading.loopEnd, 0u);
    ASSERT_EQ(reading.dataSize, theme.size());
    EXPECT_EQ(std::memcmp(bytes.data() + reading.dataOffset, theme.data(), theme.size()), 0);
    // The bank's format matches what the decoder finds in the stream.
    EXPECT_EQ(reading.decodedChannels, reading.channels);
    OggVorbisFacts facts;
    ASSERT_TRUE(ReadOggVorbisFacts(theme, &facts));
    EXPECT_EQ(reading.sampleRate, facts.sampleRate);
    EXPECT_EQ(reading.pcm.size(), facts.frames * facts.channels);
    EXPECT_GT(RmsLevel(reading.pcm), 0.001);
    // The logo sound plays on the System bus, the cuts' effects on SE.
    EXPECT_EQ(reading.bus, row.fileId == 0x035B000Cu ? 4 : 2);
    EXPECT_EQ(CheckSoundFile(DataFilePath(row.fileId), FileKind::kSoundBank, bytes), "");
  }
}

TEST(SampleSoundProgram, APlayedOnceSoundWaitsOutItsLengthALoopEndsAtOnce) {
  EXPECT_EQ(SoundBankFiles::DisassembleCommandStream(MakeSoundProgram(true, 5000)), "KeyOn; End");
  EXPECT_EQ(SoundBankFiles::DisassembleCommandStream(MakeSoundProgram(false, 1234)), "KeyOn; Wait 1234; End");
}

// The Debian copyright file's stanzas: Files -> (Copyright, License).
std::map<std::string, std::pair<std::string, std::string>> ReadDebianCopyright(const std::string& path) {
  std::map<std::string, std::pair<std::string, std::string>> byFile;
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> files;
  std::string copyright;
  auto value = [](const std::string& text, const char* key) { return text.substr(std::strlen(key)); };
  while (std::getline(in, line)) {
    if (line.rfind("Files: ", 0) == 0) {
      files.clear();
      std::istringstream words(value(line, "Files: "));
      for (std::string word; words >> word;) files.push_back(word);
    } else if (line.rfind("Copyright: ", 0) == 0) {
      copyright = value(line, "Copyright: ");
    } else if (line.rfind("License: ", 0) == 0 && !files.empty()) {
      for (const std::string& file : files) byFile[file] = {copyright, value(line, "License: ")};
      files.clear();
    }
  }
  return byFile;
}

TEST_F(SampleSoundTest, CreditsStateEachThemeFilesLicenceAsDebianDoes) {
  const std::string credits(files_->at(kCreditsPath).bytes.begin(), files_->at(kCreditsPath).bytes.end());
  EXPECT_EQ(CheckSoundFile(kCreditsPath, FileKind::kCredits, files_->at(kCreditsPath).bytes), "");
  EXPECT_NE(credits.find("fonts-dejavu-core"), std::string::npos);
  EXPECT_NE(credits.find("License: bitstream-vera"), std::string::npos);
  const std::string copyrightFile = "/usr/share/doc/" + std::string(kSoundThemePackage) + "/copyright";
  const auto debian = ReadDebianCopyright(copyrightFile);
  if (debian.empty()) GTEST_SKIP() << copyrightFile << " is not installed";
  for (const EffectRow& row : kEffectTable) {
    const auto found = debian.find(std::string("stereo/") + row.themeFile);
    ASSERT_NE(found, debian.end()) << row.themeFile;
    const auto licence =
        std::find_if(std::begin(kThemeLicences), std::end(kThemeLicences),
                     [&row](const ThemeLicence& l) { return std::strcmp(l.themeFile, row.themeFile) == 0; });
    ASSERT_NE(licence, std::end(kThemeLicences)) << row.themeFile << " has no licence row";
    EXPECT_EQ(found->second.first, licence->copyright) << row.themeFile;
    EXPECT_EQ(found->second.second, licence->licence) << row.themeFile;
    const std::string block = std::string("  ") + row.themeFile + " (";
    const std::size_t at = credits.find(block);
    ASSERT_NE(at, std::string::npos) << row.themeFile;
    EXPECT_NE(credits.find(std::string("Copyright: ") + licence->copyright, at), std::string::npos);
    EXPECT_NE(credits.find(DataFilePath(row.fileId), at), std::string::npos) << row.themeFile;
  }
}

struct BankDamage {
  const char* name;
  std::uint32_t fileId;
  std::function<void(Bytes&, const BankReading&)> change;
  const char* finding;
};

TEST_F(SampleSoundTest, TheCheckFindsDamagedBanks) {
  auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // The wave record lies 32 bytes before its codec block.
  auto waveRecord = [](const Bytes& b, const BankReading& r) {
    return static_cast<std::size_t>(
               std::search(b.begin(), b.end(), r.codecBlock.begin(), r.codecBlock.end()) - b.begin()) -
           32;
  };
  const BankDamage damages[] = {
      {"cut short", kAmbienceTable[0].fileId, [](Bytes& b, const BankReading&) { b.resize(b.size() / 2); },
       "the sound driver refuses the bank"},
      {"loop start off its page", kAmbienceTable[1].fileId,
       [&](Bytes& b, const BankReading& r) { put32(b, waveRecord(b, r) + 16, r.loopStart + 1); },
       "loop points are not Ogg page starts"},
      {"loop flag cleared", kMusicTable[0].fileId,
       [](Bytes& b, const BankReading&) {
         // The sound table follows the 48-byte header and the 32-byte directory.
         std::uint32_t record = 0;
         std::memcpy(&record, b.data() + 48 + 32, sizeof record);
         b[record + 4] = 0;  // the record's flags
       },
       "does not loop"},
      {"mono said of a stereo wave", kAmbienceTable[2].fileId,
       [&](Bytes& b, const BankReading& r) { put32(b, waveRecord(b, r) + 4, 1); }, "channels"},
      {"damaged Ogg stream", kEffectTable[1].fileId,
       [](Bytes& b, const BankReading& r) { std::fill_n(b.begin() + r.dataOffset, 64, std::uint8_t{0}); },
       "the wave does not decode"},
  };
  for (const BankDamage& damage : damages) {
    SoundFileSpec spec;
    const std::string path = DataFilePath(damage.fileId);
    ASSERT_TRUE(FindSoundFile(path, &spec));
    Bytes bytes = BytesOf(damage.fileId);
    damage.change(bytes, ReadSoundBank(bytes, spec.stream));
    const std::string problem = CheckSoundFile(path, FileKind::kSoundBank, bytes);
    EXPECT_NE(problem.find(damage.finding), std::string::npos) << damage.name << ": " << problem;
  }
}

// Each map's ambience is a sound emitter of its main layout: the emitter's
// record is one the sound layout takes for its kind, and the main layout's
// block lists name exactly the ambience banks its emitters play. The
// meadow's environment sound (type 10, no record) stands in its weather
// layout, whose blocks name its bank; the other layouts name none.
TEST(SampleAmbience, EachMapsAmbienceIsASoundEmitterOfItsMainLayoutNamingItsBank) {
  const std::vector<Tools::MapData::SampleSoundEmitter> emitters = MakeSoundEmitters();
  std::map<std::uint32_t, std::set<std::uint32_t>> banksOf;
  std::map<std::uint32_t, std::int32_t> countOf;
  std::map<std::uint32_t, std::set<std::uint32_t>> environmentBanksOf;
  std::map<std::uint32_t, std::int32_t> environmentCountOf;
  for (const Tools::MapData::SampleSoundEmitter& emitter : emitters) {
    SCOPED_TRACE(emitter.name);
    ASSERT_LT(emitter.map, std::size(kCutNames));
    EXPECT_FALSE(emitter.bank.empty());
    EXPECT_TRUE(std::any_of(std::begin(kAmbienceTable), std::end(kAmbienceTable),
                            [&](const AmbienceRow& row) { return row.fileId == emitter.bankKey; }))
        << "no ambience bank of the set";
    if (emitter.soundType == Tools::MapData::kEnvironmentSoundType) {
      EXPECT_TRUE(emitter.parameters.empty());
      environmentBanksOf[emitter.map].insert(emitter.bankKey);
      ++environmentCountOf[emitter.map];
      continue;
    }
    EXPECT_EQ(emitter.parameters.size(),
              YORB::Ulka::Engine::Sd::Layout::RecordSizeOf(static_cast<std::int32_t>(emitter.soundType)));
    EXPECT_EQ(emitter.bank.find(' '), std::string::npos);
    banksOf[emitter.map].insert(emitter.bankKey);
    ++countOf[emitter.map];
  }
  Tools::MapData::SampleMapOptions options;
  options.textureSize = 16;
  options.terrainCells = 4;
  options.soundEmitters = emitters;
  constexpr std::uint32_t kMainLayout = 0x01;
  constexpr std::uint32_t kWeatherLayout = 0x02;
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps(options)) {
    if (file.kind != Tools::MapData::SampleFileKind::kLayout) continue;
    SCOPED_TRACE(file.name);
    const std::uint32_t map = (file.fileKey >> 8) & 0xFF;
    const bool main = (file.fileKey & 0xFF) == kMainLayout;
    const bool weather = (file.fileKey & 0xFF) == kWeatherLayout;
    std::int32_t placed = 0;
    for (const auto& [kind, count] : file.baseObjectsOfKind)
      if (kind == 6) placed = count;
    EXPECT_EQ(placed, main ? countOf[map] : weather ? environmentCountOf[map] : 0);
    const std::set<std::uint32_t> named(file.namedSoundKeys.begin(), file.namedSoundKeys.end());
    EXPECT_EQ(named, main ? banksOf[map] : weather ? environmentBanksOf[map] : std::set<std::uint32_t>{});
  }
  for (std::uint32_t map = 0; map < std::size(kCutNames); ++map) EXPECT_GT(countOf[map], 0) << kCutNames[map];
  EXPECT_EQ(environmentCountOf[kEnvironmentSoundMap], 1);
}

}  // namespace
}  // namespace SampleData
