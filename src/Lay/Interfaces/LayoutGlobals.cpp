#include "src/Lay/Interfaces/LayoutGlobals.h"

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API {

namespace {

// The layout system's process-wide objects (one set per process, as the
// engine's layout API has them).
struct Globals {
  Interfaces::ILayoutSystem* system = nullptr;
  Layout::ILayoutWorld* world = nullptr;
  Layout::ILayoutObjectFactory* factory = nullptr;
  External::ILayExternalObjectManager* external = nullptr;
  Display::ILayoutDisplayManager* display = nullptr;
  Layout::ILayoutManager* underSetup = nullptr;
  std::uint32_t layoutIds = 0;
  std::int32_t arrayBytes = 0;
  std::int32_t arrayBlocks = 0;
  std::int32_t arrayAllocations = 0;
  std::int32_t arrayReleases = 0;
};

Globals& TheGlobals() {
  static Globals globals;
  return globals;
}

template <class T>
void Replace(T*& holder, T* value) {
  T* previous = holder;
  holder = value;
  if (previous != value) delete previous;
}

std::int32_t Wrapped(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void ShutdownLayouts() {
  if (Interfaces::ILayoutSystem* system = GetLayoutSystem()) system->DestroyAllLayoutManagers();
  if (Layout::ILayoutWorld* world = GetLayoutWorld()) world->Finalize();
}

Interfaces::ILayoutSystem* GetLayoutSystem() {
  return TheGlobals().system;
}
void SetLayoutSystem(Interfaces::ILayoutSystem* system) {
  Replace(TheGlobals().system, system);
}

Layout::ILayoutWorld* GetLayoutWorld() {
  return TheGlobals().world;
}
void SetLayoutWorld(Layout::ILayoutWorld* world) {
  // Destroyed before the new one is stored: its teardown may still reach the
  // global world (its own managers find it there).
  Layout::ILayoutWorld* previous = TheGlobals().world;
  if (previous == world) return;
  delete previous;
  TheGlobals().world = world;
}

Layout::ILayoutObjectFactory* GetLayoutObjectFactory() {
  return TheGlobals().factory;
}
void SetLayoutObjectFactory(Layout::ILayoutObjectFactory* factory) {
  Replace(TheGlobals().factory, factory);
}

External::ILayExternalObjectManager* GetLayExternalObjectManager() {
  return TheGlobals().external;
}
void SetLayExternalObjectManager(External::ILayExternalObjectManager* manager) {
  Replace(TheGlobals().external, manager);
}

Display::ILayoutDisplayManager* GetLayoutDisplayManager() {
  return TheGlobals().display;
}
void SetLayoutDisplayManager(Display::ILayoutDisplayManager* manager) {
  Replace(TheGlobals().display, manager);
}

Layout::ILayoutObjectFactory* ExchangeLayoutObjectFactory(Layout::ILayoutObjectFactory* factory) {
  Layout::ILayoutObjectFactory* previous = TheGlobals().factory;
  TheGlobals().factory = factory;
  return previous;
}
Layout::ILayoutWorld* ExchangeLayoutWorld(Layout::ILayoutWorld* world) {
  Layout::ILayoutWorld* previous = TheGlobals().world;
  TheGlobals().world = world;
  return previous;
}

Layout::ILayoutManager* GetSetupLayoutManager() {
  return TheGlobals().underSetup;
}
void SetSetupLayoutManager(Layout::ILayoutManager* manager) {
  TheGlobals().underSetup = manager;
}

bool IsLayoutSystemAvailable() {
  return GetLayoutSystem() != nullptr;
}

Layout::ILayoutManager* FindLayoutManagerAt(const Math::Vector& position) {
  Layout::ILayoutWorld* world = GetLayoutSystem() != nullptr ? GetLayoutWorld() : nullptr;
  return world != nullptr ? world->FindLayoutManagerAt(position) : nullptr;
}

Layout::ILayoutInstanceObject* FindLayoutObject(std::int32_t kind, LayoutRecord key) {
  Layout::ILayoutManager* layout = GetSetupLayoutManager();
  if (layout == nullptr || key == nullptr) return nullptr;
  Layout::ILayoutInstanceObject* found = layout->FindInstanceObjectByRecord(key);
  return found != nullptr && found->IsOfType(static_cast<std::uint32_t>(kind)) ? found : nullptr;
}

std::uint32_t NextLayoutId() {
  return ++TheGlobals().layoutIds;
}

void AddDynamicArrayBytes(std::int32_t delta) {
  if (delta == 0) return;
  Globals& g = TheGlobals();
  g.arrayBytes = Wrapped(g.arrayBytes, delta);
  if (delta > 0) {
    g.arrayBlocks = Wrapped(g.arrayBlocks, 1);
    g.arrayAllocations = Wrapped(g.arrayAllocations, 1);
  } else {
    g.arrayBlocks = Wrapped(g.arrayBlocks, -1);
    g.arrayReleases = Wrapped(g.arrayReleases, 1);
  }
}

std::int32_t GetDynamicArrayBytes() {
  return TheGlobals().arrayBytes;
}
std::int32_t GetDynamicArrayBlockCount() {
  return TheGlobals().arrayBlocks;
}
std::int32_t GetDynamicArrayAllocationCount() {
  return TheGlobals().arrayAllocations;
}
std::int32_t GetDynamicArrayReleaseCount() {
  return TheGlobals().arrayReleases;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API
