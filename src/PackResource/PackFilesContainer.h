#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/PackResource/PackFileParam.h"
#include "src/PackResource/PackIds.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

struct FileInfo {
  PackId id{};
  std::uint32_t type = 0;
  std::string path;
  PackNode* parent = nullptr;    // the deepest node the list's target bound
  std::vector<PackNode*> bound;  // each holds a reference
};

struct PackFileInfo {
  std::string name;
  PackId parentId{};
  std::uint32_t type = 0;
  std::int32_t checksum = 0;
  std::size_t index = 0;  // its place in the container
  std::vector<FileInfo> files;
  PackNode* parentNode = nullptr;  // asked for on first use
};

// The listed packs and the search roots their relative file paths are
// resolved against. Freed places are reused.
class PackFilesContainer {
 public:
  static constexpr std::size_t kReservedPacks = 256;
  static constexpr std::size_t kReservedRoots = 16;

  explicit PackFilesContainer(PackFileParam& param);
  ~PackFilesContainer();
  PackFilesContainer(const PackFilesContainer&) = delete;
  PackFilesContainer& operator=(const PackFilesContainer&) = delete;

  // An empty path is refused; a root ends in a separator and is listed once
  // whatever the case of its letters.
  bool AddSearchRoot(const std::string& path);
  std::vector<std::string> GetSearchRoots() const;
  // Absolute paths are taken as they are; otherwise the first root under
  // which the file exists.
  bool ResolvePath(const std::string& path, std::string& full) const;

  PackFileInfo* FindByName(const std::string& name);
  PackFileInfo* Find(const std::string& name, const std::string& parentId, std::uint32_t type);
  PackFileInfo* AddPack(const std::string& name, const std::string& parentId, std::uint32_t type);
  // Releases the nodes the pack's files bound; the pack's requests must be
  // gone already.
  void Remove(PackFileInfo* pack);
  void RemoveAll();
  std::size_t GetPackCount() const;
  std::vector<PackFileInfo*> GetPacks() const;
  // The scene-graph node with the pack's parent id and type under the root.
  PackNode* GetParentNode(PackFileInfo& pack);

 private:
  PackFileParam& param_;
  mutable std::recursive_mutex mutex_;
  std::vector<std::unique_ptr<PackFileInfo>> packs_;
  std::vector<std::string> roots_;
  std::size_t longestRoot_ = 0;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
