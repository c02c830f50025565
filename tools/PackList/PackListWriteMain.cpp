// pack_list_write <output.pkl> [-r root]... [-s name [-p parentId parentType]
//                 [-f name type path [-t target]]...]...
// Writes a pack list: search roots (-r), then file sets (-s, "" for an
// unnamed one) with their parent (-p) and files (-f, each with an optional
// node target -t).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/PackList/PackListWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pack_list_write <output.pkl> [-r root]... [-s name [-p parentId parentType] "
               "[-f name type path [-t target]]...]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Tools::PackList::PackListSource source;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    const int left = argc - i - 1;
    if (option == "-r" && left >= 1) {
      source.rootPaths.push_back(argv[++i]);
    } else if (option == "-s" && left >= 1) {
      source.sets.emplace_back();
      source.sets.back().name = argv[++i];
    } else if (option == "-p" && left >= 2 && !source.sets.empty()) {
      source.sets.back().parentId = argv[++i];
      source.sets.back().parentType = argv[++i];
    } else if (option == "-f" && left >= 3 && !source.sets.empty()) {
      source.sets.back().files.push_back({argv[i + 1], argv[i + 2], argv[i + 3], {}});
      i += 3;
    } else if (option == "-t" && left >= 1 && !source.sets.empty() && !source.sets.back().files.empty()) {
      source.sets.back().files.back().target = argv[++i];
    } else {
      return Usage();
    }
  }
  std::string text;
  std::string error;
  if (!Tools::PackList::WritePackList(source, &text, &error)) {
    std::fprintf(stderr, "pack_list_write: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  if (!out) {
    std::fprintf(stderr, "pack_list_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
