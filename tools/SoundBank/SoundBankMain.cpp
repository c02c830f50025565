// sound_bank: writes a sound bank of one 440 Hz PCM tone.
//   sound_bank <output> [--version 1|2|3] [--bank <number>] [--stream]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#include "tools/SoundBank/SoundBankFiles.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sound_bank <output> [--version 1|2|3] [--bank <number>] [--stream]\n");
    return 2;
  }
  std::uint32_t version = 3;
  unsigned long number = 0;
  bool stream = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc) {
      version = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--bank") == 0 && i + 1 < argc) {
      number = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--stream") == 0) {
      stream = true;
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
    const SoundBankFiles::Bank bank =
        SoundBankFiles::MakeToneBank(static_cast<std::uint16_t>(number), version);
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
