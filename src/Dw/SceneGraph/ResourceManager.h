#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/IResourceFileSource.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {
class IResourceData;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// Type code -> factory. Owns its factories: registering under a code that
// has one deletes the old factory; destruction deletes all.
class ResourceFactory : public Memory::Object {
 public:
  ResourceFactory() = default;
  ~ResourceFactory() override;
  ResourceFactory(const ResourceFactory&) = delete;
  ResourceFactory& operator=(const ResourceFactory&) = delete;

  // Registers in the process-wide manager's registry.
  static void RegisterNodeFactory(std::uint32_t type, IResourceNodeFactory* factory);

  void Register(std::uint32_t type, IResourceNodeFactory* factory);
  IResourceNodeFactory* Find(std::uint32_t type) const;
  void Clear();
  std::size_t Size() const { return factories_.size(); }

 private:
  std::map<std::uint32_t, IResourceNodeFactory*> factories_;
};

// Builds resource trees: one ResourceRoot per file, one child per resource,
// each made by the factory registered for its type code. Registers 'bin',
// 'trb', 'skl', 'elb' and 'depb' itself.
class ResourceManager : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph";
  static constexpr std::size_t kMaxNameLength = 255;

  static ResourceManager* GetInstance();
  static void DestroyInstance();

  IResourceNodeFactory* GetFactory(std::uint32_t type) const { return registry_.Find(type); }
  ResourceFactory& GetRegistry() { return registry_; }
  void ClearFactories() { registry_.Clear(); }
  const ResourceUid& GetCurrentFileId() const { return currentFileId_; }
  void SetCurrentFileId(const ResourceUid& id) { currentFileId_ = id; }

  // Asks the source for the file, waits (yielding) until it reports the
  // read ended, builds the tree and lets the bytes go. Null when the file
  // could not be had or is not a resource file.
  ResourceRoot* LoadTree(ResourceNode* parent, const ResourceUid& fileId, IResourceFileSource& source);

  // The root of the file's tree (count 0 without a parent; the parent holds
  // it otherwise); null when no root could be made.
  ResourceRoot* CreateTree(ResourceNode* parent, const ResourceUid& fileId,
                           const ResourceLoader::IResourceData& data);
  ResourceRoot* CreateTreeWithId(ResourceNode* parent, const ResourceUid& id,
                                 const ResourceLoader::IResourceData& data);
  ResourceRoot* CreateRoot(ResourceNode* parent, const ResourceUid& id, std::uint32_t type,
                           ResourceAllocationContext* context);
  ResourceNode* CreateNodeCopy(ResourceNode* parent, const char* name, const ResourceUid& id,
                               std::uint32_t type, const void* data, std::uint32_t size,
                               ResourceAllocationContext* context);
  ResourceNode* CreateNodeOnHandle(ResourceNode* parent, const char* name, const ResourceUid& id,
                                   std::uint32_t type, Memory::Alternative::IHandle* handle,
                                   ResourceAllocationContext* context, bool forceCopy);

  // The first ResourceRoot in pre-order whose id equals `id`.
  static ResourceRoot* FindRoot(DagNode* start, const ResourceUid& id);
  // Every resource node with exactly this type code, in pre-order.
  static std::vector<ResourceNode*> FindNodes(DagNode* start, std::uint32_t type);

  // How many packed files are being built inside each other right now.
  int GetNesting() const { return nesting_; }
  void EnterNesting() { ++nesting_; }
  void LeaveNesting() { --nesting_; }

 private:
  class ResourceRootFinder;
  class ResourceNodeFinder;

  ResourceManager();
  ~ResourceManager() override = default;

  ResourceNode* CreateCommon(IResourceNodeFactory* factory, ResourceNode* parent, const char* name,
                             const ResourceUid& id, std::uint32_t type, const void* data, std::uint32_t size,
                             Memory::Alternative::IHandle* handle, ResourceAllocationContext* context,
                             bool copy);

  ResourceFactory registry_;
  DefaultResourceNodeFactory fallback_;
  ResourceUid currentFileId_;
  int nesting_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
