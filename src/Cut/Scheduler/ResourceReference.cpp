#include "src/Cut/Scheduler/ResourceReference.h"

#include <cstring>

#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

ResourceNode* ResourceReference::RequestByIndex(Fw::SceneObject::IReferenceResource* lookup,
                                                std::int64_t index) {
  std::uint8_t name[16];
  CopyName(name, index);
  return Request(lookup, name, GetTypeCode(index));
}

ResourceNode* ResourceReference::Request(Fw::SceneObject::IReferenceResource* lookup,
                                         const std::uint8_t* name, std::uint32_t type) {
  if (name == nullptr) return nullptr;
  Dw::SceneGraph::Resource::ResourceUid id;
  std::memcpy(id.bytes, name, sizeof(id.bytes));
  if (id.IsNull()) return nullptr;
  if (lookup != nullptr) {
    if (ResourceNode* node = lookup->Find(type, id)) return node;
  }
  return reference_ != nullptr ? reference_->Find(type, id) : nullptr;
}

const std::uint8_t* ResourceReference::GetName(std::int64_t index) const {
  return table_ != nullptr ? table_->GetName(index) : nullptr;
}

void ResourceReference::CopyName(std::uint8_t (&out)[16], std::int64_t index) const {
  if (table_ != nullptr) {
    table_->CopyName(out, index);
  } else {
    std::memset(out, 0, sizeof(out));
  }
}

std::uint32_t ResourceReference::GetTypeCode(std::int64_t index) const {
  return table_ != nullptr ? table_->GetTypeCode(index) : 0;
}

bool ResourceReference::PackName(std::int32_t packId, char (&out)[256]) const {
  return table_ != nullptr && table_->GetPackName(packId, out, sizeof(out));
}

bool ResourceReference::RequestPackLoad(std::int32_t packId) {
  char name[256];
  if (!PackName(packId, name)) return false;
  IPackHandler* packs = parameter_ != nullptr ? parameter_->GetPackHandler() : nullptr;
  return packs != nullptr && packs->Load(name, node_);
}

bool ResourceReference::QueryPackLoaded(std::int32_t packId) {
  char name[256];
  if (!PackName(packId, name)) return false;
  IPackHandler* packs = parameter_ != nullptr ? parameter_->GetPackHandler() : nullptr;
  return packs != nullptr && packs->IsLoaded(name, node_);
}

bool ResourceReference::RequestPackUnload(std::int32_t packId) {
  char name[256];
  if (!PackName(packId, name)) return false;
  if (IPackHandler* packs = parameter_ != nullptr ? parameter_->GetPackHandler() : nullptr)
    packs->Unload(name, node_);
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
