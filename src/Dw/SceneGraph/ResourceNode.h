#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/SceneGraph/DagNode.h"
#include "src/Dw/SceneGraph/IReferenceRequestListener.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// The base of every loaded engine resource: a tree node with a 16-byte id,
// a type code and a data size. A short name (under 16 characters) lives in
// the id itself while the id is null; longer names and names that differ
// from the id go to the node's name record.
//
// Binding: Bind turns the node's bytes into live objects and may answer
// false for several calls (the asynchronous binding calls it again every
// frame). Subclasses of other modules override Bind, GetBindState,
// HasFailed, RequestReferenceResources, HasData, LockData, UnlockData and
// GetMemoryUsage.
class ResourceNode : public DagNode {
 public:
  static const NodeType kType;
  using NodeList = std::vector<ResourceNode*>;

  ResourceNode();
  explicit ResourceNode(const char* name);
  ~ResourceNode() override;

  const NodeType* GetNodeType() const override { return &kType; }
  const char* GetName() const override;
  void SetName(const char* text) override;
  bool IsTransformNode() const override { return false; }
  bool HasName() const override { return DagNode::HasName(); }
  bool CopyTransform(ResourceLoader::IHierarchyData*) override { return true; }
  virtual bool Bind() { return true; }
  virtual std::uint8_t GetBindState() const { return 1; }
  virtual bool HasFailed() const { return false; }
  virtual void RequestReferenceResources(IReferenceRequestListener* listener);
  virtual bool GetUserFlag() const { return (flags_ & kUserFlag) != 0; }
  virtual bool HasData() const { return true; }
  virtual void LockData() {}
  virtual void UnlockData() {}
  virtual std::uint32_t GetMemoryUsage() const { return 0; }

  void SetResourceId(const ResourceUid& id);
  const ResourceUid& GetResourceId() const { return id_; }
  std::uint32_t GetType() const { return type_; }
  void SetType(std::uint32_t type) { type_ = type; }
  std::uint32_t GetDataSize() const { return dataSize_; }
  void SetDataSize(std::uint32_t size) { dataSize_ = size & 0x7FFFFFFFu; }

  // Searches; a type of 0 means any type, `skipSelf` leaves the start node out.
  ResourceNode* FindByType(std::uint32_t type, bool skipSelf);
  ResourceNode* FindChildByType(std::uint32_t type, bool skipSelf);
  ResourceNode* FindDescendant(const ResourceUid& id, std::uint32_t type, bool skipSelf);
  ResourceNode* FindChild(const ResourceUid& id, std::uint32_t type, bool skipSelf);
  void CollectByType(NodeList& out, std::uint32_t type, bool skipSelf);
  void CollectChildrenByType(NodeList& out, std::uint32_t type, bool skipSelf);
  static bool Matches(const ResourceUid& id, const ResourceNode* node, std::uint32_t type);

  // What the name word holds besides a record.
  enum class NameState : std::uint8_t { kNone = 0, kInId = 1, kIdText = 2, kRecord = 4 };
  NameState GetNameState() const;

 protected:
  static constexpr std::uint8_t kUserFlag = 1u << 0;

 private:
  template <class Visit>
  void WalkPreOrder(bool skipSelf, Visit&& visit);

  ResourceUid id_;
  [[maybe_unused]] char idTerminator_ = 0;  // id bytes read as a text always end here
  std::uint32_t type_ = kTypeNull;
  std::uint32_t dataSize_ = 0;
  std::uint8_t flags_ = 0;
  NameState nameState_ = NameState::kNone;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
