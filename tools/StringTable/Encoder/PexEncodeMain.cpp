// pex_encode: turns a string-table text file (UTF-8 lines "id<TAB>text") into
// the PEX resource the programs embed.
//
//   pex_encode <input.txt> <output.pex>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/StringTable/StringTableData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pex_encode <input.txt> <output.pex>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "pex_encode: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::uint8_t> resource;
  std::string error;
  if (!StringTable::EncodeStringTableText(text.str(), &resource, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(resource.data()), static_cast<std::streamsize>(resource.size()));
    if (!out) {
      std::cerr << "pex_encode: cannot write " << temporary << "\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "pex_encode: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
