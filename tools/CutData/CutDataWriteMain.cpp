// cutdata_write OUT [scb|acb|mcb] [LENGTH_TICKS]
// Writes a cut of one block of the given length (default one second) with no
// clips: the smallest data a scheduler builds from.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "src/Common/FrameTicks.h"
#include "tools/CutData/CutDataFiles.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT [scb|acb|mcb] [LENGTH_TICKS]\n", argv[0]);
    return 2;
  }
  const bool curves = argc > 2 && (std::strcmp(argv[2], "acb") == 0 || std::strcmp(argv[2], "mcb") == 0);
  if (argc > 2 && !curves && std::strcmp(argv[2], "scb") != 0) {
    std::fprintf(stderr, "unknown kind %s (scb, acb or mcb)\n", argv[2]);
    return 2;
  }
  CutDataFiles::CutFileWriter writer(curves ? CutDataFiles::ChunkUnit::k8 : CutDataFiles::ChunkUnit::k16);
  CutDataFiles::Block block;
  block.name = "main";
  block.length = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10))
                          : static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  block.flags = 1;
  writer.blocks.push_back(block);
  if (!curves) writer.instances.push_back(CutDataFiles::BlockInstance{});
  const CutDataFiles::Bytes bytes = writer.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
