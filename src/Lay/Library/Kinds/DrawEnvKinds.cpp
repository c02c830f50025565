#include "src/Lay/Library/Kinds/DrawEnvKinds.h"

#include <algorithm>

#include "src/Lay/Library/Kinds/ResourceRequest.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace DR = DrawEnvKindRecord;

void DrawEnvResourceSlots::Resize(std::uint32_t count) {
  nodes_.clear();
  nodes_.resize(count);
}

bool DrawEnvResourceSlots::AllBound() const {
  for (const auto& slot : nodes_)
    if (slot.Get() == nullptr) return false;
  return true;
}

ResourceNode* DrawEnvResourceSlots::Find(std::uint32_t typeCode, const char* name16) const {
  for (const auto& slot : nodes_)
    if (Kinds::NodeMatches(slot.Get(), typeCode, name16)) return slot.Get();
  return nullptr;
}

namespace {

// Appends every slot (empty ones too) to the caller's list; the appended
// pointers carry no reference of the object.
void AppendSlots(const DrawEnvResourceSlots& slots, Common::TDynamicPointerArray<ResourceNode>& nodes) {
  for (std::uint32_t i = 0; i < slots.Count(); ++i) nodes.Append(slots.Get(i));
}

std::vector<Kinds::IKindDrawEnvObject*> DrawEnvObjectsOf(ILayoutManager* layout) {
  std::vector<Kinds::IKindDrawEnvObject*> objects;
  Kinds::IKindDrawManager* draw = Kinds::DrawManager();
  if (draw != nullptr && layout != nullptr) draw->CollectDrawEnvObjects(layout, objects);
  return objects;
}

}  // namespace

// The draw-environment listener both kinds enter as their first listener.
class CubeMapBaseObject::_CubeMapBaseObjectListenerForUpdateDrawEnv final : public LayoutMemoryObject,
                                                                            public ILayoutBaseObjectListener {
 public:
  explicit _CubeMapBaseObjectListenerForUpdateDrawEnv(CubeMapBaseObject& owner) : owner_(owner) {}
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override {}
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override { Update(object); }
  void OnBaseObjectNotify3(ILayoutBaseObject*& object) override { Update(object); }
  bool IsInstanceObject() const override { return false; }
  const ILayoutInstanceObject* GetInstanceObject() const override { return nullptr; }
  ILayoutInstanceObject* GetInstanceObject() override { return nullptr; }

 private:
  void Update(ILayoutBaseObject* object) {
    if (object != nullptr && object->GetType() == CubeMapBaseObject::kType) owner_.UpdateDrawEnvironments();
  }
  CubeMapBaseObject& owner_;
};

CubeMapBaseObject::CubeMapBaseObject() {
  listener_ = new (Kinds::kDrawCategory) _CubeMapBaseObjectListenerForUpdateDrawEnv(*this);
  if (listener_ != nullptr) AddListener(listener_);
}

CubeMapBaseObject::~CubeMapBaseObject() {
  delete listener_;
  ReleaseAllTextures();
}

std::uint32_t CubeMapBaseObject::GetTextureCount() const {
  const std::uint32_t count = Field<std::uint32_t>(DR::kCount);
  return count != 0 && ArrayField(DR::kTable, std::size_t{count} * DR::kCubeMapEntrySize) != nullptr ? count
                                                                                                     : 0;
}

Record CubeMapBaseObject::Entry(std::uint32_t index) const {
  const std::uint32_t count = GetTextureCount();
  if (index >= count) return nullptr;
  return ArrayField(DR::kTable, std::size_t{count} * DR::kCubeMapEntrySize) +
         std::size_t{index} * DR::kCubeMapEntrySize;
}

const char* CubeMapBaseObject::GetTextureId(std::uint32_t index) const {
  return ResolveText(GetImage(), Entry(index), 4);
}

std::uint32_t CubeMapBaseObject::GetEntryCode(std::uint32_t index) const {
  std::uint32_t code = 0;
  return ReadField(GetImage(), Entry(index), 0, code) ? code : 0;
}

void CubeMapBaseObject::SizeSlots() {
  const std::uint32_t count = GetTextureCount();
  textures_.Resize(count);
  // The keyed slots are made once; a later bind only empties them.
  if (!keyedSlots_.empty()) {
    for (const std::int32_t slot : keyedSlots_) (void)SetResource(slot, nullptr);
    return;
  }
  keyedSlots_.assign(count, -1);
  for (std::uint32_t i = 0; i < count; ++i)
    keyedSlots_[i] = AddResourceSlot(MakeKey(GetTextureId(i)), GetResourceType(i));
}

void CubeMapBaseObject::SetTexture(std::uint32_t index, ResourceNode* node) {
  textures_.Set(index, node);
  if (index < keyedSlots_.size()) (void)SetResource(keyedSlots_[index], node);
}

void CubeMapBaseObject::ReleaseAllTextures() {
  textures_.ReleaseAll();
  for (const std::int32_t slot : keyedSlots_) (void)SetResource(slot, nullptr);
}

void CubeMapBaseObject::OnInstanceBound(ILayoutInstanceObject* instance,
                                        const Math::Matrix* parentTransform) {
  if (auto* placed = dynamic_cast<LayoutInstanceObject*>(instance)) {
    const std::uint8_t* key = placed->GetResourceKey();
    const bool keyed =
        std::any_of(key, key + LayoutInstanceObject::kKeySize, [](std::uint8_t b) { return b != 0; });
    if (!keyed) placed->SetResourceKey(placed->GetName());
  }
  KindBaseObject::OnInstanceBound(instance, parentTransform);
}

void CubeMapBaseObject::BindResources(const LayoutBindContext& context) {
  layout_ = context.manager;
  SizeSlots();
  const std::uint32_t count = GetTextureCount();
  // More than 128 textures are not requested: the cube map stays without.
  if (context.setupListener == nullptr || count > Kinds::kFixedPairCount) return;
  std::vector<Kinds::RequestPair> pairs(count);
  for (std::uint32_t i = 0; i < count; ++i) pairs[i] = {GetResourceType(i), GetTextureId(i)};
  Kinds::ResourceRequest request(context, *this, pairs.data(), count);
  for (std::uint32_t i = 0; i < count; ++i) SetTexture(i, request.Result(i));
}

bool CubeMapBaseObject::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  bool changed = false;
  for (std::uint32_t i = 0; i < textures_.Count(); ++i) {
    if (GetTexture(i) != nullptr && !bindInfo->IsReloadRequested()) continue;
    SetTexture(i, bindInfo->GetResourceNode(i));
    changed = true;
  }
  if (notify && changed) NotifyListenersUpdated();
  return true;
}

bool CubeMapBaseObject::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  AppendSlots(textures_, nodes);
  ReleaseAllTextures();
  NotifyListeners3();
  return true;
}

void CubeMapBaseObject::UpdateDrawEnvironments() {
  if (GetResourceBin() == nullptr) return;
  std::vector<Kinds::IKindDrawEnvObject*> users;
  for (Kinds::IKindDrawEnvObject* object : DrawEnvObjectsOf(layout_))
    if (object != nullptr && object->GetCubeMapRecord() == GetResourceBin()) users.push_back(object);
  for (Kinds::IKindDrawEnvObject* object : users) object->UpdateCubeMaps(*this);
}

class WindBaseObject::_WindBaseObjectListenerForUpdateDrawEnv final : public LayoutMemoryObject,
                                                                      public ILayoutBaseObjectListener {
 public:
  explicit _WindBaseObjectListenerForUpdateDrawEnv(WindBaseObject& owner) : owner_(owner) {}
  void OnBaseObjectNotify1(ILayoutBaseObject*&) override {}
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override {
    if (object != nullptr && object->GetType() == WindBaseObject::kType) owner_.UpdateDrawEnvironments();
  }
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override {}
  bool IsInstanceObject() const override { return false; }
  const ILayoutInstanceObject* GetInstanceObject() const override { return nullptr; }
  ILayoutInstanceObject* GetInstanceObject() override { return nullptr; }

 private:
  WindBaseObject& owner_;
};

WindBaseObject::WindBaseObject() {
  listener_ = new (Kinds::kDrawCategory) _WindBaseObjectListenerForUpdateDrawEnv(*this);
  if (listener_ != nullptr) AddListener(listener_);
}

WindBaseObject::~WindBaseObject() {
  delete listener_;
  delete manipulator_;
  // Nodes still bound are released here as the cube map does.
  ReleaseAllResources();
}

std::uint32_t WindBaseObject::GetEntryCount() const {
  const auto count = Field<std::int32_t>(DR::kCount);
  if (count < 1) return 0;
  const auto n = static_cast<std::uint32_t>(count);
  return ArrayField(DR::kTable, std::size_t{n} * DR::kWindEntrySize) != nullptr ? n : 0;
}

Record WindBaseObject::Entry(std::uint32_t index) const {
  const std::uint32_t count = GetEntryCount();
  if (index >= count) return nullptr;
  return ArrayField(DR::kTable, std::size_t{count} * DR::kWindEntrySize) +
         std::size_t{index} * DR::kWindEntrySize;
}

const char* WindBaseObject::GetEntryId(std::uint32_t index) const {
  return ResolveText(GetImage(), Entry(index), 0);
}

std::uint32_t WindBaseObject::GetEntryDataSize(std::uint32_t index) const {
  std::uint32_t size = 0;
  Record entry = Entry(index);
  return ReadField(GetImage(), entry, 8, size) && ResolveField(GetImage(), entry, 4, size) != nullptr ? size
                                                                                                      : 0;
}

const std::uint8_t* WindBaseObject::GetEntryData(std::uint32_t index) const {
  std::uint32_t size = 0;
  Record entry = Entry(index);
  return ReadField(GetImage(), entry, 8, size) ? ResolveField(GetImage(), entry, 4, size) : nullptr;
}

const std::uint8_t* WindBaseObject::GetDefaultData() const {
  return ArrayField(DR::kWindDefaultData, GetDefaultDataSize());
}

void WindBaseObject::BindResources(const LayoutBindContext& context) {
  layout_ = context.manager;
  const std::uint32_t count = GetEntryCount();
  slots_.Resize(count);
  if (context.setupListener == nullptr) return;
  if (count == 0) {
    // A wind without entries builds from its default data, if it has any.
    if (GetDefaultData() != nullptr && BuildWindManipulator()) NotifyListenersUpdated();
    return;
  }
  std::vector<Kinds::RequestPair> pairs(count);
  for (std::uint32_t i = 0; i < count; ++i) pairs[i] = {Kinds::ResourceType::kMotion, GetEntryId(i)};
  Kinds::ResourceRequest request(context, *this, pairs.data(), count);
  for (std::uint32_t i = 0; i < count; ++i) SetResource(i, request.Result(i));
}

bool WindBaseObject::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  bool changed = false;
  for (std::uint32_t i = 0; i < slots_.Count(); ++i) {
    if (GetResource(i) != nullptr && !bindInfo->IsReloadRequested()) continue;
    SetResource(i, bindInfo->GetResourceNode(i));
    changed = true;
  }
  if (notify && changed && BuildWindManipulator()) NotifyListenersUpdated();
  return true;
}

bool WindBaseObject::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  AppendSlots(slots_, nodes);
  ReleaseAllResources();
  NotifyListeners3();
  return true;
}

bool WindBaseObject::BuildWindManipulator() {
  delete manipulator_;
  manipulator_ = nullptr;
  Kinds::IKindDrawManager* draw = Kinds::DrawManager();
  Kinds::IKindWindManipulator* built = draw != nullptr ? draw->CreateWindManipulator() : nullptr;
  if (built == nullptr) return false;
  const std::uint32_t count = GetEntryCount();
  bool ok = true;
  if (count == 0) {
    ok = GetDefaultData() != nullptr && built->CreateDefaultAnimation(GetDefaultData(), GetDefaultDataSize());
  }
  for (std::uint32_t i = 0; ok && i < count && i < DR::kWindAnimations; ++i) {
    ResourceNode* node = GetResource(i);
    if (node != nullptr && built->SetAnimation(i, node)) continue;
    const std::uint8_t* data = GetEntryData(i);
    ok = data != nullptr && built->CreateAnimation(i, data, GetEntryDataSize(i));
  }
  if (!ok) {
    delete built;
    return false;
  }
  manipulator_ = built;
  return true;
}

bool WindBaseObject::ApplyWind(const WindParameters& parameters) {
  if (manipulator_ == nullptr || parameters.object == nullptr) return false;
  manipulator_->Apply(parameters.object, parameters.vector);
  return true;
}

void WindBaseObject::UpdateDrawEnvironments() {
  if (GetResourceBin() == nullptr) return;
  std::vector<Kinds::IKindDrawEnvObject*> users;
  for (Kinds::IKindDrawEnvObject* object : DrawEnvObjectsOf(layout_)) {
    if (object == nullptr) continue;
    object->UpdateWinds();
    for (std::uint32_t i = 0; i < object->GetWindCount(); ++i)
      if (object->GetWindRecord(i) == GetResourceBin()) users.push_back(object);
  }
  for (Kinds::IKindDrawEnvObject* object : users) object->UpdateWinds();
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
