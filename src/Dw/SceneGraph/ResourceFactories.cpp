#include "src/Dw/ResourceLoader/ResourceData.h"
#include "src/Dw/SceneGraph/IResourceNodeFactory.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

std::uint8_t GetResourceOptionByte() {
  return 1;
}

ResourceNode* ReferencedResourceNodeFactory::CreateCounting(std::uint32_t, const char* name, const void*,
                                                            std::uint32_t,
                                                            ResourceAllocationContext* context) {
  ResourcePool* pool = context != nullptr ? context->pool : nullptr;
  if (pool != nullptr && !pool->HasBlock()) pool->total += RoundUpTo8(GetNodeSize());
  return new (kPlaceholderCategory) ResourceNode(name);
}

ResourceNode* PackedResourceNodeFactory::Build(const char* name, const void* data, std::uint32_t size,
                                               ResourceAllocationContext* context) {
  ResourceManager* manager = ResourceManager::GetInstance();
  if (manager == nullptr || data == nullptr || manager->GetNesting() >= kMaxNesting) return nullptr;
  // The nested file is prepared in place, inside the loaded buffer, as the
  // outer file was.
  ResourceLoader::ResourceData view(const_cast<void*>(data), size, context);
  if (!view.IsValid()) return nullptr;
  const ResourceUid id = ResourceUid::FromText(name);
  manager->SetCurrentFileId(id);
  manager->EnterNesting();
  ResourceNode* root = manager->CreateTree(nullptr, id, view);
  manager->LeaveNesting();
  return root;
}

bool PackedResourceNodeFactory::Create(ResourceNode** out, std::uint32_t, const char* name, const void* data,
                                       std::uint32_t size, ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = Build(name, data, size, context);
  return *out != nullptr;
}

ResourceNode* PackedResourceNodeFactory::CreateCounting(std::uint32_t, const char* name, const void* data,
                                                        std::uint32_t size,
                                                        ResourceAllocationContext* context) {
  return Build(name, data, size, context);
}

ResourceNode* PackedResourceNodeFactory::CreateFromHandle(std::uint32_t, const char* name,
                                                          Memory::Alternative::IHandle* handle,
                                                          std::uint32_t size,
                                                          ResourceAllocationContext* context) {
  if (handle == nullptr) return nullptr;
  const std::size_t bytes = handle->Size() < size ? handle->Size() : size;
  return Build(name, handle->Address(), static_cast<std::uint32_t>(bytes), context);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
