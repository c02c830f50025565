// effect_record_write OUT [driven]: writes the sample effect's instance
// record, or with "driven" the sample whose controls curves drive.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/EffectData/EffectRecordWriter.h"

int main(int argc, char** argv) {
  namespace Tool = Corvane::Tools::EffectData;
  const bool driven = argc == 3 && std::strcmp(argv[2], "driven") == 0;
  if (argc != 2 && !driven) {
    std::fprintf(stderr, "usage: effect_record_write OUT [driven]\n");
    return 2;
  }
  const auto image = Tool::WriteInstanceRecord(driven ? Tool::SampleDrivenEffect() : Tool::SampleEffect());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "effect_record_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
