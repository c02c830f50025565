#pragma once

#include <cstddef>
#include <string>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {
struct PackListFileSet;
}

namespace YORB::Ulka::Util::Common {

// The engine's link to a development viewing tool. Of it this program has
// only the reader of pack lists (comma-separated texts of root paths and file
// sets); the pack resource manager implements it.
class ITargetCommunicator {
 public:
  using FileSet = Tools::TargetViewer::PackResource::PackListFileSet;

  class IPackFileReader {
   public:
    virtual ~IPackFileReader() = default;
    virtual bool LoadFromFile(const std::string& path) = 0;
    virtual bool LoadFromMemory(const char* text, std::size_t size) = 0;
    virtual std::size_t GetRootPathCount() const = 0;
    // Null past the end.
    virtual const char* GetRootPath(std::size_t index) const = 0;
    // Sets the iterator to 0 and answers the next root path.
    virtual const char* FirstRootPath(std::size_t& iterator) const = 0;
    // The root path at the iterator; the iterator then grows by 1.
    virtual const char* NextRootPath(std::size_t& iterator) const = 0;
    virtual std::size_t GetFileSetCount() const = 0;
    virtual const FileSet* GetFileSet(std::size_t index) const = 0;
    virtual const FileSet* FirstFileSet(std::size_t& iterator) const = 0;
    virtual const FileSet* NextFileSet(std::size_t& iterator) const = 0;
  };

  virtual ~ITargetCommunicator() = default;
};

}  // namespace YORB::Ulka::Util::Common
