#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"

#include <cstring>
#include <vector>

#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
LayoutDrawEnvObject* AsObject(Common::PointerMapBase::Value value) {
  return reinterpret_cast<LayoutDrawEnvObject*>(value);
}
}  // namespace

LayoutDrawEnvContainer::LayoutDrawEnvContainer() = default;

LayoutDrawEnvContainer::~LayoutDrawEnvContainer() {
  Clear();
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::Insert(LayoutDrawEnvObject* object, LayoutRecord key) {
  if (object == nullptr) return nullptr;
  const auto address = reinterpret_cast<Common::PointerMapBase::Key>(
      key != nullptr ? key : reinterpret_cast<LayoutRecord>(object));
  if (!objects_.Insert(address, reinterpret_cast<Common::PointerMapBase::Value>(object))) {
    object->Release();
    return nullptr;
  }
  return object;
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::CreateDrawEnvObject(LayoutRecord record,
                                                                 const Layout::ImageView* image) {
  if (record == nullptr) return nullptr;
  // Records are distinct: an object already made for the record stays (a
  // second one would be lost from the map while still counted).
  if (LayoutDrawEnvObject* held = FindByRecord(record)) return held;
  return Insert(new (LayoutDrawEnvObject::kCategory) LayoutDrawEnvObject(this, record, image), record);
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::CreateDrawEnvObject(const char* name, const char* fogSource) {
  return Insert(new (LayoutDrawEnvObject::kCategory) LayoutDrawEnvObject(name, fogSource), nullptr);
}

bool LayoutDrawEnvContainer::DestroyDrawEnvObject(LayoutDrawEnvObject* object) {
  if (object == nullptr) return false;
  for (Position at = Begin(); IsValid(at); Next(at)) {
    if (GetValue(at) != object) continue;
    objects_.Erase(objects_.KeyAt(at));
    object->Release();
    return true;
  }
  return false;
}

void LayoutDrawEnvContainer::Clear() {
  // Emptied first, so that no object sees itself listed while it goes.
  std::vector<LayoutDrawEnvObject*> gone;
  gone.reserve(objects_.GetCount());
  for (Position at = Begin(); IsValid(at); Next(at)) gone.push_back(GetValue(at));
  objects_.Clear();
  for (LayoutDrawEnvObject* object : gone) object->Release();
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::FindByRecord(LayoutRecord record) const {
  Common::PointerMapBase::Value value = 0;
  if (record == nullptr || !objects_.Lookup(reinterpret_cast<Common::PointerMapBase::Key>(record), value))
    return nullptr;
  LayoutDrawEnvObject* object = AsObject(value);
  // A code-made object is keyed by its own address, not by a record.
  return object->GetRecord() == record ? object : nullptr;
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::FindByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (Position at = Begin(); IsValid(at); Next(at))
    if (std::strcmp(GetValue(at)->GetName(), name) == 0) return GetValue(at);
  return nullptr;
}

void LayoutDrawEnvContainer::AdvanceWindAll(Engine::Common::FrameTicks step) {
  for (Position at = Begin(); IsValid(at); Next(at)) GetValue(at)->AdvanceWind(step);
}

void LayoutDrawEnvContainer::SetupAll(Layout::ILayoutManager* manager) {
  for (Position at = Begin(); IsValid(at); Next(at)) GetValue(at)->Setup(manager);
}

LayoutDrawEnvObject* LayoutDrawEnvContainer::GetValue(Position position) const {
  return IsValid(position) && objects_.KeyAt(position) != 0 ? AsObject(objects_.ValueAt(position)) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
