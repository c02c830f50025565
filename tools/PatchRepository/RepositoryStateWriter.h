#pragma once

// Writes the on-disk state of one patch repository, as an interrupted or a
// finished update leaves it, through the repository's own writers: the
// version file, the list file of downloaded patch files not yet installed
// (each created in the store folder), and, for an interrupted update, the
// update marker.

#include <string>
#include <vector>

namespace Tools::PatchRepository {

struct RepositoryState {
  std::string downloadFolder;
  std::string installFolder;
  bool game = false;  // the boot repository otherwise
  std::string version;
  // File names of downloaded patch files not yet installed, made in
  // "<download folder>/patch_store".
  std::vector<std::string> pendingFiles;
  bool interrupted = false;
};

// False when a file cannot be written.
bool WriteRepositoryState(const RepositoryState& state);

}  // namespace Tools::PatchRepository
