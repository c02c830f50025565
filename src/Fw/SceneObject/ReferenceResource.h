#pragma once

#include <cstdint>
#include <vector>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

// Resource nodes a scene object keeps alive (one reference each), found by
// id and type code after the world's resource scene graph had its say.
class ReferenceResource : public IReferenceResource, public Memory::Object {
 public:
  explicit ReferenceResource(IResourceSceneGraph* graph);
  ~ReferenceResource() override;
  ReferenceResource(const ReferenceResource&) = delete;
  ReferenceResource& operator=(const ReferenceResource&) = delete;

  std::int32_t QueryGraphCount(std::uintptr_t argument) override;
  std::int32_t QueryGraph(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d) override;
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(nodes_.size()); }
  ResourceNode* GetAt(std::int32_t index) const override;
  ResourceNode* Find(std::uint32_t type, const ResourceUid& id) override;
  void Insert(ResourceNode* node, std::int32_t position) override;
  void Remove(ResourceNode* node) override;
  void Clear() override;
  bool AddListener(IReferenceResourceListener* listener) override;
  bool RemoveListener(IReferenceResourceListener* listener) override;
  // Room for at least n listeners; more than kMaximumListeners throws
  // std::length_error.
  static constexpr std::size_t kMaximumListeners = (std::size_t{1} << 30) - 1;
  void ReserveListeners(std::size_t n);
  std::size_t GetListenerCapacity() const { return listeners_.capacity(); }

 private:
  IResourceSceneGraph* graph_;
  std::vector<ResourceNode*> nodes_;
  std::vector<IReferenceResourceListener*> listeners_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
