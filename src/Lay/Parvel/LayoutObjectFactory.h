#pragma once

// The engine's object factory and its core. The core allocates the concrete
// layout classes; the factory forwards to it, keeps one creator per base-
// object kind and counts every creation and destruction per part kind.

#include <map>

#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Library/StatisticsInfo.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class DefaultLayoutObjectFactoryCore : public LayoutMemoryObject, public ILayoutObjectFactoryCore {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Factory.etc";

  explicit DefaultLayoutObjectFactoryCore(ILayoutObjectFactory* owner) : owner_(owner) {}

  ILayoutInstanceObject* CreateInstanceObject(LayoutRecord baseRecord) override;
  void DestroyInstanceObject(ILayoutInstanceObject* object) override;
  ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(std::int32_t kind) override;
  void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) override;
  ILayoutUnitInfo* CreateUnitInfo() override;
  void DestroyUnitInfo(ILayoutUnitInfo* unitInfo) override;
  ILayoutInstanceSharedFolder* CreateSharedFolder() override;
  void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) override;
  ILayoutBaseObject* CreateBaseObject(std::int32_t kind) override;
  void DestroyBaseObject(ILayoutBaseObject* object) override;
  ILayoutBaseObjectManager* CreateBaseObjectManager() override;
  void DestroyBaseObjectManager(ILayoutBaseObjectManager* manager) override;
  ILayoutBlock* CreateBlock() override;
  void DestroyBlock(ILayoutBlock* block) override;
  ILayoutBlockManager* CreateBlockManager() override;
  void DestroyBlockManager(ILayoutBlockManager* manager) override;
  ILayoutManager* CreateLayoutManager(ILayoutWorld* world) override;
  void DestroyLayoutManager(ILayoutManager* manager) override;

 private:
  ILayoutObjectFactory* owner_;
};

class LayoutObjectFactory : public LayoutMemoryObject, public ILayoutObjectFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Factory";
  static constexpr const char* kCreatorCategory = "Ulka.Engine.Lay.Factory.BaseObjCtr";
  static constexpr std::size_t kPartKinds = 9;

  // Installs the default core and the engine's eighteen creators (every kind
  // but the camera, which the application brings).
  LayoutObjectFactory();
  ~LayoutObjectFactory() override;
  LayoutObjectFactory(const LayoutObjectFactory&) = delete;
  LayoutObjectFactory& operator=(const LayoutObjectFactory&) = delete;

  ILayoutInstanceObject* CreateInstanceObject(LayoutRecord baseRecord) override;
  void DestroyInstanceObject(ILayoutInstanceObject* object) override;
  ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(std::int32_t kind) override;
  void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) override;
  ILayoutUnitInfo* CreateUnitInfo() override;
  void DestroyUnitInfo(ILayoutUnitInfo* unitInfo) override;
  ILayoutInstanceSharedFolder* CreateSharedFolder() override;
  void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) override;
  ILayoutBaseObject* CreateBaseObject(std::int32_t kind) override;
  void DestroyBaseObject(ILayoutBaseObject* object) override;
  ILayoutBaseObjectManager* CreateBaseObjectManager() override;
  void DestroyBaseObjectManager(ILayoutBaseObjectManager* manager) override;
  ILayoutBlock* CreateBlock() override;
  void DestroyBlock(ILayoutBlock* block) override;
  ILayoutBlockManager* CreateBlockManager() override;
  void DestroyBlockManager(ILayoutBlockManager* manager) override;
  ILayoutManager* CreateLayoutManager(ILayoutWorld* world) override;
  void DestroyLayoutManager(ILayoutManager* manager) override;

  void SetCore(ILayoutObjectFactoryCore* core) override;
  ILayoutObjectFactoryCore* GetCore() const override { return core_; }
  bool RegisterCreator(ILayoutBaseObjectCreator* creator) override;
  ILayoutBaseObjectCreator* FindCreatorByKind(std::int32_t kind) const override;
  bool UnregisterCreator(std::int32_t kind) override;
  void DestroyAllCreators() override;
  ILayoutBaseObjectCreator* FindCreatorByClassCode(std::int32_t code) const override;
  ILayoutBaseObjectCreator* FindCreatorByClassName(const char* path) const override;
  bool GetKindByClassCode(std::int32_t code, std::int32_t* kind) const override;
  bool GetKindByClassName(const char* path, std::int32_t* kind) const override;
  bool GetStatistics(const char* name, FactoryStatistics* out) const override;
  void GetStatisticsNames(std::vector<const char*>& names) const override;

  // For subclasses that build parts themselves.
  void CountCreated(FactoryPart part) { statistics_.AddInteger(static_cast<std::size_t>(part), 1); }
  void CountDestroyed(FactoryPart part) { statistics_.AddInteger(static_cast<std::size_t>(part), -1); }
  // Every part kind's live count is zero.
  bool AllCountsZero() const { return statistics_.AllTotalsZero(); }

  static const char* PartName(FactoryPart part);

 private:
  template <class T>
  T* Counted(T* made, FactoryPart part) {
    if (made != nullptr) CountCreated(part);
    return made;
  }

  ILayoutObjectFactoryCore* core_ = nullptr;
  std::map<std::int32_t, ILayoutBaseObjectCreator*> creators_;
  Common::StatisticsInfo statistics_{kPartKinds};
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
