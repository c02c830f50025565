#pragma once

// The data set's manifest (manifest.txt beside the data): the profile, the
// versions of the Debian packages whose files went in, and one line per file
// with its path inside the data set, its size and its SHA-256, in path order.
// Two builds of one profile on one Debian release have equal manifests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SampleData {

inline constexpr const char kManifestName[] = "manifest.txt";

struct ManifestEntry {
  std::string path;
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hexadecimal digits
};

struct Manifest {
  std::string profile;
  // (package, version), in the order given.
  std::vector<std::pair<std::string, std::string>> debian;
  std::vector<ManifestEntry> entries;
};

std::string Sha256Hex(const std::uint8_t* data, std::size_t size);

std::string FormatManifest(const Manifest& manifest);
// False with a message (line number) for a malformed manifest.
bool ParseManifest(const std::string& text, Manifest* out, std::string* error);

}  // namespace SampleData
