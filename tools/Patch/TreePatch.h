#pragma once

#include <cstdint>
#include <string>

namespace Tools::Patch {

// How WriteTreePatch writes a patch.
struct TreePatchOptions {
  std::uint8_t version = 2;
  // 'N' stored, 'Z' zlib, 0: zlib where it is smaller, else stored.
  char compression = 0;
  int zlibLevel = 6;
  // -1 writes no option chunk; 0 or 1 writes one with that value.
  int ignoreMissing = -1;
  int ignoreOldMismatch = -1;
  bool freeSpace = true;
};

struct TreePatchSummary {
  std::uint32_t added = 0;
  std::uint32_t modified = 0;
  std::uint32_t replaced = 0;  // delete then add: attributes the new file no longer has
  std::uint32_t deleted = 0;
  std::uint32_t directoriesAdded = 0;
  std::uint32_t directoriesDeleted = 0;
  std::uint64_t dataBytes = 0;
};

// Compares two folder trees and writes the patch that turns the old one into
// the new one: a directory of the new tree that the old one lacks is added
// (parents first), a new file is added, a changed file modified (or deleted
// and added when it must lose the executable or read-only attribute, which a
// modify cannot clear), a file only in the old tree deleted, and a directory
// only in the old tree deleted after its files (deepest first). Files with
// equal content are left out. Attributes: executable when the owner may run
// the file, read-only when nobody may write it. Symbolic links in either tree
// are refused. Paths use "/".
bool WriteTreePatch(const std::string& oldRoot, const std::string& newRoot, const std::string& patchPath,
                    const TreePatchOptions& options, TreePatchSummary* summary, std::string* error);

}  // namespace Tools::Patch
