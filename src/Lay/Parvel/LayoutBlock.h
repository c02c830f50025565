#pragma once

// A bucket of instance objects of one layout, found by its name. The block
// owns its instance objects.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutBaseObject;
class LayoutInstanceObject;
class LayoutManager;

class LayoutBlock : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Block";
  // Block names count on at most this many bytes.
  static constexpr std::size_t kNameSize = 16;

  LayoutBlock(LayoutManager* manager, const char* name);
  ~LayoutBlock() override;
  LayoutBlock(const LayoutBlock&) = delete;
  LayoutBlock& operator=(const LayoutBlock&) = delete;

  LayoutManager* GetLayoutManager() const { return manager_; }
  const char* GetName() const { return name_.c_str(); }
  // Same name on at most kNameSize bytes.
  bool HasName(const char* name) const;

  // A new instance of `base` in this block; null without a base object or
  // memory. The manager's listeners hear of it.
  LayoutInstanceObject* CreateInstanceObject(LayoutBaseObject* base, const char* name);
  std::int32_t GetInstanceObjectCount() const { return static_cast<std::int32_t>(objects_.size()); }
  LayoutInstanceObject* GetInstanceObject(std::int32_t index) const;
  // First object of that name (null name: none).
  LayoutInstanceObject* FindInstanceObjectByName(const char* name) const;
  // First object of that kind and name.
  LayoutInstanceObject* FindInstanceObjectOfKindByName(std::int32_t kind, const char* name) const;

 private:
  LayoutManager* manager_;
  std::string name_;
  std::vector<std::unique_ptr<LayoutInstanceObject>> objects_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
