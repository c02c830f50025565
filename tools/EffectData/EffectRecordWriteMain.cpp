// effect_record_write OUT: writes the sample effect's instance record.
#include <cstdio>
#include <fstream>

#include "tools/EffectData/EffectRecordWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: effect_record_write OUT\n");
    return 2;
  }
  const auto image =
      Corvane::Tools::EffectData::WriteInstanceRecord(Corvane::Tools::EffectData::SampleEffect());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "effect_record_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
