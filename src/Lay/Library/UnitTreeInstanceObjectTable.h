#pragma once

// The root unit info's table from member id to the instance object made for
// that member. The first registration of an id is kept.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "src/Lay/Library/LaySTLAllocator.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class UnitTreeInstanceObjectTable : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.etc";
  virtual void Clear() { map_.clear(); }
  // An id already present keeps its object; false without memory.
  virtual bool Insert(std::uint32_t id, ILayoutInstanceObject* object);
  virtual void Erase(std::uint32_t id) { map_.erase(id); }
  virtual ILayoutInstanceObject* Find(std::uint32_t id);
  virtual const ILayoutInstanceObject* Find(std::uint32_t id) const;
  // The id of the first entry (in id order) holding object; 0 when none.
  virtual std::uint32_t FindIdOf(const ILayoutInstanceObject* object) const;
  std::size_t GetCount() const { return map_.size(); }

 private:
  Common::LayMap<std::uint32_t, ILayoutInstanceObject*> map_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
