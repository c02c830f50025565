#pragma once

// The object factory that builds every part of a layout: the core allocates
// the concrete classes, the factory wraps it, keeps the per-kind creators and
// counts creations and destructions per part kind.

#include <cstdint>
#include <vector>

#include "src/Lay/Interfaces/LayoutTypes.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutBaseObject;
class ILayoutBaseObjectCreator;
class ILayoutBlock;
class ILayoutInstanceObject;
class ILayoutInstanceObjectProperty;
class ILayoutUnitInfo;
class ILayoutBlockManager;
class ILayoutBaseObjectManager;
class ILayoutInstanceSharedFolder;
class ILayoutManager;
class ILayoutWorld;

class ILayoutObjectFactoryCore {
 public:
  virtual ~ILayoutObjectFactoryCore() = default;
  virtual ILayoutInstanceObject* CreateInstanceObject(LayoutRecord baseRecord) = 0;
  virtual void DestroyInstanceObject(ILayoutInstanceObject* object) = 0;
  virtual ILayoutInstanceObjectProperty* CreateInstanceObjectProperty(std::int32_t kind) = 0;
  virtual void DestroyInstanceObjectProperty(ILayoutInstanceObjectProperty* property) = 0;
  virtual ILayoutUnitInfo* CreateUnitInfo() = 0;
  virtual void DestroyUnitInfo(ILayoutUnitInfo* unitInfo) = 0;
  virtual ILayoutInstanceSharedFolder* CreateSharedFolder() = 0;
  virtual void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) = 0;
  virtual ILayoutBaseObject* CreateBaseObject(std::int32_t kind) = 0;
  virtual void DestroyBaseObject(ILayoutBaseObject* object) = 0;
  virtual ILayoutBaseObjectManager* CreateBaseObjectManager() = 0;
  virtual void DestroyBaseObjectManager(ILayoutBaseObjectManager* manager) = 0;
  virtual ILayoutBlock* CreateBlock() = 0;
  virtual void DestroyBlock(ILayoutBlock* block) = 0;
  virtual ILayoutBlockManager* CreateBlockManager() = 0;
  virtual void DestroyBlockManager(ILayoutBlockManager* manager) = 0;
  virtual ILayoutManager* CreateLayoutManager(ILayoutWorld* world) = 0;
  virtual void DestroyLayoutManager(ILayoutManager* manager) = 0;
};

// Part kinds of the statistics.
enum class FactoryPart : std::int32_t {
  kInstanceObject = 0,
  kInstanceProperty = 1,
  kUnitInfo = 2,
  kSharedFolder = 3,
  kBaseObject = 4,
  kBaseObjectManager = 5,
  kBlock = 6,
  kBlockManager = 7,
  kLayoutManager = 8,
};

// {current, maximum, increments, decrements} of one part kind.
struct FactoryStatistics {
  std::int32_t current = 0;
  std::int32_t maximum = 0;
  std::int32_t increments = 0;
  std::int32_t decrements = 0;
};

class ILayoutObjectFactory : public ILayoutObjectFactoryCore {
 public:
  ~ILayoutObjectFactory() override = default;
  // Destroys the current core and keeps `core` (owned).
  virtual void SetCore(ILayoutObjectFactoryCore* core) = 0;
  virtual ILayoutObjectFactoryCore* GetCore() const = 0;
  // False when a creator of its kind is registered (the caller keeps it).
  virtual bool RegisterCreator(ILayoutBaseObjectCreator* creator) = 0;
  virtual ILayoutBaseObjectCreator* FindCreatorByKind(std::int32_t kind) const = 0;
  // Removes without destroying.
  virtual bool UnregisterCreator(std::int32_t kind) = 0;
  virtual void DestroyAllCreators() = 0;
  virtual ILayoutBaseObjectCreator* FindCreatorByClassCode(std::int32_t code) const = 0;
  virtual ILayoutBaseObjectCreator* FindCreatorByClassName(const char* path) const = 0;
  virtual bool GetKindByClassCode(std::int32_t code, std::int32_t* kind) const = 0;
  virtual bool GetKindByClassName(const char* path, std::int32_t* kind) const = 0;
  virtual bool GetStatistics(const char* name, FactoryStatistics* out) const = 0;
  virtual void GetStatisticsNames(std::vector<const char*>& names) const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
