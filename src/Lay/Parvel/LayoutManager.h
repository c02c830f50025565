#pragma once

// One loaded layout: set up from a "byl" image read in place, its base
// objects, blocks, shared folders, transform store, listeners and per-frame
// work; torn down in a fixed order.
//
// Before set-up walks the image it checks every count, record, text and
// class chain it will read against the image; a damaged image is refused
// whole (GetSetupError says why) and nothing is built from it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Interfaces/ILayoutBaseObjectCreator.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutManagerListener.h"
#include "src/Lay/Library/LayoutBaseObjectManager.h"
#include "src/Lay/Library/LayoutEnvironmentInfoController.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {
class LayoutDrawEnvContainer;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutManager : public LayoutMemoryObject, public ILayoutManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Layout";
  // Class chains longer than this are taken for cycles.
  static constexpr int kMaxClassDepth = Layout::kMaxClassDepth;
  // Transform indices are 15 bits (bit 15 means "none").
  static constexpr std::size_t kMaxTransformEntries = 0x8000;

  explicit LayoutManager(ILayoutWorld* world);
  ~LayoutManager() override;
  LayoutManager(const LayoutManager&) = delete;
  LayoutManager& operator=(const LayoutManager&) = delete;

  // The reference resource's operations.
  std::int32_t GetCount() const override;
  Fw::SceneObject::ResourceNode* GetAt(std::int32_t index) const override;
  Fw::SceneObject::ResourceNode* Find(std::uint32_t type, const Fw::SceneObject::ResourceUid& id) override;
  void Insert(Fw::SceneObject::ResourceNode* node, std::int32_t position) override;
  void Remove(Fw::SceneObject::ResourceNode* node) override;
  void Clear() override;
  bool AddListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }
  bool RemoveListener(Fw::SceneObject::IReferenceResourceListener*) override { return false; }

  void Release() override;
  bool Setup(const Yorb::Misc::InPlace& image, ILayoutSetupListener* listener) override;
  bool SetupFromResource(ResourceNode* node, ILayoutSetupListener* listener) override;
  bool SetupWithReferenceResource(ResourceNode* node, Fw::SceneObject::IReferenceResource* reference,
                                  ILayoutSetupListener* listener) override;
  void Finalize() override;
  ILayoutBaseObject* CreateBaseObjectFromRecord(LayoutRecord record, ILayoutSetupListener* listener) override;
  void RegisterBaseObject(LayoutRecord record, ILayoutBaseObject* object) override;
  void DestroyAllBaseObjects() override;
  std::int32_t GetBaseObjectCountOfKind(std::int32_t kind) const override;
  std::int32_t GetBaseObjectCount() const override;
  bool GetBaseObjectsOfKind(std::int32_t kind, std::vector<ILayoutBaseObject*>& out) const override;
  void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out) const override;
  ILayoutBaseObject* FindBaseObject(LayoutRecord record) const override;
  ILayoutBaseObject* FindBaseObjectByName(const char* name) const override;
  ILayoutBaseObject* FindBaseObjectByNameCode(std::int32_t code) const override;
  ILayoutBaseObject* FindBaseObjectOfKindByName(std::int32_t kind, const char* name) const override;
  ILayoutBaseObject* FindBaseObjectOfInstanceRecord(LayoutRecord instanceRecord) const override;
  bool BindBaseObjectResources(ILayoutBaseObject* object, ILayoutResourceBindInfo* info, bool flag) override;
  bool BindBaseObjectResourcesByName(const char* name, ILayoutResourceBindInfo* info, bool flag) override;
  bool UnbindBaseObjectResources(ILayoutBaseObject* object, std::vector<ResourceNode*>& out) override;
  bool UnbindBaseObjectResourcesByName(const char* name, std::vector<ResourceNode*>& out) override;

  void GetGridOrigin(Math::Vector& out) const override;
  float GetBlockSize(std::int32_t axis) const override;
  std::uint32_t GetBlockCount(std::int32_t axis) const override;
  bool PositionToBlockCoordinate(LayoutBlockCoordinate& out, const Math::Vector& position) const override;
  void BlockCoordinateToPosition(Math::Vector& out, const LayoutBlockCoordinate& coordinate) const override;
  bool PositionToCell(const Math::Vector& position, Math::Vector* outCell) const override;
  bool IsGrid2D() const override { return (flags_ & kGrid2D) != 0; }
  void SetGrid2D(std::uint32_t value) override;
  void GetBlockOrigin(const LayoutBlockCoordinate& coordinate, Math::Vector& out) const override;
  void GetBlockBounds(const LayoutBlockCoordinate& coordinate, LayoutBox& out) const override;
  ILayoutBlock* CreateBlockAt(const LayoutBlockCoordinate& coordinate) override;
  bool DestroyBlock(ILayoutBlock* block) override;
  void DestroyAllBlocks() override;
  ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& coordinate) const override;
  void CollectBlocksInRange(const LayoutBlockCoordinate& min, const LayoutBlockCoordinate& max,
                            std::vector<ILayoutBlock*>& out) const override;
  ILayoutBlock* FindBlockById(std::uint32_t id) const override;
  std::int32_t GetBuiltBlockCount() const override;
  ILayoutBlock* GetBlock(std::int32_t index) const override;
  bool UnloadBlock(const LayoutBlockCoordinate& coordinate, std::vector<UnloadedBaseObject>& out) override;
  bool RebuildBlock(const LayoutBlockCoordinate& coordinate) override;
  bool HasBlockRebuildInfo(const LayoutBlockCoordinate& coordinate) const override;
  void GetBlockRebuildCoordinates(std::vector<LayoutBlockCoordinate>& out) const override;
  const char* GetBlockName(const LayoutBlockCoordinate& coordinate) const override;

  ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch& search) const override;
  ILayoutInstanceObject* FindInstanceObjectOfKindByName(std::int32_t kind, const char* name) const override;
  ILayoutInstanceObject* FindInstanceObjectByName(const char* name, std::int32_t nameCode) const override;
  ILayoutInstanceObject* FindInstanceObjectByName(const char* name) const override;
  ILayoutInstanceObject* FindInstanceObjectByRecord(LayoutRecord record) const override;
  std::int32_t CountInstanceObjectsOfKind(std::int32_t kind) const override;
  std::int32_t GetInstanceObjectCount() const override;
  void CollectInstanceObjectsOfKind(std::int32_t kind,
                                    std::vector<ILayoutInstanceObject*>& out) const override;
  void CollectInstanceObjects(std::vector<ILayoutInstanceObject*>& out) const override;

  std::int32_t AllocateTransformEntry(std::int32_t kind) override;
  bool FreeTransformEntry(std::int32_t kind, std::int32_t index) override;
  const float* GetTransformTranslation(std::int32_t index) const override { return Entry(0, index); }
  void SetTransformTranslation(std::int32_t index, const float* value) override { SetEntry(0, index, value); }
  const float* GetTransformScale(std::int32_t index) const override { return Entry(2, index); }
  void SetTransformScale(std::int32_t index, const float* value) override { SetEntry(2, index, value); }
  const float* GetTransformRotation(std::int32_t index) const override { return Entry(1, index); }
  void SetTransformRotation(std::int32_t index, const float* value) override { SetEntry(1, index, value); }
  const float* GetTransformEntry(std::int32_t kind, std::int32_t index) const override;
  void SetTransformEntry(std::int32_t kind, std::int32_t index, const float* value) override;

  ILayoutInstanceSharedFolder* CreateSharedFolder() override;
  void DestroySharedFolder(ILayoutInstanceSharedFolder* folder) override;
  void DestroyAllSharedFolders() override;
  std::int32_t GetSharedFolderCount() const override { return static_cast<std::int32_t>(folders_.size()); }
  ILayoutInstanceSharedFolder* GetSharedFolder(std::int32_t index) const override;
  ILayoutInstanceSharedFolder* FindSharedFolderByName(const char* name) const override;
  ILayoutInstanceSharedFolder* GetRootSharedFolder() const override { return root_; }
  void CollectRootFolderBaseObjects(std::vector<ILayoutBaseObject*>& out) const override;

  const LayoutInfo* GetLayoutInfo() const override { return &info_; }
  ResourceNode* GetResourceNode() const override { return node_.Get(); }
  std::uint32_t GetLayoutId() const override { return id_; }
  ILayoutWorld* GetWorld() const override { return world_; }
  void GetLayoutOffset(Math::Vector& out) const override;
  bool ContainsPosition(const Math::Vector& position) const override;
  void WorldToLayout(Math::Vector& out, const Math::Vector& position) const override;
  void LayoutToWorld(Math::Vector& out, const Math::Vector& position) const override;
  void GetGridBounds(LayoutBox& out) const override;
  LayoutRecord GetLaySettings() const override { return settings_; }
  bool IsLaySettingsFlag1() const override;
  float GetLaySettingsValue() const override;
  std::uint32_t GetDrawEnvIdCount() const override;
  std::uint32_t GetDrawEnvId(std::uint32_t index) const override;
  LayoutRecord GetDrawEnvValue(std::uint32_t index) const override;
  LayoutRecord FindDrawEnvValue(std::uint32_t id) const override;

  void AddManagerListener(ILayoutManagerListener* listener) override;
  void RemoveManagerListener(ILayoutManagerListener* listener) override;
  void ClearManagerListeners() override { listeners_.clear(); }
  std::int32_t GetManagerListenerCount() const override {
    return static_cast<std::int32_t>(listeners_.size());
  }
  ILayoutManagerListener* GetManagerListener(std::int32_t index) const override;
  Fw::SceneObject::IReferenceResource* GetReferenceResource() const override { return reference_; }

  void Update(Engine::Common::FrameTicks step) override;
  void PostUpdate() override;
  void RequestPostUpdate() override { flags_ |= kPostUpdate; }
  void RequestRebind() override;
  void ApplyToInstanceProperties(std::uint32_t value) override;
  void OnReleaseInstanceObject(ILayoutInstanceObject* instance) override;
  void DrawLayout() override;
  void DumpDebugInfo(std::vector<std::string>& lines) const override;
  bool HasPrtData() const override { return (flags_ & kPrt) != 0; }
  std::int32_t GetSoundPageId() const override { return soundPage_; }
  void SetSoundPageId(std::int32_t id) override { soundPage_ = id; }
  const Yorb::Misc::InPlace& GetImage() const override { return image_; }
  ILayoutEnvironmentInfoController* GetEnvironmentInfoController() override { return &environment_; }

  // Empties the per-frame update list.
  virtual void ClearUpdateList() { updateList_.clear(); }

  // Building steps of set-up and block loading.
  ILayoutInstanceObject* CreateInstanceObjectFromRecord(ILayoutBlock* block, LayoutRecord record,
                                                        ILayoutSetupListener* listener);
  ILayoutInstanceSharedFolder* CreateSharedFolderFromRecord(LayoutRecord record,
                                                            ILayoutSetupListener* listener);
  ILayoutBlock* LoadBlockFromRecord(LayoutRecord record, ILayoutSetupListener* listener, bool recordRebuild);
  void AddBlockRebuildInfo(LayoutRecord record, const LayoutBlockCoordinate& coordinate);

  // True when the record's class chain (bounded) reaches `classPath`.
  bool IsKindOf(LayoutRecord record, const char* classPath) const;
  // Why the last set-up refused its image (empty when it did not).
  const std::string& GetSetupError() const { return setupError_; }
  std::size_t GetUpdateListSize() const { return updateList_.size(); }

  // The layout's draw environments (cut clips walk it).
  LayoutDrawEnvContainer* GetDrawEnvContainer() const { return drawEnvs_.get(); }

 private:
  static constexpr std::uint8_t kGrid2D = 1u << 0;
  static constexpr std::uint8_t kDestroyingFolders = 1u << 1;
  static constexpr std::uint8_t kPostUpdate = 1u << 2;
  static constexpr std::uint8_t kRebind = 1u << 3;
  static constexpr std::uint8_t kFinalized = 1u << 4;
  static constexpr std::uint8_t kPrt = 1u << 5;

  // Forwards a block's events to the manager's listeners.
  class BlockLocalCallbackListener : public ILayoutBlockListener {
   public:
    explicit BlockLocalCallbackListener(LayoutManager* owner) : owner_(owner) {}
    void OnInstanceObjectRemoved(ILayoutBlock* block, ILayoutInstanceObject* object) override;

   private:
    LayoutManager* owner_;
  };

  struct BlockRebuildInfo {
    LayoutRecord record = nullptr;
    LayoutBlockCoordinate coordinate;
  };

  using Entry3 = std::array<float, 3>;

  bool ValidateImage();
  std::uint32_t OffsetOf(LayoutRecord record) const;
  LayoutRecord RecordAt(std::uint32_t slotOffset) const;
  std::uint32_t ReadU32(LayoutRecord record, std::uint32_t field) const;
  float ReadF32(LayoutRecord record, std::uint32_t field) const;
  const char* ReadText(LayoutRecord record, std::uint32_t field) const;
  Math::Vector SettingsVector(std::uint32_t field, float w) const;
  bool IsExcludedInstance(LayoutRecord record) const;
  bool ReadCoordinate(LayoutRecord record, LayoutBlockCoordinate& out) const;
  void TellDestroyBlock(ILayoutBlock* block);
  const float* Entry(int kind, std::int32_t index) const;
  void SetEntry(int kind, std::int32_t index, const float* value);
  template <class Visit>
  void ForEachListener(Visit&& visit);

  std::vector<ILayoutInstanceObject*> updateList_;
  ILayoutWorld* world_;
  ILayoutBaseObjectManager* bom_ = nullptr;
  ILayoutBlockManager* blocks_ = nullptr;
  std::array<std::vector<Entry3>, 3> transforms_;
  std::array<std::int16_t, 3> freeHints_{-1, -1, -1};
  Dw::SceneGraph::Held<ResourceNode> node_;
  LayoutInfo info_;
  std::uint32_t id_ = 0;
  LayoutRecord settings_ = nullptr;
  std::vector<ILayoutInstanceSharedFolder*> folders_;
  std::vector<ILayoutManagerListener*> listeners_;
  BlockLocalCallbackListener blockListener_{this};
  std::vector<BlockRebuildInfo> rebuild_;
  ILayoutInstanceSharedFolder* root_ = nullptr;
  Fw::SceneObject::IReferenceResource* reference_ = nullptr;
  std::unique_ptr<LayoutDrawEnvContainer> drawEnvs_;
  std::uint8_t flags_ = kGrid2D | kPostUpdate | kRebind;
  std::int32_t soundPage_ = -1;
  LayoutEnvironmentInfoController environment_;
  Yorb::Misc::InPlace image_;
  std::string setupError_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutManager;
}
