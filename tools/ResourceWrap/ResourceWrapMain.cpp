// resource_wrap: writes the blocks the world's resource scene graph reads.
//   resource_wrap pwib <main file> <second file or -> <output>
//   resource_wrap tag <TAG> <payload file> <output>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/ResourceWrap/ResourceWrapFiles.h"

namespace {

bool ReadFile(const std::string& path, ResourceWrapFiles::Bytes& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const std::string& path, const ResourceWrapFiles::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: resource_wrap pwib <main> <second|-> <output>\n"
               "       resource_wrap tag <TAG> <payload> <output>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  const std::string mode = argv[1];
  ResourceWrapFiles::Bytes first, second, out;
  try {
    if (mode == "pwib") {
      if (!ReadFile(argv[2], first) || (std::string(argv[3]) != "-" && !ReadFile(argv[3], second))) {
        std::fprintf(stderr, "resource_wrap: cannot read the input files\n");
        return 1;
      }
      out = ResourceWrapFiles::WrapPwib(first, second);
    } else if (mode == "tag") {
      if (!ReadFile(argv[3], first)) {
        std::fprintf(stderr, "resource_wrap: cannot read %s\n", argv[3]);
        return 1;
      }
      out = ResourceWrapFiles::WriteTaggedContainer(argv[2], first);
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resource_wrap: %s\n", e.what());
    return 1;
  }
  if (!WriteFile(argv[4], out)) {
    std::fprintf(stderr, "resource_wrap: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
