// patch_write: writes the ZuDudez patch that turns one folder tree into another.
//
//   patch_write [--version 1|2] [--stored|--zlib] [--level N] [--ignore-missing 0|1]
//               [--ignore-mismatch 0|1] [--no-free-space] <old tree> <new tree> <patch>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/Patch/TreePatch.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: patch_write [--version 1|2] [--stored|--zlib] [--level N] [--ignore-missing 0|1]\n"
      "                   [--ignore-mismatch 0|1] [--no-free-space] <old tree> <new tree> <patch>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Tools::Patch::TreePatchOptions options;
  int i = 1;
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--version" && hasValue) {
      options.version = static_cast<std::uint8_t>(std::atoi(argv[++i]));
    } else if (option == "--stored") {
      options.compression = 'N';
    } else if (option == "--zlib") {
      options.compression = 'Z';
    } else if (option == "--level" && hasValue) {
      options.zlibLevel = std::atoi(argv[++i]);
    } else if (option == "--ignore-missing" && hasValue) {
      options.ignoreMissing = std::atoi(argv[++i]);
    } else if (option == "--ignore-mismatch" && hasValue) {
      options.ignoreOldMismatch = std::atoi(argv[++i]);
    } else if (option == "--no-free-space") {
      options.freeSpace = false;
    } else {
      return Usage();
    }
  }
  if (argc - i != 3 || (options.version != 1 && options.version != 2)) return Usage();
  Tools::Patch::TreePatchSummary summary;
  std::string error;
  if (!Tools::Patch::WriteTreePatch(argv[i], argv[i + 1], argv[i + 2], options, &summary, &error)) {
    std::fprintf(stderr, "patch_write: %s\n", error.c_str());
    return 1;
  }
  std::printf("added %u, modified %u, replaced %u, deleted %u, directories +%u -%u, %llu data bytes\n",
              summary.added, summary.modified, summary.replaced, summary.deleted, summary.directoriesAdded,
              summary.directoriesDeleted, static_cast<unsigned long long>(summary.dataBytes));
  return 0;
}
