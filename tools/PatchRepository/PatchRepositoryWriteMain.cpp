// patch_repository_write <download folder> <install folder> boot|game <version>
//                        [--interrupted] [pending patch file name ...]
// Writes one repository's state (see RepositoryStateWriter.h).

#include <cstdio>
#include <cstring>

#include "tools/PatchRepository/RepositoryStateWriter.h"

int main(int argc, char** argv) {
  if (argc < 5 || (std::strcmp(argv[3], "boot") != 0 && std::strcmp(argv[3], "game") != 0)) {
    std::fprintf(
        stderr,
        "usage: %s <download folder> <install folder> boot|game <version> [--interrupted] [file ...]\n",
        argv[0]);
    return 2;
  }
  Tools::PatchRepository::RepositoryState state;
  state.downloadFolder = argv[1];
  state.installFolder = argv[2];
  state.game = std::strcmp(argv[3], "game") == 0;
  state.version = argv[4];
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--interrupted") == 0) {
      state.interrupted = true;
    } else {
      state.pendingFiles.emplace_back(argv[i]);
    }
  }
  if (!Tools::PatchRepository::WriteRepositoryState(state)) {
    std::fprintf(stderr, "%s: the repository state could not be written\n", argv[0]);
    return 1;
  }
  return 0;
}
