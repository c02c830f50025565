#pragma once

// A creator of one base-object kind by its class path: builds the engine's
// general LayoutBaseObject for it. The kinds' own creators replace these one
// by one (the object factory files one creator per kind).

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBaseObjectCreator : public LayoutMemoryObject, public ILayoutBaseObjectCreator {
 public:
  // `classPath` must outlive the creator (a literal).
  LayoutBaseObjectCreator(std::uint32_t kind, const char* classPath);
  LayoutBaseObjectCreator(const LayoutBaseObjectCreator&) = delete;
  LayoutBaseObjectCreator& operator=(const LayoutBaseObjectCreator&) = delete;

  ILayoutBaseObject* CreateBaseObject() override;
  void DestroyBaseObject(ILayoutBaseObject* object) override;
  ILayoutInstanceObjectProperty* CreateInstanceObjectProperty() override { return nullptr; }
  void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) override;
  std::uint32_t GetType() const override { return kind_; }
  bool IsClassCode(std::int32_t code) const override { return code == code_; }
  bool IsClassName(const char* path) const override;
  const char* GetClassPath() const { return path_; }

 private:
  std::uint32_t kind_;
  const char* path_;
  std::int32_t code_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
