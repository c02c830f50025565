// drf_write OUT [VERSION] [swapped]
// Writes the sample physics data image (every entry kind, every shape kind,
// chains, capsule chains, forces, constraints, IK elements, clipping shapes and
// mesh data) in native order, or in the opposite order with "swapped".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/DrfData/DrfWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT [VERSION] [swapped]\n", argv[0]);
    return 2;
  }
  std::uint32_t version = 288;
  if (argc > 2) version = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const bool swapped = argc > 3 && std::strcmp(argv[3], "swapped") == 0;
  const DrfFiles::Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf(version), swapped);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
