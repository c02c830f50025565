#pragma once

// The layout system's process-wide objects and their order of replacement
// and destruction, and the layout library's dynamic-array memory counters.
// Each holder owns what it points to; replacing one destroys the previous
// object. Scene thread only. Making the core's own objects (the system, the
// default factory and world) is the core's (src/Lay/Parvel/LayoutApi.h).

#include <cstdint>

#include "src/Lay/Interfaces/ILayoutSystem.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutObjectFactory;
class LayoutInstanceObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel::External {
class ILayExternalObjectManager;
}

namespace YORB::Ulka::Engine::Lay::Parvel::API {

// The layout system's DestroyAllLayoutManagers, then the world's Finalize.
void ShutdownLayouts();

Interfaces::ILayoutSystem* GetLayoutSystem();
// Replaces (destroying the previous) the layout system; the application puts
// its subclass in place this way.
void SetLayoutSystem(Interfaces::ILayoutSystem* system);

Layout::ILayoutWorld* GetLayoutWorld();
void SetLayoutWorld(Layout::ILayoutWorld* world);
Layout::ILayoutObjectFactory* GetLayoutObjectFactory();
void SetLayoutObjectFactory(Layout::ILayoutObjectFactory* factory);
External::ILayExternalObjectManager* GetLayExternalObjectManager();
void SetLayExternalObjectManager(External::ILayExternalObjectManager* manager);
Display::ILayoutDisplayManager* GetLayoutDisplayManager();
void SetLayoutDisplayManager(Display::ILayoutDisplayManager* manager);

// Publish without destroying the previous object (the caller keeps both);
// each answers the previous value. For owners that hold their objects
// themselves, such as tests.
Layout::ILayoutObjectFactory* ExchangeLayoutObjectFactory(Layout::ILayoutObjectFactory* factory);
Layout::ILayoutWorld* ExchangeLayoutWorld(Layout::ILayoutWorld* world);

// The layout under set-up: set while a layout, a block or an instance
// object is being set up; null otherwise.
Layout::ILayoutManager* GetSetupLayoutManager();
void SetSetupLayoutManager(Layout::ILayoutManager* manager);

// What engine code outside the layout system asks of it: whether it is
// there, the layout that covers a world position (first in the world's order;
// null when none or without a system), and a layout object of a kind placed
// from the image record at `key` in the layout under set-up (null when none).
bool IsLayoutSystemAvailable();
Layout::ILayoutManager* FindLayoutManagerAt(const Math::Vector& position);
Layout::ILayoutInstanceObject* FindLayoutObject(std::int32_t kind, LayoutRecord key);

// Layout ids: one process-wide counter; each set-up takes the next value.
std::uint32_t NextLayoutId();

// Dynamic-array memory: every allocation (delta > 0) or release (delta < 0)
// of a layout array reports its byte delta.
void AddDynamicArrayBytes(std::int32_t delta);
std::int32_t GetDynamicArrayBytes();
std::int32_t GetDynamicArrayBlockCount();
std::int32_t GetDynamicArrayAllocationCount();
std::int32_t GetDynamicArrayReleaseCount();

// Sets the layout under set-up for a scope and puts the previous one back.
class LayoutSetupScope {
 public:
  explicit LayoutSetupScope(Layout::ILayoutManager* manager) : previous_(GetSetupLayoutManager()) {
    SetSetupLayoutManager(manager);
  }
  ~LayoutSetupScope() { SetSetupLayoutManager(previous_); }
  LayoutSetupScope(const LayoutSetupScope&) = delete;
  LayoutSetupScope& operator=(const LayoutSetupScope&) = delete;

 private:
  Layout::ILayoutManager* previous_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API

namespace YORB::Ulka::Engine::Lay::Parvel {
using API::AddDynamicArrayBytes;
using API::GetLayExternalObjectManager;
using API::GetLayoutDisplayManager;
using API::GetLayoutObjectFactory;
using API::GetLayoutSystem;
using API::GetLayoutWorld;
using API::GetSetupLayoutManager;
using API::LayoutSetupScope;
using API::SetLayoutWorld;
}  // namespace YORB::Ulka::Engine::Lay::Parvel
