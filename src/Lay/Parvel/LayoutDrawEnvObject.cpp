#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace R = DrawEnvRecord;

namespace {
constexpr std::uint32_t kPointerSize = 4;
constexpr std::uint32_t kLightKind = 4;
constexpr std::uint32_t kMemberLookUpFlag = 1;

std::array<std::uint8_t, kItemSize> ItemOf(const Math::Vector& v) {
  std::array<std::uint8_t, kItemSize> item{};
  const float values[4] = {v.x, v.y, v.z, v.w};
  static_assert(sizeof(values) == kItemSize);
  std::memcpy(item.data(), values, kItemSize);
  return item;
}
}  // namespace

void LayoutDrawEnvObject::DrawEnvDeleter::operator()(Dw::Renderer::DrawEnv* env) const {
  delete env;
}

void LayoutDrawEnvObject::LightSetDeleter::operator()(Dw::Renderer::LightSet* set) const {
  delete set;
}

LayoutDrawEnvObject::LayoutDrawEnvObject(LayoutDrawEnvContainer* container, LayoutRecord record,
                                         const Layout::ImageView* image)
    : record_(record), image_(image), container_(container) {
  RefreshItems();
}

LayoutDrawEnvObject::LayoutDrawEnvObject(const char* name, const char* fogSource)
    : name_(name != nullptr ? name : ""), fogSource_(fogSource != nullptr ? fogSource : "") {
  drawEnv_.reset(new (kRendererCategory) Dw::Renderer::DrawEnv(true));
  if (drawEnv_ != nullptr) {
    drawEnv_->SetName(name_.c_str());
    drawEnv_->SetFogSource(fogSource != nullptr ? fogSource_.c_str() : nullptr);
  }
}

LayoutDrawEnvObject::~LayoutDrawEnvObject() {
  ReleaseBuilt();
}

void LayoutDrawEnvObject::Release() {
  if (--references_ <= 0) delete this;
}

LayoutRecord LayoutDrawEnvObject::Field(LayoutRecord record, std::uint32_t field, std::size_t size) const {
  if (record == nullptr || image_ == nullptr) return nullptr;
  return Layout::ResolveField(*image_, record, field, size);
}

std::uint32_t LayoutDrawEnvObject::Count(LayoutRecord record, std::uint32_t field) const {
  return Read<std::uint32_t>(record, field);
}

// A damaged count would otherwise have its array walked entry by entry, up
// to four billion times, each entry found missing.
std::uint32_t LayoutDrawEnvObject::ArrayCount(LayoutRecord record, std::uint32_t arrayField,
                                              std::uint32_t countField) const {
  const std::uint32_t count = Count(record, countField);
  return count != 0 && Field(record, arrayField, std::size_t{count} * kPointerSize) != nullptr ? count : 0;
}

// Entry i of an array of pointers to records of `size` bytes.
LayoutRecord LayoutDrawEnvObject::ArrayEntry(LayoutRecord record, std::uint32_t arrayField,
                                             std::uint32_t countField, std::uint32_t i,
                                             std::size_t size) const {
  const std::uint32_t count = Count(record, countField);
  if (i >= count) return nullptr;
  LayoutRecord array = Field(record, arrayField, std::size_t{count} * kPointerSize);
  return array != nullptr ? Field(array, i * kPointerSize, size) : nullptr;
}

const char* LayoutDrawEnvObject::GetName() const {
  if (record_ == nullptr) return name_.c_str();
  const char* name =
      image_ != nullptr ? Layout::ResolveText(*image_, record_, Layout::kRecordIdText) : nullptr;
  return name != nullptr ? name : "";
}

// Fog.

LayoutRecord LayoutDrawEnvObject::FogBlock() const {
  return Field(record_, R::kFog, R::kFogBlockSize);
}

std::uint32_t LayoutDrawEnvObject::GetFogCount() const {
  LayoutRecord block = FogBlock();
  if (block == nullptr) return 0;
  const std::uint32_t count = std::min(Count(block, R::kFogCount), kMaxFogEntries);
  // A count whose entries leave the image reads as none.
  return Field(block, R::kFogEntries, std::size_t{count} * R::kFogEntrySize) != nullptr ? count : 0;
}

LayoutRecord LayoutDrawEnvObject::FogEntryRecord(std::uint32_t i) const {
  if (i >= GetFogCount()) return nullptr;
  LayoutRecord entries = Field(FogBlock(), R::kFogEntries, std::size_t{i + 1} * R::kFogEntrySize);
  return entries != nullptr ? entries + std::size_t{i} * R::kFogEntrySize : nullptr;
}

float LayoutDrawEnvObject::FogEntry(std::uint32_t i, std::uint32_t e) const {
  LayoutRecord entry = FogEntryRecord(i);
  float value = 0.0f;
  if (entry != nullptr) std::memcpy(&value, entry + 4u * e, sizeof(value));
  return value;
}

bool LayoutDrawEnvObject::GetFog(std::uint32_t i, float out[kFogValues]) const {
  if (FogEntryRecord(i) == nullptr) return false;
  static constexpr std::uint32_t kOrder[kFogValues] = {0, 1, 2, 3, 8, 9, 10, 4, 5, 6, 7};
  for (std::int32_t k = 0; k < kFogValues; ++k) out[k] = FogEntry(i, kOrder[k]);
  return true;
}

Math::Vector LayoutDrawEnvObject::GetFogVector3(std::uint32_t i) const {
  return {FogEntry(i, 0), FogEntry(i, 1), FogEntry(i, 2), 0.0f};
}

Math::Vector LayoutDrawEnvObject::GetFogVector4(std::uint32_t i) const {
  return {FogEntry(i, 0), FogEntry(i, 1), FogEntry(i, 2), 1.0f};
}

Math::Vector LayoutDrawEnvObject::GetFogVector4b(std::uint32_t i) const {
  return {FogEntry(i, 4), FogEntry(i, 5), FogEntry(i, 6), FogEntry(i, 7)};
}

const char* LayoutDrawEnvObject::GetFogSource() const {
  if (record_ == nullptr) return fogSource_.empty() ? nullptr : fogSource_.c_str();
  LayoutRecord block = FogBlock();
  return block != nullptr ? Layout::ResolveText(*image_, block, R::kFogSource) : nullptr;
}

// Light groups and light sets.

std::uint32_t LayoutDrawEnvObject::GetLightGroupCount() const {
  return ArrayCount(record_, R::kLightGroups, R::kLightGroupCount);
}

LayoutRecord LayoutDrawEnvObject::LightGroup(std::uint32_t i) const {
  return ArrayEntry(record_, R::kLightGroups, R::kLightGroupCount, i, R::kGroupSize);
}

std::uint8_t LayoutDrawEnvObject::GetLightGroupKind(std::uint32_t i) const {
  return Read<std::uint8_t>(LightGroup(i), R::kGroupKind);
}

std::uint32_t LayoutDrawEnvObject::GetLightGroupValue(std::uint32_t i) const {
  return Read<std::uint32_t>(LightGroup(i), R::kGroupValue);
}

std::uint32_t LayoutDrawEnvObject::GetLightGroupSetCount(std::uint32_t i) const {
  return ArrayCount(LightGroup(i), R::kGroupSets, R::kGroupSetCount);
}

LayoutRecord LayoutDrawEnvObject::GroupSet(std::uint32_t i, std::uint32_t j) const {
  return ArrayEntry(LightGroup(i), R::kGroupSets, R::kGroupSetCount, j, R::kSetSize);
}

LayoutRecord LayoutDrawEnvObject::SetRef(LayoutRecord set, std::uint32_t k) const {
  return ArrayEntry(set, R::kSetRefs, R::kSetRefCount, k, R::kRefSize);
}

std::uint32_t LayoutDrawEnvObject::GetLightGroupLightCount(std::uint32_t i, std::uint32_t j) const {
  return ArrayCount(GroupSet(i, j), R::kSetRefs, R::kSetRefCount);
}

std::uint8_t LayoutDrawEnvObject::GetLightGroupRefKind(std::uint32_t i, std::uint32_t j,
                                                       std::uint32_t k) const {
  return Read<std::uint8_t>(SetRef(GroupSet(i, j), k), R::kRefKind);
}

LayoutRecord LayoutDrawEnvObject::GetLightGroupRefId(std::uint32_t i, std::uint32_t j,
                                                     std::uint32_t k) const {
  return Field(SetRef(GroupSet(i, j), k), R::kRefInstance, Layout::kRecordHeaderSize);
}

std::uint32_t LayoutDrawEnvObject::GetLightGroupRefMember(std::uint32_t i, std::uint32_t j,
                                                          std::uint32_t k) const {
  return Read<std::uint32_t>(SetRef(GroupSet(i, j), k), R::kRefMember);
}

std::uint32_t LayoutDrawEnvObject::GetLightRefCount() const {
  return ArrayCount(Field(record_, R::kMainLightSet, R::kSetSize), R::kSetRefs, R::kSetRefCount);
}

std::uint8_t LayoutDrawEnvObject::GetLightRefKind(std::uint32_t i) const {
  return Read<std::uint8_t>(SetRef(Field(record_, R::kMainLightSet, R::kSetSize), i), R::kRefKind);
}

LayoutRecord LayoutDrawEnvObject::GetLightRefId(std::uint32_t i) const {
  return Field(SetRef(Field(record_, R::kMainLightSet, R::kSetSize), i), R::kRefInstance,
               Layout::kRecordHeaderSize);
}

std::uint32_t LayoutDrawEnvObject::GetLightRefMember(std::uint32_t i) const {
  return Read<std::uint32_t>(SetRef(Field(record_, R::kMainLightSet, R::kSetSize), i), R::kRefMember);
}

// Wind.

std::uint32_t LayoutDrawEnvObject::GetWindRefCount() const {
  return ArrayCount(record_, R::kWindRefs, R::kWindRefCount);
}

LayoutRecord LayoutDrawEnvObject::GetWindRef(std::uint32_t i) const {
  return ArrayEntry(record_, R::kWindRefs, R::kWindRefCount, i, R::kWindRefSize);
}

LayoutRecord LayoutDrawEnvObject::GetWindRefTarget(std::uint32_t i) const {
  return Field(GetWindRef(i), R::kWindTarget, Layout::kRecordHeaderSize);
}

Math::Vector LayoutDrawEnvObject::GetWindDirection(std::uint32_t i) const {
  LayoutRecord ref = GetWindRef(i);
  LayoutRecord rotation = Field(ref, R::kWindRotation, 3 * sizeof(float));
  LayoutRecord scale = Field(ref, R::kWindScale, 3 * sizeof(float));
  if (rotation == nullptr || scale == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
  float r[3];
  float s[3];
  std::memcpy(r, rotation, sizeof(r));
  std::memcpy(s, scale, sizeof(s));
  Math::Matrix m;
  m.SetRotation(Math::Vector{r[2], r[1], r[0], 0.0f});
  Math::Vector d;
  m.TransformDirection(d, Math::Vector{0.0f, 0.0f, 1.0f, 0.0f});
  return {d.x * s[0], d.y * s[1], d.z * s[2], 0.0f};
}

Layout::ILayoutBaseObject* LayoutDrawEnvObject::FindBaseObject(LayoutRecord record) const {
  return manager_ != nullptr && record != nullptr ? manager_->FindBaseObject(record) : nullptr;
}

void LayoutDrawEnvObject::UpdateWind() {
  const std::uint32_t count = GetWindRefCount();
  windDirections_.resize(count, Math::Vector{0.0f, 0.0f, 0.0f, 0.0f});
  for (std::uint32_t i = 0; i < count; ++i) {
    Layout::ILayoutBaseObject* base = FindBaseObject(GetWindRefTarget(i));
    if (base == nullptr) continue;
    windDirections_[i] = GetWindDirection(i);
    if (drawEnv_ != nullptr) drawEnv_->GetWindParameter()->SetName(base->GetObjectId());
    if (auto* wind = dynamic_cast<ILayoutDrawEnvWindTarget*>(base))
      wind->ApplyDrawEnvWind(this, windDirections_[i]);
    else if (auto* kind = dynamic_cast<Layout::IWindBaseObject*>(base))
      kind->ApplyWind({this, windDirections_[i]});
  }
}

Math::Vector LayoutDrawEnvObject::GetStoredWindDirection(std::uint32_t index) const {
  return index < windDirections_.size() ? windDirections_[index] : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void LayoutDrawEnvObject::AdvanceWind(Engine::Common::FrameTicks step) {
  if (drawEnv_ != nullptr) drawEnv_->UpdateWind(step);
}

const char* LayoutDrawEnvObject::GetWindParameterName() const {
  if (drawEnv_ == nullptr) return nullptr;
  return drawEnv_->GetWindParameter()->GetName();
}

void LayoutDrawEnvObject::SetWindParameterName(const char* name) {
  windName_ = name != nullptr ? name : "";
  if (drawEnv_ != nullptr)
    drawEnv_->GetWindParameter()->SetName(name != nullptr ? windName_.c_str() : nullptr);
}

void LayoutDrawEnvObject::RefreshItems() {
  items_.clear();
  for (std::uint32_t i = 0; i < GetWindRefCount(); ++i) items_.push_back(ItemOf(GetWindDirection(i)));
  items_.insert(items_.end(), addedItems_.begin(), addedItems_.end());
}

std::int32_t LayoutDrawEnvObject::AddItem(const Math::Vector& windVector) {
  addedItems_.push_back(ItemOf(windVector));
  items_.push_back(addedItems_.back());
  return GetItemCount() - 1;
}

std::int32_t LayoutDrawEnvObject::GetItemCount() const {
  return static_cast<std::int32_t>(items_.size());
}

const std::uint8_t* LayoutDrawEnvObject::GetItem(std::int32_t index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].data() : nullptr;
}

// Cube maps and flags.

LayoutRecord LayoutDrawEnvObject::GetCubeMapRecord() const {
  return Field(record_, R::kCubeMap, R::kCubeMapRecordSize);
}

std::uint32_t LayoutDrawEnvObject::GetCubeMapCount() const {
  LayoutRecord cube = GetCubeMapRecord();
  const std::uint32_t count = std::min(Count(cube, R::kCubeMapCount), kMaxCubeMaps);
  return Field(cube, R::kCubeMapEntries, std::size_t{count} * R::kCubeMapEntrySize) != nullptr ? count : 0;
}

LayoutRecord LayoutDrawEnvObject::CubeMapEntry(std::uint32_t i) const {
  if (i >= GetCubeMapCount()) return nullptr;
  LayoutRecord entries =
      Field(GetCubeMapRecord(), R::kCubeMapEntries, std::size_t{i + 1} * R::kCubeMapEntrySize);
  return entries != nullptr ? entries + std::size_t{i} * R::kCubeMapEntrySize : nullptr;
}

std::uint32_t LayoutDrawEnvObject::GetCubeMapEntryKey(std::uint32_t i) const {
  std::uint32_t value = 0;
  if (LayoutRecord entry = CubeMapEntry(i)) std::memcpy(&value, entry, sizeof(value));
  return value;
}

std::uint32_t LayoutDrawEnvObject::GetCubeMapEntryValue(std::uint32_t i) const {
  std::uint32_t value = 0;
  if (LayoutRecord entry = CubeMapEntry(i)) std::memcpy(&value, entry + 4, sizeof(value));
  return value;
}

void LayoutDrawEnvObject::UpdateCubeMaps(const ILayoutCubeMapSource* source) {
  if (source == nullptr || drawEnv_ == nullptr) return;
  const std::uint32_t count = GetCubeMapCount();
  for (std::uint32_t i = 0; i < count; ++i)
    drawEnv_->SetCubeMap(static_cast<std::int32_t>(i), source->GetCubeMapTexture(i));
}

void LayoutDrawEnvObject::UpdateCubeMaps(Layout::ILayoutBaseObject& cubeMap) {
  auto* kind = dynamic_cast<Layout::ICubeMapBaseObject*>(&cubeMap);
  if (kind == nullptr || drawEnv_ == nullptr) return;
  const std::uint32_t count = GetCubeMapCount();
  for (std::uint32_t i = 0; i < count; ++i)
    drawEnv_->SetCubeMap(static_cast<std::int32_t>(i),
                         dynamic_cast<Dw::Renderer::TextureResourceNode*>(kind->GetTexture(i)));
}

bool LayoutDrawEnvObject::GetDrawEnvFlag() const {
  if ((Read<std::uint32_t>(record_, R::kFlags) & R::kFlagEnable) == 0) return false;
  return (Read<std::uint8_t>(record_, R::kFlagByte) & 1u) != 0;
}

float LayoutDrawEnvObject::GetValue52() const {
  return Read<float>(record_, R::kValue52);
}

std::uint32_t LayoutDrawEnvObject::GetValue56() const {
  return Read<std::uint32_t>(record_, R::kValue56);
}

// Set-up.

void LayoutDrawEnvObject::ReleaseBuilt() {
  // The DrawEnv names the light set: it goes first.
  if (record_ != nullptr) drawEnv_.reset();
  lightSets_.clear();
}

Dw::Renderer::LightSet* LayoutDrawEnvObject::BuildLightSet(LayoutRecord setRecord) {
  if (setRecord == nullptr) return nullptr;
  OwnedLightSet set(new (kRendererCategory) Dw::Renderer::LightSet());
  if (set == nullptr) return nullptr;
  const char* name = Layout::ResolveText(*image_, setRecord, R::kSetName);
  set->SetName(name != nullptr ? name : "");
  const std::uint32_t count = ArrayCount(setRecord, R::kSetRefs, R::kSetRefCount);
  for (std::uint32_t k = 0; k < count; ++k) {
    LayoutRecord ref = SetRef(setRecord, k);
    LayoutRecord instanceRecord = Field(ref, R::kRefInstance, Layout::kRecordHeaderSize);
    Layout::ILayoutInstanceObject* instance = instanceRecord != nullptr && manager_ != nullptr
                                                  ? manager_->FindInstanceObjectByRecord(instanceRecord)
                                                  : nullptr;
    if (instance == nullptr) continue;
    const std::uint8_t kind = Read<std::uint8_t>(ref, R::kRefKind);
    if (kind == 1) {
      Layout::ILayoutUnitInfo* unit = instance->GetUnitInfo();
      instance = unit != nullptr
                     ? unit->FindMember(Read<std::uint32_t>(ref, R::kRefMember), kMemberLookUpFlag)
                     : nullptr;
    } else if (kind != 0) {
      instance = nullptr;
    }
    if (instance == nullptr || instance->GetBaseObject() == nullptr) continue;
    Layout::ILayoutInstanceObjectProperty* property = instance->GetInstanceProperty();
    if (property == nullptr || property->GetType() != kLightKind) continue;
    auto* light = dynamic_cast<LightInstanceObjectProperty*>(property);
    if (light != nullptr && light->GetLightNode() != nullptr) set->AddLight(light->GetLightNode(), false);
  }
  lightSets_.push_back(std::move(set));
  return lightSets_.back().get();
}

bool LayoutDrawEnvObject::Setup(Layout::ILayoutManager* manager) {
  manager_ = manager;
  RefreshItems();
  if (record_ == nullptr) return drawEnv_ != nullptr;
  ReleaseBuilt();
  drawEnv_.reset(new (kRendererCategory) Dw::Renderer::DrawEnv(true));
  if (drawEnv_ == nullptr) return false;
  drawEnv_->SetName(GetName());
  if (!windName_.empty()) drawEnv_->GetWindParameter()->SetName(windName_.c_str());

  const std::uint32_t fogs = GetFogCount();
  if (fogs > 0) {
    drawEnv_->SetFogSource(GetFogSource());
    drawEnv_->SetFogCount(static_cast<std::int32_t>(fogs));
    for (std::uint32_t i = 0; i < fogs; ++i) {
      Dw::Renderer::DrawEnvFog* fog = drawEnv_->GetFog(static_cast<std::int32_t>(i));
      fog->colour = Math::Vector{FogEntry(i, 0), FogEntry(i, 1), FogEntry(i, 2), FogEntry(i, 10)};
      fog->nearDistance = FogEntry(i, 3);
      fog->farDistance = FogEntry(i, 8);
      fog->parameter = FogEntry(i, 9);
      fog->direction = GetFogVector4b(i);
    }
  }

  if (Dw::Renderer::LightSet* main = BuildLightSet(Field(record_, R::kMainLightSet, R::kSetSize)))
    drawEnv_->SetLightSet(main);

  if (GetLightGroupCount() > 0) {
    const int slot = GetLightGroupKind(0) == 1 ? kSlotKindOne : kSlotKindDefault;
    Dw::Renderer::LightEnv* env = drawEnv_->GetLightEnv();
    env->Refresh(static_cast<std::uint32_t>(slot), GetLightGroupValue(0));
    const std::uint32_t sets = GetLightGroupSetCount(0);
    for (std::uint32_t j = 0; j < sets; ++j)
      if (Dw::Renderer::LightSet* set = BuildLightSet(GroupSet(0, j))) env->AddLightSet(slot, *set);
  }

  for (std::uint32_t i = 0; i < GetWindRefCount(); ++i)
    if (auto* wind = dynamic_cast<ILayoutDrawEnvWindTarget*>(FindBaseObject(GetWindRefTarget(i))))
      wind->BindDrawEnv(this);

  // Winds and cube maps whose resources arrived before this set-up are
  // applied now; later arrivals reach the object through their kind.
  if (GetWindRefCount() != 0) UpdateWind();
  if (GetCubeMapCount() != 0) {
    Layout::ILayoutBaseObject* cube = FindBaseObject(GetCubeMapRecord());
    if (auto* source = dynamic_cast<const ILayoutCubeMapSource*>(cube))
      UpdateCubeMaps(source);
    else if (cube != nullptr)
      UpdateCubeMaps(*cube);
  }

  drawEnv_->SetFlags(GetDrawEnvFlag() ? 1 : 0);
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
