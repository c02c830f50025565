#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/DataPack.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {

class SchedulerParameter;
using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

// A cut's way to its outside resources: the entries of its resource table,
// asked of a caller's reference resource and then of the cut's own, and its
// data packs by number through the world's pack handler.
class ResourceReference : public Common::CutSceneObject {
 public:
  ResourceReference(Fw::SceneObject::IReferenceResource* reference, SchedulerParameter* parameter,
                    const ResourceTable* table, ResourceNode* node)
      : parameter_(parameter), node_(node), reference_(reference), table_(table) {}
  ~ResourceReference() override = default;

  // Entry `index` of the resource table (null outside it or without one).
  virtual ResourceNode* RequestByIndex(Fw::SceneObject::IReferenceResource* lookup, std::int64_t index);
  // The node named `name` (16 bytes) of that type (0 = any).
  virtual ResourceNode* Request(Fw::SceneObject::IReferenceResource* lookup, const std::uint8_t* name,
                                std::uint32_t type);
  virtual const std::uint8_t* GetName(std::int64_t index) const;
  virtual void CopyName(std::uint8_t (&out)[16], std::int64_t index) const;
  virtual std::uint32_t GetTypeCode(std::int64_t index) const;
  virtual bool RequestPackLoad(std::int32_t packId);
  virtual bool QueryPackLoaded(std::int32_t packId);
  virtual bool RequestPackUnload(std::int32_t packId);
  virtual ResourceNode* GetResourceNode() const { return node_; }

  SchedulerParameter* GetSchedulerParameter() const { return parameter_; }
  Fw::SceneObject::IReferenceResource* GetReferenceResource() const { return reference_; }
  const ResourceTable* GetResourceTable() const { return table_; }
  // Follows the runtime data (its resource table record keeps its address).
  void SetResourceTable(const ResourceTable* table) { table_ = table; }

 private:
  // The name of pack `packId`; false without one.
  bool PackName(std::int32_t packId, char (&out)[256]) const;

  SchedulerParameter* parameter_;
  ResourceNode* node_;
  Fw::SceneObject::IReferenceResource* reference_;
  const ResourceTable* table_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
