#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Common/ResourceId.h"
#include "src/Vfx/Vek/Debug/PlayerFaces.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

class IFileSystem;
class PackageEntry;

inline constexpr char kPackageExtension[] = ".veff.pkl";
inline constexpr char kPackageLineMarker[] = "#file,";
inline constexpr char kPlatformPlaceholder[] = ".*.";
inline constexpr char kPlatformName[] = ".ps3.";
// Listing capacity: 0x80000 bytes of 256-byte records.
inline constexpr std::uint32_t kListingCapacity = 0x80000 / 256;
inline constexpr std::size_t kMaxFolderPath = 255;
inline constexpr std::size_t kMaxResolvedPath = 511;
// Package files are read whole; anything larger is refused.
inline constexpr std::size_t kMaxPackageBytes = 16u << 20;
inline constexpr std::size_t kMaxEntryBytes = 256u << 20;

// Kind index of a type tag: "vins" 0, "leaf" 1, "veff" 2, "vmdl" 3, "vtex" 5,
// 6 for any other.
std::uint8_t KindIndexOfTag(std::uint32_t tag);
constexpr std::uint32_t MakeTag(const char (&text)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// What packages and entries need of the player that owns them.
class IPackageHost {
 public:
  virtual ~IPackageHost() = default;
  virtual const IFileSystem* GetFileSystem() const = 0;
  virtual const std::string& GetRootDirectory() const = 0;
  virtual const std::string& GetDataDirectory() const = 0;
  virtual const std::string& GetPathMarker() const = 0;
  virtual IEntryNodeFactory* GetNodeFactory() const = 0;
  virtual PackageEntry* FindPackedResource(std::uint32_t kind, const Common::ResourceId& id) = 0;
  virtual PackageEntry* CreateEntry(const std::string& path, std::uint32_t kind, const Common::ResourceId& id,
                                    bool addReference) = 0;
  virtual void ReleaseEntry(PackageEntry* entry) = 0;
};

// One line of a package file.
struct PackageLine {
  Common::ResourceId id;
  std::uint32_t kind;
  std::string path;  // resolved
};

// Reads the "#file," lines of a package text. False, with the reason, for a
// line shorter than its layout, a path without the platform placeholder or a
// path that would leave the root; nothing is kept then.
bool ParsePackageText(const char* text, std::size_t size, const std::string& rootDirectory,
                      const std::string& dataDirectory, const std::string& pathMarker,
                      std::vector<PackageLine>& lines, std::string* error);

// One loaded resource file, shared by the packages that list it.
class PackageEntry {
 public:
  PackageEntry(std::uint8_t category, IPackageHost* host, std::string path, std::uint32_t kind,
               const Common::ResourceId& id);
  ~PackageEntry();
  PackageEntry(const PackageEntry&) = delete;
  PackageEntry& operator=(const PackageEntry&) = delete;

  bool Load();
  void AddReference() { ++references_; }
  void ReleaseReference() { --references_; }

  const Common::ResourceId& id() const { return id_; }
  std::uint32_t kind() const { return kind_; }
  const std::string& path() const { return path_; }
  std::uint32_t references() const { return references_; }
  IEntryNode* node() const { return node_.get(); }
  const std::vector<char>& image() const { return image_; }
  std::uint8_t category() const { return category_; }

 private:
  Common::ResourceId id_;
  std::uint32_t kind_;
  IPackageHost* host_;
  std::string path_;
  std::uint32_t references_ = 0;
  std::unique_ptr<IEntryNode> node_;
  std::vector<char> image_;
  std::uint8_t category_;
};

// One ".veff.pkl" file: unparsed, parsed, or loaded (its entries held).
class Package {
 public:
  Package(std::uint8_t category, IPackageHost* host, std::string path);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  bool Parse();
  bool Load();
  bool Unload();
  std::int32_t LastEntryIndex() const;
  IPlayableResource* LastEntryResource() const;
  PackageEntry* LastEntry() const;

  const std::string& path() const { return path_; }
  bool parsed() const { return parsed_; }
  bool loaded() const { return loaded_; }
  std::uint32_t entryCount() const { return static_cast<std::uint32_t>(lines_.size()); }
  const PackageLine& line(std::uint32_t index) const { return lines_[index]; }
  const std::string& lastError() const { return error_; }
  std::uint8_t category() const { return category_; }

 private:
  IPackageHost* host_;
  std::string path_;
  std::vector<PackageLine> lines_;
  std::vector<PackageEntry*> entries_;
  std::string error_;
  bool parsed_ = false;
  bool loaded_ = false;
  std::uint8_t category_;
};

// One folder of the catalogue, built with everything below it from the
// listings of the moment of construction.
class PackageFolder {
 public:
  PackageFolder(std::uint8_t category, PackageFolder* parent, IPackageHost* host, std::string path);
  ~PackageFolder();
  PackageFolder(const PackageFolder&) = delete;
  PackageFolder& operator=(const PackageFolder&) = delete;

  bool LoadPackages(std::int32_t index);
  bool UnloadPackages(std::int32_t index);

  const PackageFolder* Parent() const { return parent_; }
  std::uint32_t ChildCount() const { return static_cast<std::uint32_t>(subfolders_.size()); }
  const PackageFolder* Child(std::uint32_t index) const { return subfolders_[index].get(); }
  std::uint32_t ItemCount() const { return static_cast<std::uint32_t>(packages_.size()); }
  Package* Item(std::uint32_t index) const { return packages_[index].get(); }

  const std::string& path() const { return path_; }
  std::uint32_t folderTotal() const { return folderTotal_; }
  std::uint32_t packageTotal() const { return packageTotal_; }
  std::uint32_t packageCount() const { return ItemCount(); }

 private:
  PackageFolder* parent_;
  IPackageHost* host_;
  std::string path_;
  std::vector<std::unique_ptr<PackageFolder>> subfolders_;
  std::uint32_t folderTotal_ = 0;
  std::vector<std::unique_ptr<Package>> packages_;
  std::uint32_t packageTotal_ = 0;
  std::uint8_t category_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
