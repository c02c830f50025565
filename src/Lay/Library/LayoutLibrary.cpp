#include "src/Lay/Library/LayoutLibrary.h"

#include "src/Lay/Library/LayExternalObjectManager.h"
#include "src/Lay/Library/LayoutCoreInterfaces.h"
#include "src/Lay/Library/MemoryTagStatistics.h"
#include "src/Lay/Library/NullDisplayManager.h"
#include "src/Memory/LayoutMemoryManager.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace {
// The library's singletons (scene thread).
struct LibraryState {
  Layout::ILayoutObjectFactory* factory = nullptr;
  Layout::ILayoutWorld* world = nullptr;
  ILayoutDisplayManager* display = nullptr;
  ILayExternalObjectManager* external = nullptr;
  LayoutLibraryMakers makers;
  bool leakReport = false;
};
LibraryState& State() {
  static LibraryState state;
  return state;
}

template <class T>
void Replace(T*& slot, T* value) {
  T* previous = slot;
  slot = value;
  delete previous;
}
}  // namespace

Layout::ILayoutObjectFactory* GetLayoutObjectFactory() {
  return State().factory;
}
Layout::ILayoutWorld* GetLayoutWorld() {
  return State().world;
}
ILayoutDisplayManager* GetLayoutDisplayManager() {
  return State().display;
}
ILayExternalObjectManager* GetLayExternalObjectManager() {
  return State().external;
}

Layout::ILayoutObjectFactory* ExchangeLayoutObjectFactory(Layout::ILayoutObjectFactory* factory) {
  Layout::ILayoutObjectFactory* previous = State().factory;
  State().factory = factory;
  return previous;
}
Layout::ILayoutWorld* ExchangeLayoutWorld(Layout::ILayoutWorld* world) {
  Layout::ILayoutWorld* previous = State().world;
  State().world = world;
  return previous;
}
ILayoutDisplayManager* ExchangeLayoutDisplayManager(ILayoutDisplayManager* manager) {
  ILayoutDisplayManager* previous = State().display;
  State().display = manager;
  return previous;
}
ILayExternalObjectManager* ExchangeLayExternalObjectManager(ILayExternalObjectManager* manager) {
  ILayExternalObjectManager* previous = State().external;
  State().external = manager;
  return previous;
}

void SetLayoutLibraryMakers(const LayoutLibraryMakers& makers) {
  State().makers = makers;
}
bool GetLayoutLeakReportFlag() {
  return State().leakReport;
}
void SetLayoutLeakReportFlag(bool on) {
  State().leakReport = on;
}

bool InitializeLayoutLibrary() {
  LibraryState& state = State();
  LayoutMemoryManager& memory = LayoutMemoryManager::Instance();
  if (memory.Space() == nullptr) {
    Memory::MemorySpace* space =
        Memory::MemorySpace::Create(Memory::SpaceKind::kSystemHeap, 0, nullptr, nullptr);
    if (space != nullptr && memory.SetSpace(space, true)) state.leakReport = true;
  }
  Replace(state.factory, state.makers.makeFactory != nullptr ? state.makers.makeFactory() : nullptr);
  Replace(state.display, static_cast<ILayoutDisplayManager*>(new (Display::NullDisplayManager::kCategory)
                                                                 Display::NullDisplayManager()));
  Replace(state.world, state.makers.makeWorld != nullptr ? state.makers.makeWorld() : nullptr);
  Replace(state.external, static_cast<ILayExternalObjectManager*>(new (LayExternalObjectManager::kCategory)
                                                                      LayExternalObjectManager()));
  return true;
}

bool FinalizeLayoutLibrary() {
  LibraryState& state = State();
  Replace(state.external, static_cast<ILayExternalObjectManager*>(nullptr));
  Replace(state.world, static_cast<Layout::ILayoutWorld*>(nullptr));
  Replace(state.display, static_cast<ILayoutDisplayManager*>(nullptr));
  Replace(state.factory, static_cast<Layout::ILayoutObjectFactory*>(nullptr));
  LayoutMemoryManager& memory = LayoutMemoryManager::Instance();
  memory.Release();
  if (state.leakReport) Common::LeakReport(memory.Space());
  BindLayoutMemoryManager(nullptr, false);
  state.leakReport = false;
  Common::DestroyMemoryTagStatistics();
  return true;
}

void ClearLayoutLibrary() {
  LibraryState& state = State();
  if (state.external != nullptr) state.external->ReleaseAll();
  if (state.world != nullptr) state.world->DestroyAllLayouts();
  LayoutMemoryManager::Instance().Trim();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
