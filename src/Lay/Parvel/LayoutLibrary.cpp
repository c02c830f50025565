#include "src/Lay/Parvel/LayoutLibrary.h"

#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/MemoryTagStatistics.h"
#include "src/Lay/Library/NullDisplayManager.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutWorld.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
// Set when the library made the layout memory space itself (scene thread).
bool& LeakReport() {
  static bool leakReport = false;
  return leakReport;
}
}  // namespace

bool GetLayoutLeakReportFlag() {
  return LeakReport();
}
void SetLayoutLeakReportFlag(bool on) {
  LeakReport() = on;
}

bool InitializeLayoutLibrary() {
  LayoutMemoryManager& memory = LayoutMemoryManager::Instance();
  if (memory.Space() == nullptr) {
    Memory::MemorySpace* space =
        Memory::MemorySpace::Create(Memory::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    if (space != nullptr && memory.SetSpace(space, true)) LeakReport() = true;
  }
  API::SetLayoutObjectFactory(new (Layout::LayoutObjectFactory::kCategory) Layout::LayoutObjectFactory());
  API::SetLayoutDisplayManager(new (Display::NullDisplayManager::kCategory) Display::NullDisplayManager());
  API::SetLayoutWorld(new (Layout::LayoutWorld::kCategory) Layout::LayoutWorld());
  API::SetLayExternalObjectManager(new (External::LayExternalObjectManager::kCategory)
                                       External::LayExternalObjectManager());
  return true;
}

bool FinalizeLayoutLibrary() {
  API::SetLayExternalObjectManager(nullptr);
  API::SetLayoutWorld(nullptr);
  API::SetLayoutDisplayManager(nullptr);
  API::SetLayoutObjectFactory(nullptr);
  LayoutMemoryManager& memory = LayoutMemoryManager::Instance();
  memory.Release();
  if (LeakReport()) Common::LeakReport(memory.Space());
  BindLayoutMemoryManager(nullptr, false);
  LeakReport() = false;
  Common::DestroyMemoryTagStatistics();
  return true;
}

void ClearLayoutLibrary() {
  if (External::ILayExternalObjectManager* external = API::GetLayExternalObjectManager())
    external->CleanupManagers();
  if (Layout::ILayoutWorld* world = API::GetLayoutWorld()) world->DestroyAllLayoutManagers();
  LayoutMemoryManager::Instance().Trim();
}

bool InitializeLayoutDefaults(void*) {
  return InitializeLayoutLibrary();
}

bool FinalizeLayoutDefaults(std::intptr_t) {
  return FinalizeLayoutLibrary();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
