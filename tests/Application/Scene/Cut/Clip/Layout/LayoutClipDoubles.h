#pragma once

// Doubles of the layout objects the layout clips reach: neutral stand-ins
// of the layout library's instance object, instance property and base
// object interfaces (every operation answers nothing), and recording doubles
// of the effect, sound, time-line and background properties, the effect
// handle and effect, the schedule manipulator, the model and its materials
// and the unit's instance table. Every call is appended to one log.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Interfaces/ILayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// Neutral implementations: override what a double answers.
class NeutralInstance : public ILayoutInstanceObject {
 public:
  bool Setup(const LayoutInstanceSetupInfo& /*info*/) override { return {}; }
  void Reset() override {}
  void SetOwner(ILayoutBlock* /*block*/, ILayoutManager* /*manager*/) override {}
  void SetLayoutManager(ILayoutManager* /*manager*/) override {}
  const ILayoutManager* GetLayoutManager() const override { return nullptr; }
  ILayoutManager* GetLayoutManager() override { return nullptr; }
  void SetBlock(ILayoutBlock* /*block*/) override {}
  const ILayoutBlock* GetBlock() const override { return nullptr; }
  ILayoutBlock* GetBlock() override { return nullptr; }
  const char* GetId() const override { return nullptr; }
  const char* GetName() const override { return nullptr; }
  Record GetRecord() const override { return {}; }
  std::uint32_t* GetIdCode(std::uint32_t* /*out*/) const override { return nullptr; }
  void SetRecord(Record /*record*/) override {}
  Record GetTypeDataReference() const override { return {}; }
  void SetTypeDataReference(Record /*reference*/) override {}
  Record GetBaseTypeData() const override { return {}; }
  const ILayoutBaseObject* GetBaseObject() const override { return nullptr; }
  ILayoutBaseObject* GetBaseObject() override { return nullptr; }
  void SetBaseObject(ILayoutBaseObject* /*base*/) override {}
  bool IsOfType(std::uint32_t /*type*/) const override { return {}; }
  Math::Vector& GetLocalTranslation(Math::Vector& out) const override { return out; }
  void SetLocalTranslation(const Math::Vector& /*value*/) override {}
  Math::Vector& GetDefaultTranslation(Math::Vector& out) const override { return out; }
  Math::Vector& GetLocalRotation(Math::Vector& out) const override { return out; }
  void SetLocalRotation(const Math::Vector& /*value*/) override {}
  Math::Vector& GetDefaultRotation(Math::Vector& out) const override { return out; }
  Math::Vector& GetLocalScale(Math::Vector& out) const override { return out; }
  void SetLocalScale(const Math::Vector& /*value*/) override {}
  Math::Vector& GetDefaultScale(Math::Vector& out) const override { return out; }
  Math::Matrix& GetLocalMatrix(Math::Matrix& out) const override { return out; }
  Math::Matrix& GetLocalRotationTranslationMatrix(Math::Matrix& out) const override { return out; }
  void SetTransformChanged(bool /*changed*/) override {}
  bool IsTransformChanged() const override { return {}; }
  bool HasTransformOverride(std::int32_t /*kind*/) const override { return {}; }
  std::int16_t GetTransformOverrideIndex(std::int32_t /*kind*/) const override { return {}; }
  bool IsVisible() const override { return {}; }
  void SetVisible(bool /*visible*/) override {}
  bool ApplyToDrawable(std::uint32_t /*value*/, std::uint32_t /*index*/) override { return {}; }
  bool IsTypeFlag1Set() const override { return {}; }
  bool FollowsEnvironment() const override { return {}; }
  std::uint8_t GetFollowMode() const override { return {}; }
  bool IsFollowMode2() const override { return {}; }
  bool IsFollowMode3() const override { return {}; }
  const ILayoutInstanceObjectProperty* GetInstanceProperty() const override { return nullptr; }
  ILayoutInstanceObjectProperty* GetInstanceProperty() override { return nullptr; }
  bool InitializeTypeSpecific() override { return {}; }
  void FinalizeTypeSpecific() override {}
  bool GetInitTypeSpecOnResBound() const override { return {}; }
  void SetInitTypeSpecOnResBound(bool /*flag*/) override {}
  bool GetSpareFlag() const override { return {}; }
  void SetSpareFlag(bool /*flag*/) override {}
  void CreateUnitInfo() override {}
  void DestroyUnitInfo() override {}
  ILayoutUnitInfo* GetUnitInfo() override { return nullptr; }
  void SetUnitRoot(ILayoutUnitInfo* /*root*/) override {}
  const ILayoutUnitInfo* GetUnitRoot() const override { return nullptr; }
  ILayoutUnitInfo* GetUnitRoot() override { return nullptr; }
  Record GetUnitMemberRecord() const override { return {}; }
  void SetUnitMemberRecord(Record /*record*/) override {}
  void ApplyParentTransform(const Math::Matrix& /*parent*/) override {}
  void AddListener(ILayoutInstanceObjectListener* /*listener*/) override {}
  void RemoveListener(ILayoutInstanceObjectListener* /*listener*/) override {}
  void ClearListeners() override {}
  std::uint32_t GetListenerCount() const override { return {}; }
  const ILayoutInstanceObjectListener* GetListener(std::uint32_t /*index*/) const override { return nullptr; }
  ILayoutInstanceObjectListener* GetListener(std::uint32_t /*index*/) override { return nullptr; }
  bool NeedsUpdate() const override { return {}; }
  void Update(std::uint64_t /*time*/) override {}
  void ApplyVisibility(bool /*enable*/) override {}
  void AddRef() override {}
  std::int32_t Release() override { return {}; }
  std::int32_t GetRefCount() const override { return {}; }
  void DumpDebugInfo(Common::DebugLines& /*lines*/) override {}
};

class NeutralProperty : public ILayoutInstanceObjectProperty {
 public:
  std::uint32_t GetType() const override { return {}; }
  void SetOwner(ILayoutInstanceObject* /*instance*/) override {}
  const ILayoutInstanceObject* GetOwner() const override { return nullptr; }
  ILayoutInstanceObject* GetOwner() override { return nullptr; }
  bool HasTypeObject() const override { return {}; }
  void GetParentTransform(Math::Matrix& /*out*/) const override {}
  void SetParentTransform(const Math::Matrix& /*matrix*/) override {}
  bool NeedsGlobalTimeUpdate() const override { return {}; }
  void UpdateGlobalTime(std::uint64_t /*time*/) override {}
  void HideCounted() override {}
  bool IsVisible() const override { return {}; }
  void SetVisible(bool /*visible*/) override {}
  const ILayoutDrawable* GetTypeObject(std::uint32_t /*index*/) const override { return nullptr; }
  ILayoutDrawable* GetTypeObject(std::uint32_t /*index*/) override { return nullptr; }
  std::uint32_t GetTypeObjectCount() const override { return {}; }
  const void* GetRigidBody() const override { return nullptr; }
  void* GetRigidBody() override { return nullptr; }
  void SetRigidBodyEnabled(bool /*enabled*/) override {}
  bool IsRigidBodyEnabled() const override { return {}; }
  void OnOwnerChanged(ILayoutManager* /*manager*/, ILayoutBlock* /*block*/,
                      ILayoutInstanceObject* /*instance*/) override {}
  void OnParentTransformChanged(const Math::Matrix& /*parent*/,
                                ILayoutInstanceObject* /*instance*/) override {}
  void OnInstanceTransformChanged(ILayoutInstanceObject* /*instance*/) override {}
  void OnBaseObjectNotify1(ILayoutBaseObject*& /*object*/) override {}
  void OnBaseObjectUpdated(ILayoutBaseObject*& /*object*/) override {}
  void OnBaseObjectNotify3(ILayoutBaseObject*& /*object*/) override {}
  void Release() override {}
  bool BuildIfNeeded() override { return {}; }
  void DumpDebugInfo(Common::DebugLines& /*lines*/) override {}
};

class NeutralBaseObject : public ILayoutBaseObject {
 public:
  std::uint32_t GetType() const override { return {}; }
  const char* GetObjectId() const override { return nullptr; }
  std::uint32_t GetIdCode() const override { return {}; }
  const ILayoutBaseObjectManager* GetBaseObjectManager() const override { return nullptr; }
  ILayoutBaseObjectManager* GetBaseObjectManager() override { return nullptr; }
  void SetBaseObjectManager(ILayoutBaseObjectManager* /*manager*/) override {}
  bool SetResourceBin(Record /*record*/, const ImageView& /*image*/) override { return {}; }
  Record GetResourceBin() const override { return {}; }
  void BindResources(const LayoutBindContext& /*context*/) override {}
  bool BuildInstance(ILayoutInstanceObject* /*instance*/, const Math::Matrix* /*parentTransform*/) override {
    return {};
  }
  void AddListener(ILayoutBaseObjectListener* /*listener*/) override {}
  void RemoveListener(ILayoutBaseObjectListener* /*listener*/) override {}
  void ClearListeners() override {}
  std::uint32_t GetListenerCount() const override { return {}; }
  const ILayoutBaseObjectListener* GetListener(std::uint32_t /*index*/) const override { return nullptr; }
  ILayoutBaseObjectListener* GetListener(std::uint32_t /*index*/) override { return nullptr; }
  void CollectRelatedInstanceObjects(Common::TDynamicPointerArray<ILayoutInstanceObject>& /*out*/) override {}
  void OnInstanceBound(ILayoutInstanceObject* /*instance*/,
                       const Math::Matrix* /*parentTransform*/) override {}
  void OnInstanceReleased(ILayoutInstanceObject* /*instance*/) override {}
  void SpareInstanceHook1(ILayoutInstanceObject* /*instance*/, std::uint32_t /*value*/) override {}
  void SpareInstanceHook2(ILayoutInstanceObject* /*instance*/) override {}
  bool ResolveResources(ILayoutResourceBindInfo* /*bindInfo*/, bool /*notify*/) override { return {}; }
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& /*nodes*/) override { return {}; }
  std::uint32_t GetResourceCount() const override { return {}; }
  const char* GetResourceId(std::uint32_t /*index*/) const override { return nullptr; }
  std::uint32_t GetResourceType(std::uint32_t /*index*/) const override { return {}; }
  bool AreResourcesReady() const override { return {}; }
  ResourceNode* FindResource(const std::uint32_t& /*typeCode*/, const char* /*name16*/) override {
    return nullptr;
  }
  bool IsValidPropertyKey(std::uint32_t /*key*/) const override { return {}; }
  void SetProperty(std::uint32_t /*key*/, std::uint32_t /*value*/) override {}
  void RemoveProperty(std::uint32_t /*key*/) override {}
  void ClearProperties() override {}
  const std::uint32_t* FindProperty(std::uint32_t /*key*/) const override { return nullptr; }
  std::uint32_t* FindProperty(std::uint32_t /*key*/) override { return nullptr; }
  void AddRef() override {}
  void Release() override {}
  std::int32_t GetRefCount() const override { return {}; }
  void DumpDebugInfo(Common::DebugLines& /*lines*/) override {}
};
class NeutralLayoutManager : public ILayoutManager {
 public:
  std::int32_t GetCount() const override { return {}; }
  Fw::SceneObject::ResourceNode* GetAt(std::int32_t /*index*/) const override { return nullptr; }
  Fw::SceneObject::ResourceNode* Find(std::uint32_t /*type*/,
                                      const Fw::SceneObject::ResourceUid& /*id*/) override {
    return nullptr;
  }
  void Insert(Fw::SceneObject::ResourceNode* /*node*/, std::int32_t /*position*/) override {}
  void Remove(Fw::SceneObject::ResourceNode* /*node*/) override {}
  void Clear() override {}
  bool AddListener(Fw::SceneObject::IReferenceResourceListener* /*listener*/) override { return {}; }
  bool RemoveListener(Fw::SceneObject::IReferenceResourceListener* /*listener*/) override { return {}; }
  void Release() override {}
  bool Setup(const Yorb::Misc::InPlace& /*image*/, ILayoutSetupListener* /*listener*/) override { return {}; }
  bool SetupFromResource(ResourceNode* /*node*/, ILayoutSetupListener* /*listener*/) override { return {}; }
  bool SetupWithReferenceResource(ResourceNode* /*node*/, Fw::SceneObject::IReferenceResource* /*reference*/,
                                  ILayoutSetupListener* /*listener*/) override {
    return {};
  }
  void Finalize() override {}
  ILayoutBaseObject* CreateBaseObjectFromRecord(LayoutRecord /*record*/,
                                                ILayoutSetupListener* /*listener*/) override {
    return nullptr;
  }
  void RegisterBaseObject(LayoutRecord /*record*/, ILayoutBaseObject* /*object*/) override {}
  void DestroyAllBaseObjects() override {}
  std::int32_t GetBaseObjectCountOfKind(std::int32_t /*kind*/) const override { return {}; }
  std::int32_t GetBaseObjectCount() const override { return {}; }
  bool GetBaseObjectsOfKind(std::int32_t /*kind*/, std::vector<ILayoutBaseObject*>& /*out*/) const override {
    return {};
  }
  void CollectBaseObjects(std::vector<ILayoutBaseObject*>& /*out*/) const override {}
  ILayoutBaseObject* FindBaseObject(LayoutRecord /*record*/) const override { return nullptr; }
  ILayoutBaseObject* FindBaseObjectByName(const char* /*name*/) const override { return nullptr; }
  ILayoutBaseObject* FindBaseObjectByNameCode(std::int32_t /*code*/) const override { return nullptr; }
  ILayoutBaseObject* FindBaseObjectOfKindByName(std::int32_t /*kind*/, const char* /*name*/) const override {
    return nullptr;
  }
  ILayoutBaseObject* FindBaseObjectOfInstanceRecord(LayoutRecord /*instanceRecord*/) const override {
    return nullptr;
  }
  bool BindBaseObjectResources(ILayoutBaseObject* /*object*/, ILayoutResourceBindInfo* /*info*/,
                               bool /*flag*/) override {
    return {};
  }
  bool BindBaseObjectResourcesByName(const char* /*name*/, ILayoutResourceBindInfo* /*info*/,
                                     bool /*flag*/) override {
    return {};
  }
  bool UnbindBaseObjectResources(ILayoutBaseObject* /*object*/,
                                 std::vector<ResourceNode*>& /*out*/) override {
    return {};
  }
  bool UnbindBaseObjectResourcesByName(const char* /*name*/, std::vector<ResourceNode*>& /*out*/) override {
    return {};
  }
  void GetGridOrigin(Math::Vector& /*out*/) const override {}
  float GetBlockSize(std::int32_t /*axis*/) const override { return {}; }
  std::uint32_t GetBlockCount(std::int32_t /*axis*/) const override { return {}; }
  bool PositionToBlockCoordinate(LayoutBlockCoordinate& /*out*/,
                                 const Math::Vector& /*position*/) const override {
    return {};
  }
  void BlockCoordinateToPosition(Math::Vector& /*out*/,
                                 const LayoutBlockCoordinate& /*coordinate*/) const override {}
  bool PositionToCell(const Math::Vector& /*position*/, Math::Vector* /*outCell*/) const override {
    return {};
  }
  bool IsGrid2D() const override { return {}; }
  void SetGrid2D(std::uint32_t /*value*/) override {}
  void GetBlockOrigin(const LayoutBlockCoordinate& /*coordinate*/, Math::Vector& /*out*/) const override {}
  void GetBlockBounds(const LayoutBlockCoordinate& /*coordinate*/, LayoutBox& /*out*/) const override {}
  ILayoutBlock* CreateBlockAt(const LayoutBlockCoordinate& /*coordinate*/) override { return nullptr; }
  bool DestroyBlock(ILayoutBlock* /*block*/) override { return {}; }
  void DestroyAllBlocks() override {}
  ILayoutBlock* GetBlockAt(const LayoutBlockCoordinate& /*coordinate*/) const override { return nullptr; }
  void CollectBlocksInRange(const LayoutBlockCoordinate& /*min*/, const LayoutBlockCoordinate& /*max*/,
                            std::vector<ILayoutBlock*>& /*out*/) const override {}
  ILayoutBlock* FindBlockById(std::uint32_t /*id*/) const override { return nullptr; }
  std::int32_t GetBuiltBlockCount() const override { return {}; }
  ILayoutBlock* GetBlock(std::int32_t /*index*/) const override { return nullptr; }
  bool UnloadBlock(const LayoutBlockCoordinate& /*coordinate*/,
                   std::vector<UnloadedBaseObject>& /*out*/) override {
    return {};
  }
  bool RebuildBlock(const LayoutBlockCoordinate& /*coordinate*/) override { return {}; }
  bool HasBlockRebuildInfo(const LayoutBlockCoordinate& /*coordinate*/) const override { return {}; }
  void GetBlockRebuildCoordinates(std::vector<LayoutBlockCoordinate>& /*out*/) const override {}
  const char* GetBlockName(const LayoutBlockCoordinate& /*coordinate*/) const override { return nullptr; }
  ILayoutInstanceObject* FindInstanceObject(const IInstanceObjectSearch& /*search*/) const override {
    return nullptr;
  }
  ILayoutInstanceObject* FindInstanceObjectOfKindByName(std::int32_t /*kind*/,
                                                        const char* /*name*/) const override {
    return nullptr;
  }
  ILayoutInstanceObject* FindInstanceObjectByName(const char* /*name*/,
                                                  std::int32_t /*nameCode*/) const override {
    return nullptr;
  }
  ILayoutInstanceObject* FindInstanceObjectByName(const char* /*name*/) const override { return nullptr; }
  ILayoutInstanceObject* FindInstanceObjectByRecord(LayoutRecord /*record*/) const override {
    return nullptr;
  }
  std::int32_t CountInstanceObjectsOfKind(std::int32_t /*kind*/) const override { return {}; }
  std::int32_t GetInstanceObjectCount() const override { return {}; }
  void CollectInstanceObjectsOfKind(std::int32_t /*kind*/,
                                    std::vector<ILayoutInstanceObject*>& /*out*/) const override {}
  void CollectInstanceObjects(std::vector<ILayoutInstanceObject*>& /*out*/) const override {}
  std::int32_t AllocateTransformEntry(std::int32_t /*kind*/) override { return {}; }
  bool FreeTransformEntry(std::int32_t /*kind*/, std::int32_t /*index*/) override { return {}; }
  const float* GetTransformTranslation(std::int32_t /*index*/) const override { return nullptr; }
  void SetTransformTranslation(std::int32_t /*index*/, const float* /*value*/) override {}
  const float* GetTransformScale(std::int32_t /*index*/) const override { return nullptr; }
  void SetTransformScale(std::int32_t /*index*/, const float* /*value*/) override {}
  const float* GetTransformRotation(std::int32_t /*index*/) const override { return nullptr; }
  void SetTransformRotation(std::int32_t /*index*/, const float* /*value*/) override {}
  const float* GetTransformEntry(std::int32_t /*kind*/, std::int32_t /*index*/) const override {
    return nullptr;
  }
  void SetTransformEntry(std::int32_t /*kind*/, std::int32_t /*index*/, const float* /*value*/) override {}
  ILayoutInstanceSharedFolder* CreateSharedFolder() override { return nullptr; }
  void DestroySharedFolder(ILayoutInstanceSharedFolder* /*folder*/) override {}
  void DestroyAllSharedFolders() override {}
  std::int32_t GetSharedFolderCount() const override { return {}; }
  ILayoutInstanceSharedFolder* GetSharedFolder(std::int32_t /*index*/) const override { return nullptr; }
  ILayoutInstanceSharedFolder* FindSharedFolderByName(const char* /*name*/) const override { return nullptr; }
  ILayoutInstanceSharedFolder* GetRootSharedFolder() const override { return nullptr; }
  void CollectRootFolderBaseObjects(std::vector<ILayoutBaseObject*>& /*out*/) const override {}
  const LayoutInfo* GetLayoutInfo() const override { return nullptr; }
  ResourceNode* GetResourceNode() const override { return nullptr; }
  std::uint32_t GetLayoutId() const override { return {}; }
  ILayoutWorld* GetWorld() const override { return nullptr; }
  void GetLayoutOffset(Math::Vector& /*out*/) const override {}
  bool ContainsPosition(const Math::Vector& /*position*/) const override { return {}; }
  void WorldToLayout(Math::Vector& /*out*/, const Math::Vector& /*position*/) const override {}
  void LayoutToWorld(Math::Vector& /*out*/, const Math::Vector& /*position*/) const override {}
  void GetGridBounds(LayoutBox& /*out*/) const override {}
  LayoutRecord GetLaySettings() const override { return {}; }
  bool IsLaySettingsFlag1() const override { return {}; }
  float GetLaySettingsValue() const override { return {}; }
  std::uint32_t GetDrawEnvIdCount() const override { return {}; }
  std::uint32_t GetDrawEnvId(std::uint32_t /*index*/) const override { return {}; }
  LayoutRecord GetDrawEnvValue(std::uint32_t /*index*/) const override { return {}; }
  LayoutRecord FindDrawEnvValue(std::uint32_t /*id*/) const override { return {}; }
  void AddManagerListener(ILayoutManagerListener* /*listener*/) override {}
  void RemoveManagerListener(ILayoutManagerListener* /*listener*/) override {}
  void ClearManagerListeners() override {}
  std::int32_t GetManagerListenerCount() const override { return {}; }
  ILayoutManagerListener* GetManagerListener(std::int32_t /*index*/) const override { return nullptr; }
  Fw::SceneObject::IReferenceResource* GetReferenceResource() const override { return nullptr; }
  void Update(YORB::Ulka::Engine::Common::FrameTicks /*step*/) override {}
  void PostUpdate() override {}
  void RequestPostUpdate() override {}
  void RequestRebind() override {}
  void ApplyToInstanceProperties(std::uint32_t /*value*/) override {}
  void OnReleaseInstanceObject(ILayoutInstanceObject* /*instance*/) override {}
  void DrawLayout() override {}
  void DumpDebugInfo(std::vector<std::string>& /*lines*/) const override {}
  bool HasPrtData() const override { return {}; }
  std::int32_t GetSoundPageId() const override { return {}; }
  void SetSoundPageId(std::int32_t /*id*/) override {}
  const Yorb::Misc::InPlace& GetImage() const override {
    static const Yorb::Misc::InPlace kEmpty{};
    return kEmpty;
  }
  ILayoutEnvironmentInfoController* GetEnvironmentInfoController() override { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace Application::Scene::Cut::Clip::LayoutClipDoubles {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

struct Log {
  std::vector<std::string> calls;
  void Add(const std::string& call) { calls.push_back(call); }
  std::string Text() const {
    std::string out;
    for (const std::string& c : calls) out += (out.empty() ? "" : " ") + c;
    return out;
  }
};

class BaseObjectDouble : public YORB::Ulka::Engine::Lay::Parvel::Layout::NeutralBaseObject {
 public:
  explicit BaseObjectDouble(std::uint32_t type) : type_(type) {}
  std::uint32_t GetType() const override { return type_; }

 private:
  std::uint32_t type_;
};

class InstanceDouble : public YORB::Ulka::Engine::Lay::Parvel::Layout::NeutralInstance {
 public:
  InstanceDouble(std::string name, std::uint32_t type, Log& log)
      : name_(std::move(name)), base_(type), log_(log) {}
  const char* GetName() const override { return name_.c_str(); }
  const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* GetBaseObject() const override {
    return &base_;
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* GetBaseObject() override { return &base_; }
  const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty()
      const override {
    return property;
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* GetInstanceProperty() override {
    return property;
  }
  void SetVisible(bool visible) override {
    log_.Add(name_ + ".SetVisible(" + (visible ? "true" : "false") + ")");
    shown = visible;
  }
  bool IsVisible() const override { return shown; }
  Vector& GetLocalTranslation(Vector& out) const override { return out = position; }
  void AddListener(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener* listener) override {
    listeners.push_back(listener);
  }
  void RemoveListener(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener* listener) override {
    std::erase(listeners, listener);
  }
  const YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* GetLayoutManager() const override {
    return manager;
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* GetLayoutManager() override { return manager; }
  // The layout lets the instance go: its listeners hear of it.
  void ReleaseInstance() {
    const auto heard = listeners;
    for (YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener* listener : heard)
      listener->OnInstanceObjectReleased(this);
    listeners.clear();
  }

  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectProperty* property = nullptr;
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* manager = nullptr;
  bool shown = false;
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener*> listeners;

 private:
  std::string name_;
  BaseObjectDouble base_;
  Log& log_;
};

class PropertyDouble : public YORB::Ulka::Engine::Lay::Parvel::Layout::NeutralProperty {
 public:
  explicit PropertyDouble(std::uint32_t type) : type_(type) {}
  std::uint32_t GetType() const override { return type_; }

 private:
  std::uint32_t type_;
};

class EffectDouble : public Application::Scene::Cut::Clip::ILayoutEffect {
 public:
  explicit EffectDouble(Log& log) : log_(log) {}
  void StartFadeOut(std::int32_t ticks) override {
    log_.Add("Effect.StartFadeOut(" + std::to_string(ticks) + ")");
  }
  void SetRootMode(std::int32_t mode) override {
    log_.Add("Effect.SetRootMode(" + std::to_string(mode) + ")");
  }
  void SetLoopEnd(bool on) override {
    log_.Add(std::string("Effect.SetLoopEnd(") + (on ? "true" : "false") + ")");
  }

 private:
  Log& log_;
};

class EffectHandleDouble : public Application::Scene::Cut::Clip::ILayEffectManipulator {
 public:
  EffectHandleDouble(std::string name, Log& log) : effect(log), name_(std::move(name)), log_(log) {}
  void Start(std::int32_t ticks) override { log_.Add(name_ + ".Start(" + std::to_string(ticks) + ")"); }
  void SetEffectSwitch(bool on) override { log_.Add(name_ + ".Switch(" + (on ? "true" : "false") + ")"); }
  bool IsFinished() const override { return finished; }
  void Stop() override { log_.Add(name_ + ".Stop"); }
  Application::Scene::Cut::Clip::ILayoutEffect* GetEffect() override { return hasEffect ? &effect : nullptr; }
  void SetTransform(const Matrix& matrix) override {
    log_.Add(name_ + ".SetTransform");
    transform = matrix;
  }
  void SetVector(const Vector& value) override {
    log_.Add(name_ + ".SetVector");
    vector = value;
  }

  bool finished = false;
  bool hasEffect = true;
  EffectDouble effect;
  Matrix transform{};
  Vector vector{0.0f, 0.0f, 0.0f, 0.0f};

 private:
  std::string name_;
  Log& log_;
};

class VfxPropertyDouble : public PropertyDouble,
                          public Application::Scene::Cut::Clip::IVfxInstanceObjectProperty {
 public:
  explicit VfxPropertyDouble(Log& log)
      : PropertyDouble(Application::Scene::Cut::Clip::LayoutKind::kVfx), own("own", log), log_(log) {}
  Application::Scene::Cut::Clip::ILayEffectManipulator* GetEffect() override {
    return hasOwn ? &own : nullptr;
  }
  Application::Scene::Cut::Clip::ILayEffectManipulator* CreateEffect(std::int32_t ticks) override {
    log_.Add("CreateEffect(" + std::to_string(ticks) + ")");
    if (!canCreate) return nullptr;
    created.push_back(std::make_unique<EffectHandleDouble>("created", log_));
    return created.back().get();
  }
  void RefreshDrawEnv(bool force) override {
    log_.Add(std::string("RefreshDrawEnv(") + (force ? "true" : "false") + ")");
  }

  bool hasOwn = true;
  bool canCreate = true;
  EffectHandleDouble own;
  std::vector<std::unique_ptr<EffectHandleDouble>> created;

 private:
  Log& log_;
};

class SEPropertyDouble : public PropertyDouble,
                         public Application::Scene::Cut::Clip::ISEInstanceObjectProperty {
 public:
  explicit SEPropertyDouble(Log& log)
      : PropertyDouble(Application::Scene::Cut::Clip::LayoutKind::kSE), log_(log) {}
  void Play(std::int32_t ms) override { log_.Add("Play(" + std::to_string(ms) + ")"); }
  void Stop(std::int32_t ms) override { log_.Add("Stop(" + std::to_string(ms) + ")"); }

 private:
  Log& log_;
};

class ManipulatorDouble : public Application::Scene::Cut::Clip::ILaySchedulerManipulator {
 public:
  explicit ManipulatorDouble(Log& log) : log_(log) {}
  void StartBlock(std::int32_t block, std::int32_t next) override {
    log_.Add("StartBlock(" + std::to_string(block) + "," + std::to_string(next) + ")");
    nextBlock = next > 0 ? next : -1;
  }
  void SetNextBlock(std::int32_t value) override {
    log_.Add("SetNextBlock(" + std::to_string(value) + ")");
    nextBlock = value;
  }
  void ClearNextBlock() override { nextBlock = -1; }
  void SetLoop(bool on) override { log_.Add(std::string("SetLoop(") + (on ? "true" : "false") + ")"); }
  std::int32_t GetState() const override { return state; }

  std::int32_t state = kPlaying;
  std::int32_t nextBlock = -1;

 private:
  Log& log_;
};

class TimeLinePropertyDouble : public PropertyDouble,
                               public Application::Scene::Cut::Clip::ITimeLineInstanceObjectProperty {
 public:
  static constexpr std::uint32_t kTimeLineType = 21;
  explicit TimeLinePropertyDouble(Log& log) : PropertyDouble(kTimeLineType), manipulator(log) {}
  Application::Scene::Cut::Clip::ILaySchedulerManipulator* GetScheduleManipulator() override {
    return &manipulator;
  }
  ManipulatorDouble manipulator;
};

class MaterialDouble : public Application::Scene::Cut::Clip::IClipMaterialInstance {
 public:
  explicit MaterialDouble(std::vector<std::string> names) {
    for (std::string& n : names) parameters[n] = {0.0f, 0.0f, 0.0f, 0.0f};
  }
  float* FindParameter(const char* name) override {
    auto it = parameters.find(name);
    return it != parameters.end() ? it->second.data() : nullptr;
  }
  bool SetParameterComponent(const char* name, float value) override {
    const std::string text = name;
    if (text.empty()) return false;
    auto it = parameters.find(text.substr(0, text.size() - 1));
    if (it == parameters.end()) return false;
    const std::string components = "RGBA";
    const auto index = components.find(text.back());
    if (index == std::string::npos) return false;
    it->second[index] = value;
    return true;
  }
  std::map<std::string, std::array<float, 4>> parameters;
};

class ModelDouble : public Application::Scene::Cut::Clip::IClipModelObject {
 public:
  void SetColorA(const Vector& value) override {
    colourA = value;
    ++colourCalls;
  }
  std::int32_t GetMaterialCount() const override { return static_cast<std::int32_t>(materials.size()); }
  Application::Scene::Cut::Clip::IClipMaterialInstance* GetMaterial(std::int32_t index) override {
    return materials[index].get();
  }
  bool HasMaterialList() const override { return hasMaterials; }

  Vector colourA{0.0f, 0.0f, 0.0f, 0.0f};
  int colourCalls = 0;
  bool hasMaterials = true;
  std::vector<std::unique_ptr<MaterialDouble>> materials;
};

class BGPropertyDouble : public PropertyDouble,
                         public Application::Scene::Cut::Clip::IBGInstanceObjectProperty {
 public:
  explicit BGPropertyDouble(std::uint32_t type) : PropertyDouble(type) {}
  bool HasDrawable() const override { return hasDrawable; }
  Application::Scene::Cut::Clip::IClipModelObject* GetModelObject() override {
    return hasModel ? &model : nullptr;
  }
  bool hasDrawable = true;
  bool hasModel = true;
  ModelDouble model;
};

// A layout: instances by (kind, name), base objects by (kind, name).
class LayoutManagerDouble : public YORB::Ulka::Engine::Lay::Parvel::Layout::NeutralLayoutManager {
 public:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* FindInstanceObjectOfKindByName(
      std::int32_t kind, const char* name) const override {
    auto it = instances.find({kind, name != nullptr ? name : ""});
    return it != instances.end() ? it->second : nullptr;
  }
  void CollectInstanceObjects(
      std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*>& out) const override {
    for (const auto& [key, instance] : instances) out.push_back(instance);
  }
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* FindBaseObjectOfKindByName(
      std::int32_t kind, const char* name) const override {
    auto it = bases.find({kind, name != nullptr ? name : ""});
    return it != bases.end() ? it->second : nullptr;
  }
  std::map<std::pair<std::int32_t, std::string>,
           YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*>
      instances;
  std::map<std::pair<std::int32_t, std::string>, YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject*>
      bases;
};

// A ScreenEnv base object with glare settings; every setter is logged.
class GlareDouble : public BaseObjectDouble, public Application::Scene::Cut::Clip::IScreenEnvGlare {
 public:
  explicit GlareDouble(Log& log)
      : BaseObjectDouble(Application::Scene::Cut::Clip::LayoutKind::kScreenEnv), log_(log) {}
  bool HasGlare() const override { return hasGlare; }
  void SetGlareType(std::uint8_t type) override { Set("type", type); }
  void SetGlareThreshold(float value) override { Set("threshold", value); }
  void SetGlareBrightness(float value) override { Set("brightness", value); }
  void SetGlareSaturation(float value) override { Set("saturation", value); }
  void SetGlareLatitudeMinimum(float value) override { Set("latitudeMin", value); }
  void SetGlareLatitudeMaximum(float value) override { Set("latitudeMax", value); }
  void SetGlareSetting(std::int32_t index, float value) override {
    Set("setting" + std::to_string(index), value);
  }
  bool hasGlare = true;
  std::map<std::string, double> values;

 private:
  void Set(const std::string& name, double value) {
    log_.Add(name);
    values[name] = value;
  }
  Log& log_;
};

// A weather layout: the fog biases it was handed.
class WeatherLayoutDouble : public Application::Scene::Cut::Clip::IWeatherLayoutClipTarget {
 public:
  explicit WeatherLayoutDouble(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout, Log& log)
      : layout_(layout), log_(log) {}
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* GetLayoutManager() override { return layout_; }
  void SetFogBias(const char* name, const Application::Scene::Cut::Clip::FogBiasBlock& chara,
                  const Application::Scene::Cut::Clip::FogBiasBlock& vfx) override {
    log_.Add(std::string("SetFogBias(") + name + ")");
    this->chara = chara;
    this->vfx = vfx;
  }
  bool IsLightLocked() const override { return lightLocked; }
  void SyncLightClip(const char* name) override { log_.Add(std::string("SyncLightClip(") + name + ")"); }
  Application::Scene::Cut::Clip::FogBiasBlock chara;
  Application::Scene::Cut::Clip::FogBiasBlock vfx;
  bool lightLocked = false;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* layout_;
  Log& log_;
};

class InstanceTableDouble : public Application::Scene::Cut::Clip::ILayoutUnitInstanceTable {
 public:
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* FindById(std::uint32_t id) override {
    auto it = objects.find(id);
    return it != objects.end() ? it->second : nullptr;
  }
  std::map<std::uint32_t, YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*> objects;
};

}  // namespace Application::Scene::Cut::Clip::LayoutClipDoubles
