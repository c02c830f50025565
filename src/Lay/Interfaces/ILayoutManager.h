#pragma once

// One loaded layout, as the layout library's parts and the application see
// it: set-up from a "byl" image, the block grid, the searches over its base
// objects, instance objects and shared folders, the transform store, its
// listeners and its per-frame work.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceSharedFolder.h"
#include "src/Lay/Interfaces/ILayoutSetupListener.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Math/Vector.h"
#include "yorb/Misc/InPlace.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutEnvironmentInfoController;
class ILayoutManagerListener;

// The seven words of a layout's information: the root's five texts, the
// image address and its size.
struct LayoutInfo {
  const char* package = nullptr;
  const char* text = nullptr;
  const char* group = nullptr;
  const char* project = nullptr;
  const char* projectVersion = nullptr;
  const std::uint8_t* image = nullptr;
  std::uint32_t imageSize = 0;
};

// Minimum and maximum corners (w = 1) of a box; the first member is left alone.
struct LayoutBox {
  Math::Vector reserved{0, 0, 0, 0};
  Math::Vector minimum{0, 0, 0, 1};
  Math::Vector maximum{0, 0, 0, 1};
};

// What UnloadBlock reports of a base object it let go.
struct UnloadedBaseObject {
  static constexpr std::size_t kResourceSlots = 8;
  ResourceNode* resources[kResourceSlots] = {};
  std::uint32_t count = 0;  // resources unbound (may exceed the slots)
  const char* name = nullptr;
};

class ILayoutManager : public Fw::SceneObject::IReferenceResource {
 public:
  ~ILayoutManager() override = default;

  virtual void Release() = 0;
  // `image` covers the image and its relocation table, already checked.
  virtual bool Setup(const Yorb::Misc::InPlace& image, ILayoutSetupListener* listener) = 0;
  virtual bool SetupFromResource(ResourceNode* node, ILayoutSetupListener* listener) = 0;
  virtual bool SetupWithReferenceResource(ResourceNode* node, Fw::SceneObject::IReferenceResource* reference,
                                          ILayoutSetupListener* listener) = 0;
  virtual void Finalize() = 0;
  virtual ILayoutBaseObject* CreateBaseObjectFromRecord(LayoutRecord record,
                                                        ILayoutSetupListener* listener) = 0;
  virtual void RegisterBaseObject(LayoutRecord record, ILayoutBaseObject* object) = 0;
  virtual void DestroyAllBaseObjects() = 0;
  virtual std::int32_t GetBaseObjectCountOfKind(std::int32_t kind) const = 0;
  virtual std::int32_t GetBaseObjectCount() const = 0;
  virtual bool GetBaseObjectsOfKind(std::int32_t kind, std::vector<ILayoutBaseObject*>& out) const = 0;
  virtual void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const = 0;
  virtual ILayoutBaseObject* FindBaseObject(LayoutRecord record) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectByName(const char* name) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectByNameCode(std::int32_t code) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectOfKindByName(std::int32_t kind, const char* name) const = 0;
  virtual ILayoutBaseObject* FindBaseObjectOfInstanceRecord(LayoutRecord instanceRecord) const = 0;
  virtual bool BindBaseObjectResources(ILayoutBaseObject* object, ILayoutResourceBindInfo* info,
                                       bool flag) = 0;
  virtual bool BindBaseObjectResourcesByName(const char* name, ILayoutResourceBindInfo* info, bool flag) = 0;
  virtual bool UnbindBaseObjectResources(ILayoutBaseObject* object, std::vector<ResourceNode*>& out) = 0;
  virtual bool UnbindBaseObjectResourcesByName(const char* name, std::vector<ResourceNode*>& out) = 0;

  virtual void GetGridOrigin(Math::Vector& out) const = 0;
  virtual float GetBlockSize(std::int32_t axis) const = 0;
  virtual std::uint32_t GetBlockCount(std::int32_t axis) const = 0;
  virtual bool PositionToBlockCoordinate(LayoutBlockCoordinate& out, const Math::Vector& position) const = 0;
  virtual void BlockCoordinateToPosition(Math::Vector& out,
                                         const LayoutBlockCoordinate& coordinate) const = 0;
  virtual bool PositionToCell(const Math::Vector& position, Math::Vector* outCell) const = 0;
  virtual bool IsGrid2D() const = 0;
  virtual void SetGrid2D(std::uint32_t value) = 0;
  virtual void GetBlockOrigin(const LayoutBlockCoordinate& coordinate, Math::Vector& out) const = 0;
  virtual void GetBlockBounds(const LayoutBlockCoordinate& coordinate, LayoutBox& out) const = 0;
  virtual ILayoutBlock* CreateBlockAt(const LayoutBlockCoordinate& coordinate) = 0;
  virtual bool DestroyBlock(ILayoutBlock* block) = 0;
  virtual void DestroyAllBlocks() = 0;
  virtual ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const = 0;
  virtual void CollectBlocksInRange(const LayoutBlockCoordinate& min, const LayoutBlockCoordinate& max,
                                    std::vector<ILayoutBlock*>& out) const = 0;
  virtual ILayoutBlock* FindBlockById(std::uint32_t id) const = 0;
  virtual std::int32_t GetBuiltBlockCount() const = 0;
  virtual ILayoutBlock* GetBlock(std::int32_t index) const = 0;
  virtual bool UnloadBlock(const LayoutBlockCoordinate& coordinate, std::vector<UnloadedBaseObject>& out) = 0;
  virtual bool RebuildBlock(const LayoutBlockCoordinate& coordinate) = 0;
  virtual bool HasBlockRebuildInfo(const LayoutBlockCoordinate& coordinate) const = 0;
  virtual void GetBlockRebuildCoordinates(std::vector<LayoutBlockCoordinate>& out) const = 0;
  virtual const char* GetBlockName(const LayoutBlockCoordinate& coordinate) const = 0;

  virtual ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch& search) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectOfKindByName(std::int32_t kind,
                                                                const char* name) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByName(const char* name, std::int32_t nameCode) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByName(const char* name) const = 0;
  virtual ILayoutInstanceObject* FindInstanceObjectByRecord(LayoutRecord record) const = 0;
  virtual std::int32_t CountInstanceObjectsOfKind(std::int32_t kind) const = 0;
  virtual std::int32_t GetInstanceObjectCount() const = 0;
  virtual void CollectInstanceObjectsOfKind(std::int32_t kind,
                                            std::vector<ILayoutInstanceObject*>& out) const = 0;
  virtual void CollectInstanceObjects(std::vector<ILayoutInstanceObject*>& out) const = 0;

  // Transform entries of kinds 0 (translation), 1 (rotation), 2 (scale);
  // -1 for another kind or when the store cannot grow.
  virtual std::int32_t AllocateTransformEntry(std::int32_t kind) = 0;
  virtual bool FreeTransformEntry(std::int32_t kind, std::int32_t index) = 0;
  virtual const float* GetTransformTranslation(std::int32_t index) const = 0;
  virtual void SetTransformTranslation(std::int32_t index, const float* value) = 0;
  virtual const float* GetTransformScale(std::int32_t index) const = 0;
  virtual void SetTransformScale(std::int32_t index, const float* value) = 0;
  virtual const float* GetTransformRotation(std::int32_t index) const = 0;
  virtual void SetTransformRotation(std::int32_t index, const float* value) = 0;
  // The same by kind: the entry's three floats, null for another kind or an
  // index not handed out; a value is three floats.
  virtual const float* GetTransformEntry(std::int32_t kind, std::int32_t index) const = 0;
  virtual void SetTransformEntry(std::int32_t kind, std::int32_t index, const float* value) = 0;

  virtual ILayoutInstanceSharedFolder* CreateSharedFolder() = 0;
  virtual void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) = 0;
  virtual void DestroyAllSharedFolders() = 0;
  virtual std::int32_t GetSharedFolderCount() const = 0;
  virtual ILayoutInstanceSharedFolder* GetSharedFolder(std::int32_t index) const = 0;
  virtual ILayoutInstanceSharedFolder* FindSharedFolderByName(const char* name) const = 0;
  virtual ILayoutInstanceSharedFolder* GetRootSharedFolder() const = 0;
  virtual void CollectRootFolderBaseObjects(std::vector<ILayoutBaseObject*>& out) const = 0;

  virtual const LayoutInfo* GetLayoutInfo() const = 0;
  virtual ResourceNode* GetResourceNode() const = 0;
  virtual std::uint32_t GetLayoutId() const = 0;
  virtual ILayoutWorld* GetWorld() const = 0;
  virtual void GetLayoutOffset(Math::Vector& out) const = 0;
  virtual bool ContainsPosition(const Math::Vector& position) const = 0;
  virtual void WorldToLayout(Math::Vector& out, const Math::Vector& position) const = 0;
  virtual void LayoutToWorld(Math::Vector& out, const Math::Vector& position) const = 0;
  virtual void GetGridBounds(LayoutBox& out) const = 0;
  virtual LayoutRecord GetLaySettings() const = 0;
  virtual bool IsLaySettingsFlag1() const = 0;
  virtual float GetLaySettingsValue() const = 0;
  virtual std::uint32_t GetDrawEnvIdCount() const = 0;
  virtual std::uint32_t GetDrawEnvId(std::uint32_t index) const = 0;
  virtual LayoutRecord GetDrawEnvValue(std::uint32_t index) const = 0;
  virtual LayoutRecord FindDrawEnvValue(std::uint32_t id) const = 0;

  virtual void AddManagerListener(ILayoutManagerListener* listener) = 0;
  virtual void RemoveManagerListener(ILayoutManagerListener* listener) = 0;
  virtual void ClearManagerListeners() = 0;
  virtual std::int32_t GetManagerListenerCount() const = 0;
  virtual ILayoutManagerListener* GetManagerListener(std::int32_t index) const = 0;
  virtual Fw::SceneObject::IReferenceResource* GetReferenceResource() const = 0;

  virtual void Update(Engine::Common::FrameTicks step) = 0;
  virtual void PostUpdate() = 0;
  virtual void RequestPostUpdate() = 0;
  virtual void RequestRebind() = 0;
  virtual void ApplyToInstanceProperties(std::uint32_t value) = 0;
  virtual void OnReleaseInstanceObject(ILayoutInstanceObject* instance) = 0;
  virtual void DrawLayout() = 0;
  virtual void DumpDebugInfo(std::vector<std::string>& lines) const = 0;
  virtual bool HasPrtData() const = 0;
  virtual std::int32_t GetSoundPageId() const = 0;
  virtual void SetSoundPageId(std::int32_t id) = 0;

  // The image the layout reads (empty before set-up): every record reader
  // resolves offsets and texts through it.
  virtual const Yorb::Misc::InPlace& GetImage() const = 0;
  // The environment position and matrix instances that follow the
  // environment read.
  virtual ILayoutEnvironmentInfoController* GetEnvironmentInfoController() = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutBlockCoordinate;
}
