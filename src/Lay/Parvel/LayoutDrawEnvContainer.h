#pragma once

// The draw-environment objects of one layout, one per draw-environment record
// of its image, keyed by the record's address (objects made by code without a
// record are keyed by their own address). The container holds one reference
// on each. Weather code and cut clips walk it with Begin / IsValid / GetValue
// / Next; the order is the map's own, not the order of creation.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/PointerMapBase.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace Layout {
class ILayoutManager;
}  // namespace Layout
class LayoutDrawEnvObject;

class LayoutDrawEnvContainer : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.DrawEnv";
  using Position = std::uint32_t;

  LayoutDrawEnvContainer();
  ~LayoutDrawEnvContainer() override;
  LayoutDrawEnvContainer(const LayoutDrawEnvContainer&) = delete;
  LayoutDrawEnvContainer& operator=(const LayoutDrawEnvContainer&) = delete;

  // An object for a record read through `image` (which outlives the
  // container); null for a null record or without memory. Setup is not run.
  LayoutDrawEnvObject* CreateDrawEnvObject(LayoutRecord record, const Layout::ImageView* image);
  // An object without a record, named, with a fog source text (may be null).
  LayoutDrawEnvObject* CreateDrawEnvObject(const char* name, const char* fogSource);
  // Releases and forgets the object; false when this container does not hold it.
  bool DestroyDrawEnvObject(LayoutDrawEnvObject* object);
  // Empties the map first, then releases every object.
  void Clear();
  LayoutDrawEnvObject* FindByRecord(LayoutRecord record) const;
  // First object of that name in iteration order; null when none.
  LayoutDrawEnvObject* FindByName(const char* name) const;
  std::uint32_t GetCount() const { return objects_.GetCount(); }

  // `step`: the elapsed ticks of the layout's frame, handed to every object.
  void AdvanceWindAll(Engine::Common::FrameTicks step);
  void SetupAll(Layout::ILayoutManager* manager);

  Position Begin() const { return objects_.First(); }
  bool IsValid(Position position) const { return objects_.IsValid(position); }
  // Null at an invalid position.
  LayoutDrawEnvObject* GetValue(Position position) const;
  Position& Next(Position& position) const { return position = objects_.Next(position); }

 private:
  LayoutDrawEnvObject* Insert(LayoutDrawEnvObject* object, LayoutRecord key);

  Common::PointerMapBase objects_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
