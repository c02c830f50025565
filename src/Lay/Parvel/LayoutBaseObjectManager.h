#pragma once

// A layout's base objects: per-kind lists, the record registry (each entry
// holds a reference) and the name searches.

#include <map>
#include <utility>
#include <vector>

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBaseObjectManager : public LayoutMemoryObject, public ILayoutBaseObjectManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.BaseObj";

  LayoutBaseObjectManager() = default;
  ~LayoutBaseObjectManager() override;
  LayoutBaseObjectManager(const LayoutBaseObjectManager&) = delete;
  LayoutBaseObjectManager& operator=(const LayoutBaseObjectManager&) = delete;

  ILayoutBaseObject* CreateBaseObject(std::int32_t kind) override;
  void DestroyAllBaseObjects() override;
  std::int32_t GetBaseObjectCount() const override;
  void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const override;
  const std::vector<ILayoutBaseObject*>* GetListOfKind(std::int32_t kind) const override;
  bool Register(LayoutRecord record, ILayoutBaseObject* object) override;
  ILayoutBaseObject* FindByRecord(LayoutRecord record) const override;
  ILayoutBaseObject* FindByNameCode(std::int32_t code) const override;
  ILayoutBaseObject* FindByName(const char* name) const override;
  ILayoutBaseObject* FindOfKindByName(std::int32_t kind, const char* name) const override;
  void SetOwner(ILayoutManager* manager) override { owner_ = manager; }

 private:
  ILayoutManager* owner_ = nullptr;
  std::map<std::int32_t, std::vector<ILayoutBaseObject*>> kinds_;
  std::vector<std::pair<LayoutRecord, ILayoutBaseObject*>> registry_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
