#pragma once

// The layout system's process-wide entry: the layouts it holds, the layout
// under set-up (the "current" layout that cut clips built meanwhile record),
// and the searches over all layouts. Scene thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutInstanceObject;
class LayoutManager;

class LayoutSystem : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.API";

  LayoutSystem();
  ~LayoutSystem() override;
  LayoutSystem(const LayoutSystem&) = delete;
  LayoutSystem& operator=(const LayoutSystem&) = delete;

  // Null without memory.
  LayoutManager* CreateLayoutManager();
  // Finalizes and destroys it; false when it is not one of this system's.
  bool DestroyLayoutManager(LayoutManager* manager);
  void DestroyAllLayoutManagers();
  std::int32_t GetLayoutManagerCount() const { return static_cast<std::int32_t>(managers_.size()); }
  LayoutManager* GetLayoutManager(std::int32_t index) const;

  // The wind object (kind 19) of that name over every block of every
  // layout; null when none.
  LayoutInstanceObject* FindWindSource(const char* name) const;

  // The layout under set-up: set while a layout (or a block, or an object
  // of it) is being set up, null otherwise. Destroying that layout clears it.
  static LayoutManager* GetSetupLayoutManager();
  static void SetSetupLayoutManager(LayoutManager* manager);

 private:
  std::vector<std::unique_ptr<LayoutManager>> managers_;
};

// The process-wide layout system; null when none exists.
LayoutSystem* GetLayoutSystem();
// Creates the layout system (the previous one is destroyed after the new one
// is built); false without memory, which leaves none.
bool CreateLayoutSystem();
void DestroyLayoutSystem();

// Sets the layout under set-up for a scope and puts the previous one back.
class LayoutSetupScope {
 public:
  explicit LayoutSetupScope(LayoutManager* manager) : previous_(LayoutSystem::GetSetupLayoutManager()) {
    LayoutSystem::SetSetupLayoutManager(manager);
  }
  ~LayoutSetupScope() { LayoutSystem::SetSetupLayoutManager(previous_); }
  LayoutSetupScope(const LayoutSetupScope&) = delete;
  LayoutSetupScope& operator=(const LayoutSetupScope&) = delete;

 private:
  LayoutManager* previous_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
