#include "src/Lay/Library/LayoutInstanceSharedFolder.h"

#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Lay/Library/LayoutBlock.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutInstanceSharedFolder::~LayoutInstanceSharedFolder() {
  ReleaseAllInstanceObjects();
  ReleaseAllChildFolders();
  listeners_.Clear();
  objects_.ClearAndFree();
  children_.ClearAndFree();
  listeners_.ClearAndFree();
}

void LayoutInstanceSharedFolder::Clear() {
  ReleaseAllChildFolders();
  ReleaseAllInstanceObjects();
}

std::uint32_t* LayoutInstanceSharedFolder::GetNameCode(std::uint32_t* out) const {
  if (out != nullptr) *out = nameCode_;
  return out;
}

std::int32_t LayoutInstanceSharedFolder::GetRecordMemberCount() const {
  std::int32_t count = 0;
  return ReadField(image_, record_, SharedFolderRecord::kMemberCount, count) ? count : 0;
}

bool LayoutInstanceSharedFolder::AddInstanceObject(ILayoutInstanceObject* object) {
  if (object == nullptr || objects_.Contains(object) || !objects_.Append(object)) return false;
  object->AddRef();
  return true;
}

bool LayoutInstanceSharedFolder::RemoveInstanceObject(ILayoutInstanceObject* object) {
  if (object == nullptr || !objects_.RemoveFirst(object)) return false;
  object->Release();
  return true;
}

void LayoutInstanceSharedFolder::ReleaseAllInstanceObjects() {
  Common::TDynamicPointerArray<ILayoutInstanceObject> moved;
  moved.Swap(objects_);
  for (std::uint32_t i = 0; i < moved.GetCount(); ++i) moved[i]->Release();
}

bool LayoutInstanceSharedFolder::ContainsInstanceObject(const ILayoutInstanceObject* object) const {
  return object != nullptr && objects_.Contains(const_cast<ILayoutInstanceObject*>(object));
}

const ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstanceObject(
    const IInstanceObjectSearch* search) const {
  if (search == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (search->Match(objects_[i])) return objects_[i];
  return nullptr;
}

ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstanceObject(const IInstanceObjectSearch* search) {
  if (search == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (search->Match(objects_[i])) return objects_[i];
  return nullptr;
}

const ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstanceObjectByName(const char* name) const {
  return FindByNameKey(objects_, name, IdCodeOf(name));
}

ILayoutInstanceObject* LayoutInstanceSharedFolder::FindInstanceObjectByName(const char* name) {
  return FindByNameKey(objects_, name, IdCodeOf(name));
}

std::uint32_t LayoutInstanceSharedFolder::CollectInstanceObjects(
    Common::TDynamicPointerArray<ILayoutInstanceObject>& out) {
  if (!out.CopyFrom(objects_)) out.Clear();
  return out.GetCount();
}

void LayoutInstanceSharedFolder::CollectInstanceObjectsNeedingUpdate(
    Common::TDynamicPointerArray<ILayoutInstanceObject>& out) {
  for (std::uint32_t i = 0; i < objects_.GetCount(); ++i)
    if (objects_[i]->NeedsUpdate()) out.Append(objects_[i]);
}

void LayoutInstanceSharedFolder::AddChildFolder(ILayoutInstanceSharedFolder* folder) {
  if (folder == nullptr || folder == this || children_.Contains(folder) || !children_.Append(folder)) return;
  folder->AddRef();
}

std::uint32_t LayoutInstanceSharedFolder::IndexOfChildFolder(
    const ILayoutInstanceSharedFolder* folder) const {
  if (folder == nullptr) return 0;
  const std::int32_t index = children_.IndexOf(const_cast<ILayoutInstanceSharedFolder*>(folder));
  return index < 0 ? children_.GetCount() : static_cast<std::uint32_t>(index);
}

void LayoutInstanceSharedFolder::ReleaseAllChildFolders() {
  Common::TDynamicPointerArray<ILayoutInstanceSharedFolder> moved;
  moved.Swap(children_);
  for (std::uint32_t i = 0; i < moved.GetCount(); ++i) moved[i]->Release();
}

void LayoutInstanceSharedFolder::RemoveListener(ILayoutInstanceSharedFolderListener* listener) {
  if (listener != nullptr) listeners_.RemoveFirst(listener);
}

std::int32_t LayoutInstanceSharedFolder::Release() {
  if (--refs_ != 0) return refs_;
  for (std::uint32_t i = 0; i < listeners_.GetCount(); ++i)
    if (ILayoutInstanceSharedFolderListener* listener = listeners_[i]) listener->OnSharedFolderReleased(this);
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroySharedFolder(this);
  else
    delete this;
  return 0;
}

void LayoutInstanceSharedFolder::DumpDebugInfo(Common::DebugLines& lines) {
  Common::AppendLine(lines, "SharedFolder Addr: %s", Common::PointerText(this).c_str());
  Common::AppendLine(lines, "Folder Name: %s", name_);
  Common::AppendLine(lines, "InstObj Count: %u", objects_.GetCount());
  Common::AppendLine(lines, "Child SharedFolder Count: %u", children_.GetCount());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
