#include "src/Lay/Parvel/LayoutInstanceSharedFolder.h"

#include "src/Lay/Parvel/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutInstanceSharedFolder::~LayoutInstanceSharedFolder() {
  Clear();
}

void LayoutInstanceSharedFolder::Clear() {
  std::vector<ILayoutInstanceSharedFolder*> folders;
  folders.swap(folders_);
  for (ILayoutInstanceSharedFolder* folder : folders) folder->Release();
  std::vector<ILayoutInstanceObject*> instances;
  instances.swap(instances_);
  for (ILayoutInstanceObject* instance : instances) instance->Release();
}

std::int32_t LayoutInstanceSharedFolder::GetNameCode(std::int32_t* out) const {
  if (out != nullptr) *out = nameCode_;
  return nameCode_;
}

bool LayoutInstanceSharedFolder::AddInstance(ILayoutInstanceObject* instance) {
  if (instance == nullptr) return false;
  instance->AddRef();
  instances_.push_back(instance);
  return true;
}

ILayoutInstanceObject* LayoutInstanceSharedFolder::GetInstance(std::int32_t index) const {
  return index >= 0 && index < GetInstanceCount() ? instances_[static_cast<std::size_t>(index)] : nullptr;
}

ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstance(const IInstanceObjectSearch& search) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (search.Matches(instance)) return instance;
  for (ILayoutInstanceSharedFolder* folder : folders_)
    if (ILayoutInstanceObject* found = folder->FindInstance(search)) return found;
  return nullptr;
}

ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstanceByName(const char* name) const {
  const std::int32_t code = LayoutClassCode(name);
  for (ILayoutInstanceObject* instance : instances_)
    if (SameLayoutName(instance->GetNameCode(), instance->GetName(), code, name)) return instance;
  for (ILayoutInstanceSharedFolder* folder : folders_)
    if (ILayoutInstanceObject* found = folder->FindInstanceByName(name)) return found;
  return nullptr;
}

void LayoutInstanceSharedFolder::CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const {
  for (ILayoutInstanceObject* instance : instances_)
    if (instance->NeedsUpdate()) list.push_back(instance);
  for (ILayoutInstanceSharedFolder* folder : folders_) folder->CollectUpdatable(list);
}

ILayoutInstanceSharedFolder* LayoutInstanceSharedFolder::GetSubFolder(std::int32_t index) const {
  return index >= 0 && index < GetSubFolderCount() ? folders_[static_cast<std::size_t>(index)] : nullptr;
}

bool LayoutInstanceSharedFolder::AddSubFolder(ILayoutInstanceSharedFolder* folder) {
  if (folder == nullptr || folder == this) return false;
  folder->AddRef();
  folders_.push_back(folder);
  return true;
}

void LayoutInstanceSharedFolder::Release() {
  if (--references_ > 0) return;
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory()) {
    factory->DestroySharedFolder(this);
    return;
  }
  delete this;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
