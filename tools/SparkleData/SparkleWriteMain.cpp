// sparkle_write OUT
// Writes the sample animation (SparkleData::SampleAnimation).

#include <cstdio>
#include <fstream>

#include "tools/SparkleData/SparkleWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
    return 2;
  }
  const SparkleData::Bytes bytes = SparkleData::SampleAnimation();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
