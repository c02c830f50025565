// sound_bank: writes a sound bank of one 440 Hz tone, 16-bit PCM or (with
// --vorbis) Ogg Vorbis, optionally looping between two frames (the Ogg
// Vorbis loop points land on page starts; --crossfade sets the loop join's
// crossfade word).
//   sound_bank <output> [--version 1|2|3] [--bank <number>] [--stream]
//              [--vorbis] [--loop <start frame> <end frame>] [--crossfade <n>]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <utility>

#include "tools/AudioCodec/OggVorbisEncoder.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

constexpr float kVorbisQuality = 0.4f;
const char* const kUsage =
    "usage: sound_bank <output> [--version 1|2|3] [--bank <number>] [--stream] [--vorbis] "
    "[--loop <start frame> <end frame>] [--crossfade <n>]\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::uint32_t version = 3;
  unsigned long number = 0;
  bool stream = false;
  bool vorbis = false;
  unsigned long loopStart = 0;
  unsigned long loopEnd = 0;
  long crossfade = 1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      version = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--bank") == 0 && i + 1 < argc) {
      number = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--stream") == 0) {
      stream = true;
    } else if (std::strcmp(argv[i], "--vorbis") == 0) {
      vorbis = true;
    } else if (std::strcmp(argv[i], "--loop") == 0 && i + 2 < argc) {
      loopStart = std::strtoul(argv[++i], nullptr, 10);
      loopEnd = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--crossfade") == 0 && i + 1 < argc) {
      crossfade = std::strtol(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr, "sound_bank: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (number > 0xFFFF) {
    std::fprintf(stderr, "sound_bank: bank number above 65535\n");
    return 2;
  }
  try {
    SoundBankFiles::Bank bank = SoundBankFiles::MakeToneBank(static_cast<std::uint16_t>(number), version);
    SoundBankFiles::Wave& wave = bank.waves[0];
    const std::size_t frames = wave.data.size() / 2;
    if (loopEnd != 0 && (loopStart >= loopEnd || loopEnd > frames)) {
      std::fprintf(stderr, "sound_bank: the loop must lie within the tone's %zu frames\n", frames);
      return 2;
    }
    if (loopEnd != 0) bank.sounds[0].flags |= 1;  // looping
    if (vorbis) {
      AudioCodec::OggVorbisWave ogg;
      std::string error;
      if (!AudioCodec::EncodeOggVorbis(reinterpret_cast<const std::int16_t*>(wave.data.data()), frames, 1,
                                       wave.sampleRate, kVorbisQuality, loopStart, loopEnd, &ogg, &error)) {
        std::fprintf(stderr, "sound_bank: %s\n", error.c_str());
        return 1;
      }
      wave = SoundBankFiles::MakeOggVorbisWave(std::move(ogg.data), 1, wave.sampleRate, ogg.loopStart,
                                               ogg.loopEnd, static_cast<std::int32_t>(crossfade));
    } else if (loopEnd != 0) {
      wave.loopStart = static_cast<std::uint32_t>(loopStart);
      wave.loopEnd = static_cast<std::uint32_t>(loopEnd);
    }
    const SoundBankFiles::Bytes image =
        stream ? SoundBankFiles::WriteStreamBank(bank) : SoundBankFiles::WriteBank(bank);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::fprintf(stderr, "sound_bank: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sound_bank: %s\n", error.what());
    return 1;
  }
  return 0;
}
