// effect_graph_write <out file> [name=id ...]: writes an effect graph list;
// ids are decimal or 0x-prefixed hexadecimal.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/EffectGraph/GraphListWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out file> [name=id ...]\n", argv[0]);
    return 2;
  }
  std::vector<Tools::EffectGraph::GraphListItem> items;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "not name=id: %s\n", arg.c_str());
      return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(arg.c_str() + eq + 1, &end, 0);
    if (end == nullptr || *end != '\0' || id > 0xFFFFFFFFul) {
      std::fprintf(stderr, "bad id: %s\n", arg.c_str());
      return 2;
    }
    items.push_back({static_cast<std::uint32_t>(id), arg.substr(0, eq)});
  }
  const auto bytes = Tools::EffectGraph::WriteGraphList(items);
  if (!bytes) {
    std::fprintf(stderr, "a name is longer than %zu characters\n", Tools::EffectGraph::kMaxGraphNameLength);
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  return file ? 0 : 1;
}
