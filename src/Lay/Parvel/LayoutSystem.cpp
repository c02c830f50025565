#include "src/Lay/Parvel/LayoutSystem.h"

#include <algorithm>

#include "src/Lay/Parvel/LayoutBlock.h"
#include "src/Lay/Parvel/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutTypes.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
// The two globals of this part of the layout system.
LayoutSystem* gLayoutSystem = nullptr;
LayoutManager* gSetupLayoutManager = nullptr;
}  // namespace

LayoutSystem::LayoutSystem() = default;

LayoutSystem::~LayoutSystem() {
  DestroyAllLayoutManagers();
}

LayoutManager* LayoutSystem::CreateLayoutManager() {
  std::unique_ptr<LayoutManager> manager(new (LayoutManager::kCategory) LayoutManager());
  if (manager == nullptr) return nullptr;
  managers_.push_back(std::move(manager));
  return managers_.back().get();
}

bool LayoutSystem::DestroyLayoutManager(LayoutManager* manager) {
  auto it = std::find_if(managers_.begin(), managers_.end(),
                         [manager](const auto& m) { return m.get() == manager; });
  if (it == managers_.end()) return false;
  std::unique_ptr<LayoutManager> gone = std::move(*it);
  managers_.erase(it);
  gone->Finalize();
  if (gSetupLayoutManager == gone.get()) gSetupLayoutManager = nullptr;
  return true;
}

void LayoutSystem::DestroyAllLayoutManagers() {
  while (!managers_.empty()) DestroyLayoutManager(managers_.back().get());
}

LayoutManager* LayoutSystem::GetLayoutManager(std::int32_t index) const {
  return index >= 0 && index < GetLayoutManagerCount() ? managers_[static_cast<std::size_t>(index)].get()
                                                       : nullptr;
}

LayoutInstanceObject* LayoutSystem::FindWindSource(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& manager : managers_)
    if (LayoutInstanceObject* found = manager->FindInstanceObjectOfKindByName(ObjectKind::kWind, name))
      return found;
  return nullptr;
}

LayoutManager* LayoutSystem::GetSetupLayoutManager() {
  return gSetupLayoutManager;
}

void LayoutSystem::SetSetupLayoutManager(LayoutManager* manager) {
  gSetupLayoutManager = manager;
}

LayoutSystem* GetLayoutSystem() {
  return gLayoutSystem;
}

bool CreateLayoutSystem() {
  LayoutSystem* created = new (LayoutSystem::kCategory) LayoutSystem();
  LayoutSystem* previous = gLayoutSystem;
  gLayoutSystem = created;
  delete previous;
  return created != nullptr;
}

void DestroyLayoutSystem() {
  LayoutSystem* previous = gLayoutSystem;
  gLayoutSystem = nullptr;
  delete previous;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
