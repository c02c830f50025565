#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The listing and file services the effect package catalogue reads through.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Names of the folders in the folder, at most `capacity`; false when the
  // folder cannot be listed.
  virtual bool ListFolders(const std::string& path, std::uint32_t capacity,
                           std::vector<std::string>& names) const = 0;
  // Names of the regular files ending in `extension`, at most `capacity`.
  virtual bool ListFiles(const std::string& path, const std::string& extension, std::uint32_t capacity,
                         std::vector<std::string>& names) const = 0;
  // The whole file; false when it cannot be opened or read, or is larger
  // than maxBytes (error says which).
  virtual bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<char>& bytes,
                        std::string* error) const = 0;
};

// The host's file system. Listings are sorted by name so that a catalogue
// is the same on every run; hidden entries (leading '.') are left out.
class HostFileSystem final : public IFileSystem {
 public:
  bool ListFolders(const std::string& path, std::uint32_t capacity,
                   std::vector<std::string>& names) const override;
  bool ListFiles(const std::string& path, const std::string& extension, std::uint32_t capacity,
                 std::vector<std::string>& names) const override;
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<char>& bytes,
                std::string* error) const override;
};

// A path from the root of a file system or a drive ("/x", "\\x", "C:x").
bool IsAbsolutePath(const std::string& path);

// "<root>/<dataDirectory><tail>" when it stays inside root: false for an
// empty root, a tail or data folder with a ".." part, an absolute data
// folder, a tail with a drive letter, or a result longer than maxLength.
bool ResolveInsideRoot(const std::string& root, const std::string& dataDirectory, const std::string& tail,
                       std::size_t maxLength, std::string& out);
// The two halves of ResolveInsideRoot: "<root>/<dataDirectory>" with
// slashes (false for an empty root or an escaping data folder), and whether
// a tail (already with slashes) stays below it.
bool ResolvePrefix(const std::string& root, const std::string& dataDirectory, std::string& prefix);
bool TailStaysInside(std::string_view tail);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
