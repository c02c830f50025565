#include "tools/SampleData/SampleSoundCheck.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"

namespace SampleData {

namespace {

namespace Driver = YORB::Ulka::Engine::Sd::Driver;
namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;
using F = Driver::BankFormat;

constexpr std::uint32_t kTransferBuffers = 4;
// A decode that never ends is cut off here (a stream of hours).
constexpr int kMaxFills = 1 << 20;
// Quieter than this is silence (-70 dBFS); the room tone lies near -40.
constexpr double kSilence = 0.0003;
constexpr std::size_t kTrackEntryAt = 16;  // after a version-3 sound record's header

std::uint32_t BufferBytes(std::uint32_t channels) {
  return std::max(1u, channels) * XA2::OggVorbisDataTransfer::kBytesPerChannel;
}

// Fills buffers until the transfer ends the sound or enough are collected.
std::vector<std::int16_t> Drain(XA2::OggVorbisDataTransfer& transfer, std::size_t maxSamples) {
  std::vector<std::int16_t> out;
  for (int i = 0; i < kMaxFills && out.size() < maxSamples; ++i) {
    const std::uint32_t index = transfer.GetCurrentIndex();
    if (transfer.FillNext() != 0 || transfer.HasFailed()) break;
    if (transfer.GetCurrentIndex() == index) continue;
    const std::uint8_t* buffer = transfer.GetBuffer(index);
    const std::size_t at = out.size();
    // The last buffer holds less than a whole buffer of sound.
    const std::uint32_t filled = transfer.GetLastFilled();
    out.resize(at + filled / sizeof(std::int16_t));
    std::memcpy(out.data() + at, buffer, filled - filled % sizeof(std::int16_t));
  }
  return out;
}

bool PageStartsAt(const Bytes& bytes, std::size_t at) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, "OggS", 4) == 0;
}

}  // namespace

double RmsLevel(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (const std::int16_t s : samples) sum += (s / 32768.0) * (s / 32768.0);
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

BankReading ReadSoundBank(const Bytes& bytes, bool stream) {
  BankReading reading;
  std::vector<std::uint8_t> image(bytes);
  Driver::ActualBank bank(nullptr, 1, image.data(), image.size());
  if (!bank.Parse()) {
    reading.problem = std::string("the sound driver refuses the bank: ") +
                      (bank.GetParseError() != nullptr ? bank.GetParseError() : "no reason given");
    return reading;
  }
  reading.bankNumber = static_cast<std::uint16_t>(bank.GetBankNumber());
  reading.soundCount = bank.GetSoundCount();
  if (reading.soundCount < 1) {
    reading.problem = "the bank has no sound";
    return reading;
  }
  const std::uint8_t* record = bank.GetSound(0);
  if (record == nullptr || record[F::kEntryCount] < 1) {
    reading.problem = "sound 0 has no track";
    return reading;
  }
  reading.bus = record[F::kBus];
  reading.kind = record[F::kKind];
  reading.looping = bank.IsSoundLooping(0);
  const auto sequence = Driver::ReadLe<std::uint16_t>(record + kTrackEntryAt);
  const auto waveReference = Driver::ReadLe<std::uint16_t>(record + kTrackEntryAt + 2);
  if (bank.GetSequence(sequence) == nullptr) {
    reading.problem = "sound 0's command stream is not in the bank";
    return reading;
  }
  const std::uint8_t* wave = bank.GetWave(waveReference);
  if (wave == nullptr) {
    reading.problem = "sound 0's wave is not in the bank";
    return reading;
  }
  const XA2::WaveHeader header = XA2::WaveHeader::Read(wave);
  reading.channels = header.channels & 0xFFu;
  reading.sampleRate = header.sampleRate;
  reading.codec = header.codec;
  reading.loopStart = header.loopStart;
  reading.loopEnd = header.loopEnd;
  reading.dataSize = header.dataSize;
  const auto waveAt = static_cast<std::size_t>(wave - image.data());
  const std::size_t afterHeader = waveAt + XA2::WaveHeader::kSize + header.extraSize;
  if (header.codec != XA2::kCodecOggVorbis ||
      header.extraSize != XA2::OggVorbisDataTransfer::kExtraHeaderSize) {
    reading.problem = "sound 0's wave is not Ogg Vorbis with its codec block";
    return reading;
  }
  reading.codecBlock.assign(bytes.begin() + static_cast<std::ptrdiff_t>(waveAt + XA2::WaveHeader::kSize),
                            bytes.begin() + static_cast<std::ptrdiff_t>(afterHeader));
  if (stream) {
    // The stream bank reads the records and the first wave record from the
    // file's first block; its wave data is the file's end.
    if (afterHeader > Driver::StreamBank::kHeaderReadSize) {
      reading.problem = "the stream bank's records do not fit its first read";
      return reading;
    }
    if (header.dataSize > bytes.size() || bytes.size() - header.dataSize < afterHeader) {
      reading.problem = "the stream bank's wave data overlaps its records";
      return reading;
    }
    reading.dataOffset = static_cast<std::uint32_t>(bytes.size() - header.dataSize);
  } else {
    reading.dataOffset = static_cast<std::uint32_t>(afterHeader);
  }
  const std::uint8_t* data = bytes.data() + reading.dataOffset;
  if (header.loopEnd != 0) {
    if (!(header.loopStart < header.loopEnd && header.loopEnd <= header.dataSize) ||
        !PageStartsAt(bytes, reading.dataOffset + header.loopStart) ||
        (header.loopEnd < header.dataSize && !PageStartsAt(bytes, reading.dataOffset + header.loopEnd))) {
      reading.problem = "the wave's loop points are not Ogg page starts inside its data";
      return reading;
    }
  }
  XA2::OggVorbisDataTransfer transfer(data, static_cast<std::int32_t>(header.dataSize),
                                      BufferBytes(reading.channels), kTransferBuffers, 0,
                                      reading.codecBlock.data(), nullptr);
  if (!transfer.IsValid()) {
    reading.problem = "the Ogg Vorbis transfer cannot be made for the wave";
    return reading;
  }
  reading.pcm = Drain(transfer, SIZE_MAX);
  reading.decodedChannels = transfer.GetDecoder().GetChannels();
  if (transfer.HasFailed() || reading.pcm.empty()) reading.problem = "the wave does not decode";
  return reading;
}

std::vector<std::int16_t> DecodeLooping(const Bytes& bytes, const BankReading& reading, std::size_t samples) {
  XA2::OggVorbisDataTransfer transfer(
      bytes.data() + reading.dataOffset, static_cast<std::int32_t>(reading.dataSize),
      BufferBytes(reading.channels), kTransferBuffers, 0, reading.codecBlock.data(), nullptr);
  if (!transfer.IsValid()) return {};
  transfer.SetLoop(static_cast<std::int32_t>(reading.loopStart), static_cast<std::int32_t>(reading.loopEnd));
  return Drain(transfer, samples);
}

std::optional<std::int64_t> LoopJoinOffset(const Bytes& bytes, bool stream, std::size_t period) {
  constexpr std::int64_t kSearch = 8192;        // frames either side
  constexpr std::size_t kAfterCrossfade = 128;  // frames past the join before comparing
  constexpr std::size_t kCompared = 512;        // frames that must agree
  constexpr int kTolerance = 2;                 // decoders of one stream may round differently
  const BankReading reading = ReadSoundBank(bytes, stream);
  if (!reading.problem.empty() || reading.loopEnd == 0 || reading.channels == 0) return std::nullopt;
  const std::size_t channels = reading.channels;
  const std::vector<std::int16_t>& once = reading.pcm;
  const std::vector<std::int16_t> looped =
      DecodeLooping(bytes, reading, once.size() + 2 * kSearch * channels);
  // Up to the join the looping decode is the plain one.
  std::size_t join = 0;
  while (join < once.size() && join < looped.size() && looped[join] == once[join]) ++join;
  join /= channels;
  const std::size_t from = join + kAfterCrossfade;
  if ((from + kCompared) * channels > looped.size() || join < period) return std::nullopt;
  const auto expected = static_cast<std::int64_t>(join) - static_cast<std::int64_t>(period);
  for (std::int64_t d = 0; d <= kSearch; ++d) {
    for (const std::int64_t offset : {d, -d}) {
      const std::int64_t landed = expected + offset + static_cast<std::int64_t>(kAfterCrossfade);
      if (landed < 0 || static_cast<std::size_t>(landed) + kCompared > once.size() / channels) continue;
      bool same = true;
      for (std::size_t i = 0; i < kCompared * channels && same; ++i)
        same = std::abs(looped[from * channels + i] -
                        once[static_cast<std::size_t>(landed) * channels + i]) <= kTolerance;
      if (same) return offset;
    }
  }
  return std::nullopt;
}

bool SoundKindOfPath(const std::string& path, FileKind* kind) {
  SoundFileSpec spec;
  if (path == kCreditsPath) {
    *kind = FileKind::kCredits;
  } else if (FindSoundFile(path, &spec)) {
    *kind = FileKind::kSoundBank;
  } else {
    return false;
  }
  return true;
}

std::string CheckSoundFile(const std::string& path, FileKind kind, const Bytes& bytes) {
  if (kind == FileKind::kCredits) {
    const std::string text(bytes.begin(), bytes.end());
    for (const ThemeLicence& licence : kThemeLicences) {
      if (text.find(licence.themeFile) == std::string::npos ||
          text.find(std::string("License: ") + licence.licence) == std::string::npos)
        return std::string("the credits do not name ") + licence.themeFile + " with its licence";
    }
    return std::string();
  }
  SoundFileSpec spec;
  if (!FindSoundFile(path, &spec)) return "no sound file of the set has this path";
  const BankReading reading = ReadSoundBank(bytes, spec.stream);
  if (!reading.problem.empty()) return reading.problem;
  if (reading.bankNumber != spec.bankNumber)
    return "bank number " + std::to_string(reading.bankNumber) + ", not " + std::to_string(spec.bankNumber);
  if (reading.bus != spec.bus)
    return "sound 0 plays on bus " + std::to_string(reading.bus) + ", not " + std::to_string(spec.bus);
  if (reading.looping != spec.loops) return spec.loops ? "sound 0 does not loop" : "sound 0 loops";
  if (spec.loops && reading.loopEnd == 0) return "the wave has no loop points";
  if (!spec.loops && reading.loopEnd != 0) return "a sound that plays once has loop points";
  if (reading.decodedChannels != reading.channels)
    return "the wave decodes to " + std::to_string(reading.decodedChannels) + " channels, its record says " +
           std::to_string(reading.channels);
  if (spec.channels != 0 && reading.channels != spec.channels)
    return "the wave has " + std::to_string(reading.channels) + " channels, not " +
           std::to_string(spec.channels);
  if (spec.source != SoundFileSpec::Source::kEffect && reading.sampleRate != kSoundSampleRate)
    return "the wave's rate is " + std::to_string(reading.sampleRate);
  if (RmsLevel(reading.pcm) < kSilence) return "the wave decodes to silence";
  if (spec.loops) {
    // On past the loop end: the join keeps the sound going.
    const std::size_t once = reading.pcm.size();
    const std::size_t past = once / 4;
    const std::vector<std::int16_t> looped = DecodeLooping(bytes, reading, once + past);
    if (looped.size() < once + past) return "the wave stops at its loop end instead of looping";
    const std::vector<std::int16_t> after(looped.end() - static_cast<std::ptrdiff_t>(past), looped.end());
    if (RmsLevel(after) < kSilence) return "the wave is silent after its loop join";
  }
  return std::string();
}

}  // namespace SampleData
