// soundlayout_write OUT: writes one sound layout record of every kind.

#include <cstdio>
#include <fstream>

#include "tools/SoundLayout/SoundLayoutRecords.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundlayout_write OUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = Tools::SoundLayout::WriteSampleLayout();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "soundlayout_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
