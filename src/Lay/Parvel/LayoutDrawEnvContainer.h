#pragma once

// The draw-environment objects of one layout. Weather code and cut clips walk
// it with Begin / IsValid / GetValue / Next; the order is the container's own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutDrawEnvObject;

class LayoutDrawEnvContainer : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.DrawEnv";
  using Position = std::size_t;

  LayoutDrawEnvContainer();
  ~LayoutDrawEnvContainer() override;
  LayoutDrawEnvContainer(const LayoutDrawEnvContainer&) = delete;
  LayoutDrawEnvContainer& operator=(const LayoutDrawEnvContainer&) = delete;

  // Null when no memory.
  LayoutDrawEnvObject* CreateDrawEnvObject(const char* name, const char* fogSource);
  bool DestroyDrawEnvObject(LayoutDrawEnvObject* object);
  void Clear();
  // First object of that name in iteration order; null when none.
  LayoutDrawEnvObject* FindByName(const char* name) const;
  std::size_t GetCount() const { return objects_.size(); }

  Position Begin() const { return 0; }
  bool IsValid(Position position) const { return position < objects_.size(); }
  // Null at an invalid position.
  LayoutDrawEnvObject* GetValue(Position position) const;
  Position& Next(Position& position) const { return ++position; }

 private:
  std::vector<std::unique_ptr<LayoutDrawEnvObject>> objects_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
