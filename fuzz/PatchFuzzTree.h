#pragma once

// The small installation the patch check-pass target runs over, shared with
// the seed writer so that its seeds name files that exist.

namespace Fuzz::PatchFuzzTree {

struct File {
  const char* path;
  const char* content;
};

inline constexpr File kFiles[] = {
    {"a.txt", "alpha"},
    {"dir/b.bin", "beta"},
    {"dir/sub/c.dat", "gamma"},
};
inline constexpr const char* kDirectories[] = {"dir", "dir/sub", "empty"};

}  // namespace Fuzz::PatchFuzzTree
