// pack_write [-l level] [-b] <output> <name=file>...
// Writes one pack entry per input: the entry is named by the text before "="
// (the file's own path when there is none) and holds the file's bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "yorb/Data/PackWrite.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: pack_write [-l level] [-b] <output> <name=file>...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int level = -1;
  bool bigEndian = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "-b") == 0) {
      bigEndian = true;
    } else if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (argc - i < 2) return Usage();
  std::ofstream out(argv[i], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "pack_write: cannot create %s\n", argv[i]);
    return 1;
  }
  Yorb::Data::PackWrite writer(level, bigEndian);
  for (++i; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t eq = argument.find('=');
    const std::string name = eq == std::string::npos ? argument : argument.substr(0, eq);
    const std::string path = eq == std::string::npos ? argument : argument.substr(eq + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "pack_write: cannot read %s\n", path.c_str());
      return 1;
    }
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() > 0xFFFFFFFFu ||
        !writer.Pack(name.c_str(), data.data(), static_cast<std::uint32_t>(data.size()))) {
      std::fprintf(stderr, "pack_write: cannot pack %s\n", path.c_str());
      return 1;
    }
    out.write(reinterpret_cast<const char*>(writer.GetData()),
              static_cast<std::streamsize>(writer.GetSize()));
  }
  return out ? 0 : 1;
}
