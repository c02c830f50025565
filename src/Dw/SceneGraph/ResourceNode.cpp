#include "src/Dw/SceneGraph/ResourceNode.h"

#include <cstring>

#include "src/Dw/SceneGraph/DependentResourceNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

const NodeType ResourceNode::kType{&DagNode::kType};

ResourceNode::ResourceNode() = default;

ResourceNode::ResourceNode(const char* name) {
  SetName(name);
}

ResourceNode::~ResourceNode() = default;

ResourceNode::NameState ResourceNode::GetNameState() const {
  return DagNode::HasName() ? NameState::kRecord : nameState_;
}

const char* ResourceNode::GetName() const {
  if (DagNode::HasName()) return DagNode::GetName();
  return reinterpret_cast<const char*>(id_.bytes);
}

void ResourceNode::SetName(const char* text) {
  if (text == nullptr) text = "";
  const ResourceUid f = ResourceUid::FromText(text);
  const std::size_t length = std::strlen(text);
  if (!DagNode::HasName() && length < ResourceUid::kSize) {
    switch (nameState_) {
      case NameState::kInId:
        id_ = f;
        return;
      case NameState::kNone:
        if (id_.IsNull()) {
          id_ = f;
          nameState_ = NameState::kInId;
          return;
        }
        if (id_ == f) {
          nameState_ = NameState::kIdText;
          return;
        }
        break;
      case NameState::kIdText:
        if (id_ == f) return;
        break;
      case NameState::kRecord:
        break;
    }
  } else if (nameState_ == NameState::kInId) {
    id_ = ResourceUid{};  // the old name leaves the id field
  }
  DagNode::SetName(text);
  nameState_ = DagNode::HasName() ? NameState::kRecord : NameState::kNone;
}

void ResourceNode::SetResourceId(const ResourceUid& id) {
  if (!DagNode::HasName() && (nameState_ == NameState::kInId || nameState_ == NameState::kIdText)) {
    if (id_ == id) {
      nameState_ = NameState::kIdText;
    } else if (id.IsNull()) {
      return;  // the name would be lost
    } else {
      char text[ResourceUid::kTextCapacity + 1] = {};
      std::memcpy(text, id_.bytes, ResourceUid::kTextCapacity);
      DagNode::SetName(text);
      nameState_ = DagNode::HasName() ? NameState::kRecord : NameState::kNone;
    }
  }
  id_ = id;
}

template <class Visit>
void ResourceNode::WalkPreOrder(bool skipSelf, Visit&& visit) {
  if (!skipSelf && visit(this)) return;
  // A growable stack of pending nodes: no sibling is ever dropped.
  std::vector<DagNode*> pending;
  if (GetFirstChild() != nullptr) pending.push_back(GetFirstChild());
  while (!pending.empty()) {
    DagNode* node = pending.back();
    if (node->GetNextSibling() != nullptr) {
      pending.back() = node->GetNextSibling();
    } else {
      pending.pop_back();
    }
    if (IsKindOf(node, kType) && visit(static_cast<ResourceNode*>(node))) return;
    if (node->GetFirstChild() != nullptr) pending.push_back(node->GetFirstChild());
  }
}

namespace {

bool TypeMatches(const ResourceNode* node, std::uint32_t type) {
  return type == kTypeAny || node->GetType() == type;
}

template <class Visit>
void ForSelfAndChildren(ResourceNode* self, bool skipSelf, Visit&& visit) {
  if (!skipSelf && visit(self)) return;
  for (DagNode* child = self->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    if (IsKindOf(child, ResourceNode::kType) && visit(static_cast<ResourceNode*>(child))) return;
  }
}

}  // namespace

ResourceNode* ResourceNode::FindByType(std::uint32_t type, bool skipSelf) {
  ResourceNode* found = nullptr;
  WalkPreOrder(skipSelf, [&](ResourceNode* node) {
    if (TypeMatches(node, type)) found = node;
    return found != nullptr;
  });
  return found;
}

ResourceNode* ResourceNode::FindChildByType(std::uint32_t type, bool skipSelf) {
  ResourceNode* found = nullptr;
  ForSelfAndChildren(this, skipSelf, [&](ResourceNode* node) {
    if (TypeMatches(node, type)) found = node;
    return found != nullptr;
  });
  return found;
}

ResourceNode* ResourceNode::FindDescendant(const ResourceUid& id, std::uint32_t type, bool skipSelf) {
  ResourceNode* found = nullptr;
  WalkPreOrder(skipSelf, [&](ResourceNode* node) {
    if (Matches(id, node, type)) found = node;
    return found != nullptr;
  });
  return found;
}

ResourceNode* ResourceNode::FindChild(const ResourceUid& id, std::uint32_t type, bool skipSelf) {
  ResourceNode* found = nullptr;
  ForSelfAndChildren(this, skipSelf, [&](ResourceNode* node) {
    if (Matches(id, node, type)) found = node;
    return found != nullptr;
  });
  return found;
}

void ResourceNode::CollectByType(NodeList& out, std::uint32_t type, bool skipSelf) {
  out.reserve(out.size() + 32);
  WalkPreOrder(skipSelf, [&](ResourceNode* node) {
    if (TypeMatches(node, type)) out.push_back(node);
    return false;
  });
}

void ResourceNode::CollectChildrenByType(NodeList& out, std::uint32_t type, bool skipSelf) {
  ForSelfAndChildren(this, skipSelf, [&](ResourceNode* node) {
    if (TypeMatches(node, type)) out.push_back(node);
    return false;
  });
}

bool ResourceNode::Matches(const ResourceUid& id, const ResourceNode* node, std::uint32_t type) {
  if (node == nullptr || id.IsNull()) return false;
  if (type != kTypeAny && node->GetType() != type) return false;
  if (node->GetResourceId() == id) return true;
  return node->HasName() && ResourceUid::FromText(node->GetName()) == id;
}

namespace {

// Passes requests on with both ids replaced through a remap table.
class RemappingListener : public IReferenceRequestListener {
 public:
  RemappingListener(IReferenceRequestListener* inner, const DependentResourceNode* table)
      : inner_(inner), table_(table) {}

  bool OnRequest(const ResourceUid& referencingId, std::uint32_t referencingType,
                 const ResourceUid& referencedId, std::uint32_t referencedType) override {
    ResourceUid from;
    ResourceUid to;
    table_->Remap(&from, referencingId);
    table_->Remap(&to, referencedId);
    return inner_ == nullptr || inner_->OnRequest(from, referencingType, to, referencedType);
  }

 private:
  IReferenceRequestListener* inner_;
  const DependentResourceNode* table_;
};

}  // namespace

void ResourceNode::RequestReferenceResources(IReferenceRequestListener* listener) {
  const DependentResourceNode* table = nullptr;
  for (DagNode* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    if (!IsExactly(child, DependentResourceNode::kType)) continue;
    auto* dependency = static_cast<DependentResourceNode*>(child);
    dependency->RequestReferenceResources(listener);
    if (dependency->IsTable()) {
      table = dependency;
      break;
    }
  }
  RemappingListener proxy(listener, table);
  IReferenceRequestListener* target = table != nullptr ? &proxy : listener;
  for (DagNode* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    if (!IsKindOf(child, kType) || IsExactly(child, DependentResourceNode::kType)) continue;
    static_cast<ResourceNode*>(child)->RequestReferenceResources(target);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
