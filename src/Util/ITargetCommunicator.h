#pragma once

#include <cstddef>
#include <string>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {
struct PackListFileSet;
}
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Util::Common {

// The engine's link to the development tools' view of the program: the
// reader of pack lists (comma-separated texts of root paths and file sets)
// that the pack resource manager implements, and what the cut-tool link
// asks of the resources the tool manages. Every operation but the reader's
// answers "nothing there" by default.
class ITargetCommunicator {
 public:
  using FileSet = Tools::TargetViewer::PackResource::PackListFileSet;
  using ResourceNode = Engine::Dw::SceneGraph::Resource::ResourceNode;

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

  // What a tool is looking at; no tool attaches to this program.
  class IViewingContext {
   public:
    virtual ~IViewingContext() = default;
  };

  virtual ~ITargetCommunicator() = default;

  virtual IViewingContext* GetViewingContext() { return nullptr; }

  // The pack-list loader: loads the files a pack list (a file inside the
  // data root, already resolved) names for a cut's resource.
  virtual bool LoadPackList(const std::string& path, ResourceNode* resource) {
    (void)path;
    (void)resource;
    return false;
  }
  // Finishes the loads the last pack list started.
  virtual void CompletePackListLoad() {}
  // Forgets what was loaded for a resource that goes.
  virtual void ForgetResource(ResourceNode* resource) { (void)resource; }
  // Loads every file of a pack list that is not loaded yet (the reader is
  // opened, walked and finished); false when the list cannot be read.
  virtual bool LoadPackListFiles(const std::string& path) {
    (void)path;
    return false;
  }
  // The list of items loaded for the tool.
  virtual std::size_t GetLoadedItemCount() { return 0; }
  virtual void* GetLoadedItem(std::size_t index) {
    (void)index;
    return nullptr;
  }
  virtual void RemoveLoadedItem(void* item) { (void)item; }
};

// The process's target communicator: no tool views the program, so its
// viewing context is always null.
ITargetCommunicator* GetTargetCommunicator();

}  // namespace YORB::Ulka::Util::Common
