// map_data_write <folder>: writes the sample maps' region table, layout and package
// files into the folder, each named by its file key in hexadecimal.

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/MapData/SampleMaps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_data_write <folder>\n");
    return 2;
  }
  for (const Tools::MapData::SampleFile& file : Tools::MapData::WriteSampleMaps({256, 32, {}})) {
    char name[16];
    std::snprintf(name, sizeof(name), "%08X.dat", file.fileKey);
    const std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "map_data_write: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
