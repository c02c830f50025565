#include "src/Lay/Library/LayoutInstanceObject.h"

#include <cstring>

#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutEnvironmentInfoController.h"
#include "src/Lay/Library/LayoutSetupInstanceTable.h"
#include "src/Lay/Library/LayoutTransform.h"
#include "src/Lay/Library/UnitTreeBaseObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
// Valid only during the Setup call that builds a unit tree (scene thread).
thread_local ILayoutUnitInfo* tUnitInfoUnderSetup = nullptr;

const ImageView kNoImage;

// The environment position an object in follow mode takes.
constexpr std::uint32_t kFollowVectorIndex = 1;

Math::Vector Point(float x, float y, float z) {
  return Math::Vector{x, y, z, 1.0f};
}

// Where an instance's local values come from: the manager's override entry
// when the instance has one, else the record's default (the translation
// embedded in the record, rotation and scale behind pointer slots), else
// (0, 0, 0), as GetLocalTranslation, GetLocalRotation and GetLocalScale
// answer them. The local matrices ask for them on every move of a parent,
// so the image and the record's place in it are looked up once for all of
// them, and each value's fields are known when it is read.
class LocalValueSource {
 public:
  LocalValueSource(const ILayoutManager* manager, const std::int16_t (&overrides)[3], Record record,
                   Record memberRecord)
      : manager_(manager), overrides_(overrides), record_(record), memberRecord_(memberRecord) {}

  template <std::int32_t kKind>
  Math::Vector Read() {
    static_assert(kKind >= kTranslation && kKind <= kScale);
    const std::int16_t index = overrides_[kKind];
    const float* slot =
        index >= 0 && manager_ != nullptr ? manager_->GetTransformEntry(kKind, index) : nullptr;
    if (slot != nullptr) return Point(slot[0], slot[1], slot[2]);
    const Record values = Default<kKind>();
    if (values == nullptr) return Point(0, 0, 0);
    float v[3];
    std::memcpy(v, values, sizeof v);
    return Point(v[0], v[1], v[2]);
  }

 private:
  template <std::int32_t kKind>
  Record Default() {
    constexpr std::uint32_t kRecordFields[3] = {InstanceRecord::kTranslation, InstanceRecord::kRotation,
                                                InstanceRecord::kScale};
    constexpr std::uint32_t kMemberFields[3] = {UnitMemberRecord::kTranslation, UnitMemberRecord::kRotation,
                                                UnitMemberRecord::kScale};
    const Record source = record_ != nullptr ? record_ : memberRecord_;
    if (source == nullptr) return nullptr;
    if (image_ == nullptr) {
      image_ = manager_ != nullptr ? &manager_->GetImage() : &kNoImage;
      placed_ = image_->OffsetOf(source, offset_);
    }
    const std::uint32_t field = record_ != nullptr ? kRecordFields[kKind] : kMemberFields[kKind];
    if (!placed_ || offset_ + field < offset_) return nullptr;
    if constexpr (kKind == kTranslation) {
      return image_->Bytes(offset_ + field, 3 * sizeof(float));
    } else {
      std::uint32_t target = 0;
      if (!image_->Read(offset_ + field, target) || target == 0) return nullptr;
      return image_->Bytes(target, 3 * sizeof(float));
    }
  }

  const ILayoutManager* manager_;
  const std::int16_t (&overrides_)[3];
  Record record_;
  Record memberRecord_;
  const ImageView* image_ = nullptr;
  std::uint32_t offset_ = 0;
  bool placed_ = false;
};
}  // namespace

UnitInfoUnderSetupScope::UnitInfoUnderSetupScope(ILayoutUnitInfo* unitInfo) : previous_(tUnitInfoUnderSetup) {
  tUnitInfoUnderSetup = unitInfo;
}

UnitInfoUnderSetupScope::~UnitInfoUnderSetupScope() {
  tUnitInfoUnderSetup = previous_;
}

LayoutInstanceObject::LayoutInstanceObject() = default;

LayoutInstanceObject::~LayoutInstanceObject() {
  Reset();
  listeners_.ClearAndFree();
}

ILayoutUnitInfo* LayoutInstanceObject::GetUnitInfoUnderSetup() {
  return tUnitInfoUnderSetup;
}

const ImageView& LayoutInstanceObject::Image() const {
  return manager_ != nullptr ? manager_->GetImage() : kNoImage;
}

void LayoutInstanceObject::SetInstanceProperty(ILayoutInstanceObjectProperty* property) {
  DestroyProperty();
  property_ = property;
  if (property_ != nullptr) property_->SetOwner(this);
}

void LayoutInstanceObject::DestroyProperty() {
  ILayoutInstanceObjectProperty* property = property_;
  property_ = nullptr;
  if (property == nullptr) return;
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyInstanceObjectProperty(property);
  else
    delete property;
}

bool LayoutInstanceObject::Setup(const LayoutInstanceSetupInfo& info) {
  manager_ = info.manager;
  block_ = info.block;
  Reset();
  SetRecord(info.record);
  SetTypeDataReference(
      EmbeddedRecord(Image(), info.record, InstanceRecord::kTypeDataReference, TypeDataReference::kSize));
  SetBaseObject(info.baseObject);
  const std::uint8_t flags = ReferenceFlags();
  SetVisible((flags & TypeDataReference::kVisible) != 0);
  SetInitTypeSpecOnResBound((flags & TypeDataReference::kInitTypeSpecOnResBound) != 0);
  const Math::Matrix identity = IdentityMatrix();
  const Math::Matrix& parent = info.parentTransform != nullptr ? *info.parentTransform : identity;
  if (base_ != nullptr && base_->GetType() == BaseObjectType::kUnitTree) {
    auto* tree = dynamic_cast<IUnitTreeBaseObject*>(base_);
    Record data = tree != nullptr ? tree->GetUnitTreeData() : nullptr;
    CreateUnitInfo();
    SetUnitRoot(unitInfo_);
    UnitInfoUnderSetupScope scope(unitInfo_);
    SetupInstanceTableScope table(dynamic_cast<ILayoutUnitInstanceTable*>(unitInfo_));
    if (unitRoot_ != nullptr) unitRoot_->Setup(data, this, info.manager, info.setupListener);
  } else if (base_ != nullptr) {
    BindOnSetup(info, parent);
  }
  ApplyParentTransform(parent);
  return true;
}

void LayoutInstanceObject::BindOnSetup(const LayoutInstanceSetupInfo&, const Math::Matrix& parent) {
  if (base_ != nullptr) base_->OnInstanceBound(this, &parent);
}

void LayoutInstanceObject::Reset() {
  if (unitInfo_ != nullptr) FinalizeUnitTree(unitInfo_);
  FinalizeTypeSpecific();
  listeners_.Clear();
  DetachBaseObject();
  DestroyProperty();
  DestroyUnitInfo();
}

void LayoutInstanceObject::DetachBaseObject() {
  ILayoutBaseObject* base = base_;
  base_ = nullptr;
  if (base == nullptr) return;
  base->RemoveListener(this);
  base->Release();
}

void LayoutInstanceObject::SetOwner(ILayoutBlock* block, ILayoutManager* manager) {
  block_ = block;
  manager_ = manager;
  if (property_ != nullptr) property_->OnOwnerChanged(manager, block, this);
  if (unitInfo_ != nullptr) unitInfo_->SetOwner(manager, block);
}

const char* LayoutInstanceObject::GetId() const {
  if (record_ != nullptr) {
    std::uint8_t flags = 0;
    if (ReadField(Image(), record_, InstanceRecord::kFlags, flags) &&
        (flags & InstanceRecord::kAnonymous) != 0)
      return "";
  }
  return GetName();
}

const char* LayoutInstanceObject::GetName() const {
  const char* text = nullptr;
  if (record_ != nullptr)
    text = ResolveText(Image(), record_, InstanceRecord::kIdText);
  else if (memberRecord_ != nullptr)
    text = ResolveText(Image(), memberRecord_, UnitMemberRecord::kIdText);
  return text != nullptr ? text : "";
}

std::uint32_t* LayoutInstanceObject::GetIdCode(std::uint32_t* out) const {
  std::uint32_t code = 0;
  if (record_ != nullptr) {
    if (!ReadField(Image(), record_, InstanceRecord::kIdCode, code)) code = 0;
  } else if (memberRecord_ != nullptr) {
    code = IdCodeOf(ResolveText(Image(), memberRecord_, UnitMemberRecord::kIdText));
  }
  if (out != nullptr) *out = code;
  return out;
}

Record LayoutInstanceObject::GetBaseTypeData() const {
  // The base type data is a record of the image; its size belongs to the kind.
  std::uint32_t offset = 0;
  if (typeData_ == nullptr || !ReadField(Image(), typeData_, TypeDataReference::kBaseTypeData, offset) ||
      offset == 0)
    return nullptr;
  return Image().Bytes(offset, 0);
}

void LayoutInstanceObject::SetBaseObject(ILayoutBaseObject* base) {
  DetachBaseObject();
  if (base != nullptr) {
    base->AddRef();
    base->AddListener(this);
  }
  base_ = base;
  DestroyProperty();
  if (base != nullptr) {
    ILayoutObjectFactory* factory = GetLayoutObjectFactory();
    ILayoutInstanceObjectProperty* property =
        factory != nullptr ? factory->CreateInstanceObjectProperty(base->GetType()) : nullptr;
    SetInstanceProperty(property);
  }
}

bool LayoutInstanceObject::IsOfType(std::uint32_t type) const {
  return base_ != nullptr && base_->GetType() == type;
}

bool LayoutInstanceObject::ReadDefault(std::uint32_t recordField, std::uint32_t memberField, bool pointer,
                                       Math::Vector& out) const {
  Record source = record_ != nullptr ? record_ : memberRecord_;
  const std::uint32_t field = record_ != nullptr ? recordField : memberField;
  if (source == nullptr) return false;
  Record values = pointer ? ResolveField(Image(), source, field, 3 * sizeof(float))
                          : EmbeddedRecord(Image(), source, field, 3 * sizeof(float));
  if (values == nullptr) return false;
  float v[3];
  std::memcpy(v, values, sizeof v);
  out = Point(v[0], v[1], v[2]);
  return true;
}

Math::Vector& LayoutInstanceObject::GetDefaultTranslation(Math::Vector& out) const {
  if (!ReadDefault(InstanceRecord::kTranslation, UnitMemberRecord::kTranslation, false, out))
    out = Point(0, 0, 0);
  return out;
}

Math::Vector& LayoutInstanceObject::GetDefaultRotation(Math::Vector& out) const {
  if (!ReadDefault(InstanceRecord::kRotation, UnitMemberRecord::kRotation, true, out)) out = Point(0, 0, 0);
  return out;
}

Math::Vector& LayoutInstanceObject::GetDefaultScale(Math::Vector& out) const {
  if (!ReadDefault(InstanceRecord::kScale, UnitMemberRecord::kScale, true, out)) out = Point(0, 0, 0);
  return out;
}

Math::Vector& LayoutInstanceObject::GetLocal(std::int32_t kind, Math::Vector& out) const {
  const std::int16_t index = overrides_[kind];
  const float* slot = index >= 0 && manager_ != nullptr ? manager_->GetTransformEntry(kind, index) : nullptr;
  if (slot != nullptr) {
    out = Point(slot[0], slot[1], slot[2]);
    return out;
  }
  switch (kind) {
    case kTranslation:
      return GetDefaultTranslation(out);
    case kRotation:
      return GetDefaultRotation(out);
    default:
      return GetDefaultScale(out);
  }
}

void LayoutInstanceObject::SetLocal(std::int32_t kind, const Math::Vector& value) {
  if (manager_ == nullptr) return;
  if (overrides_[kind] < 0)
    overrides_[kind] = static_cast<std::int16_t>(manager_->AllocateTransformEntry(kind));
  if (overrides_[kind] < 0) return;
  const float entry[3] = {value.x, value.y, value.z};
  manager_->SetTransformEntry(kind, overrides_[kind], entry);
  SetTransformChanged(true);
}

std::int16_t LayoutInstanceObject::GetTransformOverrideIndex(std::int32_t kind) const {
  return kind >= kTranslation && kind <= kScale ? overrides_[kind] : -1;
}

Math::Matrix& LayoutInstanceObject::GetLocalMatrix(Math::Matrix& out) const {
  LocalValueSource source(manager_, overrides_, record_, memberRecord_);
  const Math::Vector t = source.Read<kTranslation>();
  const Math::Vector r = source.Read<kRotation>();
  const Math::Vector s = source.Read<kScale>();
  return localMatrix_.ComposeLocal(out, t, r, s);
}

Math::Matrix& LayoutInstanceObject::GetLocalRotationTranslationMatrix(Math::Matrix& out) const {
  LocalValueSource source(manager_, overrides_, record_, memberRecord_);
  const Math::Vector t = source.Read<kTranslation>();
  const Math::Vector r = source.Read<kRotation>();
  return localMatrix_.ComposeRotationTranslation(out, t, r);
}

void LayoutInstanceObject::SetTransformChanged(bool changed) {
  SetFlag(kTransformChanged, changed);
  if (changed && property_ != nullptr) property_->OnInstanceTransformChanged(this);
}

void LayoutInstanceObject::SetVisible(bool visible) {
  if (IsVisible() == visible) return;
  SetFlag(kVisible, visible);
  if (manager_ != nullptr) manager_->RequestPostUpdate();
  if (block_ != nullptr) block_->RequestVisibilityRefresh();
}

bool LayoutInstanceObject::ApplyToDrawable(std::uint32_t value, std::uint32_t index) {
  if (base_ == nullptr || property_ == nullptr) return false;
  const std::uint32_t type = base_->GetType();
  if (type != BaseObjectType::kBGChip && type != BaseObjectType::kBGParts &&
      type != BaseObjectType::kCharacter)
    return false;
  ILayoutDrawable* drawable = property_->GetTypeObject(index);
  return drawable != nullptr && drawable->Request(value);
}

std::uint8_t LayoutInstanceObject::ReferenceFlags() const {
  std::uint8_t flags = 0;
  if (typeData_ == nullptr || !ReadField(Image(), typeData_, TypeDataReference::kFlags, flags)) return 0;
  return flags;
}

bool LayoutInstanceObject::IsTypeFlag1Set() const {
  return (ReferenceFlags() & TypeDataReference::kTypeFlag1) != 0;
}

bool LayoutInstanceObject::FollowsEnvironment() const {
  return GetFollowMode() != 0 || (ReferenceFlags() & TypeDataReference::kFollowsEnvironment) != 0;
}

std::uint8_t LayoutInstanceObject::GetFollowMode() const {
  std::uint8_t mode = 0;
  if (typeData_ == nullptr || !ReadField(Image(), typeData_, TypeDataReference::kFollowMode, mode)) return 0;
  return mode;
}

void LayoutInstanceObject::CreateUnitInfo() {
  DestroyUnitInfo();
  ILayoutObjectFactory* factory = GetLayoutObjectFactory();
  unitInfo_ = factory != nullptr ? factory->CreateUnitInfo() : nullptr;
  if (unitInfo_ != nullptr) unitInfo_->CreateMemberTable();
}

void LayoutInstanceObject::DestroyUnitInfo() {
  ILayoutUnitInfo* unitInfo = unitInfo_;
  if (unitInfo == nullptr) return;
  unitInfo->NotifyDestroyed();
  unitInfo_ = nullptr;
  if (unitRoot_ == unitInfo) unitRoot_ = nullptr;
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyUnitInfo(unitInfo);
  else
    delete unitInfo;
}

void LayoutInstanceObject::ApplyParentTransform(const Math::Matrix& parent) {
  if (property_ != nullptr) property_->OnParentTransformChanged(parent, this);
  if (unitInfo_ != nullptr) {
    Math::Matrix local;
    Math::Matrix world;
    MultiplyMatrices(world, GetLocalMatrix(local), parent);
    unitInfo_->ApplyParentTransform(world);
  }
}

void LayoutInstanceObject::AddListener(ILayoutInstanceObjectListener* listener) {
  if (listener != nullptr) listeners_.Append(listener);
}

void LayoutInstanceObject::RemoveListener(ILayoutInstanceObjectListener* listener) {
  if (listener != nullptr) listeners_.RemoveFirst(listener);
}

bool LayoutInstanceObject::NeedsUpdate() const {
  return FollowsEnvironment() || (property_ != nullptr && property_->NeedsGlobalTimeUpdate()) ||
         (unitInfo_ != nullptr && unitInfo_->NeedsUpdate());
}

void LayoutInstanceObject::Update(std::uint64_t time) {
  if (unitInfo_ != nullptr) unitInfo_->Update(time);
  if (property_ != nullptr) property_->UpdateGlobalTime(time);
  if (!FollowsEnvironment() || manager_ == nullptr) return;
  ILayoutEnvironmentInfoController* environment = manager_->GetEnvironmentInfoController();
  if (environment == nullptr) return;
  const Math::Vector* source = environment->GetVector(kFollowVectorIndex);
  if (source == nullptr) return;
  Math::Vector position = *source;
  if (!IsFollowMode2() && !IsFollowMode3()) position.y = 0.0f;
  Math::Matrix world;
  world.SetTranslation(position);
  const std::uint32_t type = base_ != nullptr ? base_->GetType() : 0;
  if (type == BaseObjectType::kBGChip || type == BaseObjectType::kBGParts ||
      type == BaseObjectType::kCharacter) {
    if (property_ == nullptr) return;
    for (std::uint32_t i = 0; i < property_->GetTypeObjectCount(); ++i)
      if (ILayoutDrawable* drawable = property_->GetTypeObject(i)) drawable->SetWorldMatrix(world);
  } else if (type == BaseObjectType::kVfx) {
    if (property_ != nullptr && property_->GetType() == BaseObjectType::kVfx)
      property_->SetParentTransform(world);
  } else if (type == BaseObjectType::kUnitTree) {
    if (unitRoot_ != nullptr) unitRoot_->SetLocalTranslation(position);
  }
}

void LayoutInstanceObject::ApplyVisibility(bool enable) {
  const bool visible = enable && IsVisible();
  if (property_ != nullptr) property_->SetVisible(visible);
  if (unitInfo_ != nullptr) unitInfo_->ApplyVisibility(visible);
}

std::int32_t LayoutInstanceObject::Release() {
  --refs_;
  if (refs_ != 0) return refs_;
  if (manager_ != nullptr) manager_->OnReleaseInstanceObject(this);
  for (std::uint32_t i = listeners_.GetCount(); i > 0; --i)
    if (ILayoutInstanceObjectListener* listener = listeners_.GetAt(i - 1))
      listener->OnInstanceObjectReleased(this);
  Reset();
  if (ILayoutObjectFactory* factory = GetLayoutObjectFactory())
    factory->DestroyInstanceObject(this);
  else
    delete this;
  return 0;
}

void LayoutInstanceObject::DumpDebugInfo(Common::DebugLines& lines) {
  using Common::AppendLine;
  using Common::PointerText;
  AppendLine(lines, "Instance Object Addr: %s", PointerText(this).c_str());
  AppendLine(lines, "Instance Object ID: %s", GetId());
  AppendLine(lines, "InstObj Bin: %s", PointerText(record_).c_str());
  AppendLine(lines, "BaseTypeData Bin: %s", PointerText(GetBaseTypeData()).c_str());
  AppendLine(lines, "BaseObject: %s", PointerText(base_).c_str());
  if (base_ != nullptr) {
    AppendLine(lines, "BaseObject Type: %u", base_->GetType());
    AppendLine(lines, "BaseObject ID: %s", base_->GetObjectId());
  } else {
    lines.emplace_back("BaseObject Type: --");
    lines.emplace_back("BaseObject ID: ----");
  }
  AppendLine(lines, "UnitInfo: %s", PointerText(unitInfo_).c_str());
  AppendLine(lines, "UnitRoot: %s", PointerText(unitRoot_).c_str());
  AppendLine(lines, "UnitMember Bin: %s", PointerText(memberRecord_).c_str());
  Math::Vector v;
  GetLocalTranslation(v);
  AppendLine(lines, "Local Trans: %.2f, %.2f %.2f", v.x, v.y, v.z);
  GetLocalRotation(v);
  AppendLine(lines, "Local Rot: %.2f, %.2f %.2f", v.x, v.y, v.z);
  GetLocalScale(v);
  AppendLine(lines, "Local Scale: %.2f, %.2f %.2f", v.x, v.y, v.z);
  AppendLine(lines, "Visible: %s", Common::FlagText(IsVisible()));
  AppendLine(lines, "InitTypeSpecOnResBound: %s", Common::FlagText(GetInitTypeSpecOnResBound()));
  AppendLine(lines, "RefCount: %d", static_cast<int>(refs_));
  if (property_ != nullptr) {
    lines.emplace_back("-- Type Specific --");
    property_->DumpDebugInfo(lines);
  }
}

void LayoutInstanceObject::OnBaseObjectNotify1(ILayoutBaseObject*& object) {
  if (property_ != nullptr) property_->OnBaseObjectNotify1(object);
}

void LayoutInstanceObject::OnBaseObjectUpdated(ILayoutBaseObject*& object) {
  if (property_ != nullptr) property_->OnBaseObjectUpdated(object);
}

void LayoutInstanceObject::OnBaseObjectNotify3(ILayoutBaseObject*& object) {
  if (property_ != nullptr) property_->OnBaseObjectNotify3(object);
}

void FinalizeUnitTree(ILayoutUnitInfo* unitInfo) {
  if (unitInfo == nullptr) return;
  for (std::uint32_t i = 0; i < unitInfo->GetChildUnitInfoCount(); ++i)
    FinalizeUnitTree(unitInfo->GetChildUnitInfo(i));
  for (std::uint32_t i = 0; i < unitInfo->GetInstanceObjectCount(); ++i) {
    ILayoutInstanceObject* object = unitInfo->GetInstanceObject(i);
    if (object == nullptr) continue;
    FinalizeUnitTree(object->GetUnitInfo());
    object->FinalizeTypeSpecific();
  }
}

std::int32_t LayoutInstanceObject::GetType() const {
  return base_ != nullptr ? static_cast<std::int32_t>(base_->GetType()) : -1;
}

void LayoutInstanceObject::SetResourceKey(const char* text) {
  resourceKey_ = LayoutBaseObject::MakeKey(text);
}

std::int32_t LayoutInstanceObject::GetItemCount() const {
  const auto* base = dynamic_cast<const LayoutBaseObject*>(base_);
  return base != nullptr ? static_cast<std::int32_t>(base->GetResourceSlotCount()) : 0;
}

bool LayoutInstanceObject::IsItemReady(std::int32_t index) const {
  const auto* base = dynamic_cast<const LayoutBaseObject*>(base_);
  return base != nullptr && base->GetResource(index) != nullptr;
}

bool LayoutInstanceObject::IsReady() const {
  for (std::int32_t i = 0; i < GetItemCount(); ++i)
    if (!IsItemReady(i)) return false;
  return true;
}

void LayoutInstanceObject::AddItem(const std::uint8_t* item, const void* owner) {
  if (item == nullptr) return;
  FedItem fed;
  std::memcpy(fed.item.data(), item, kKeySize);
  fed.owner = owner;
  fed_.push_back(fed);
}

void LayoutInstanceObject::RemoveItemsOf(const void* owner) {
  std::erase_if(fed_, [owner](const FedItem& fed) { return fed.owner == owner; });
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
