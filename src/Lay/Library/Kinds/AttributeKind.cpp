#include "src/Lay/Library/Kinds/AttributeKind.h"

#include <cstring>

#include "src/Lay/Library/Kinds/ResourceRequest.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace AR = AttributeRecord;

namespace {

// The value word of the first named value of that name in a table of `count` entries.
std::uintptr_t FindNamedValueIn(const ImageView& image, Record table, std::uint32_t count, const char* name) {
  if (table == nullptr || name == nullptr) return 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Record entry = table + std::size_t{i} * AR::kNamedValueSize;
    const char* text = ResolveText(image, entry, 0);
    std::uint32_t value = 0;
    if (text != nullptr && std::strcmp(text, name) == 0 &&
        ReadField(image, entry, AR::kNamedValueWord, value))
      return value;
  }
  return 0;
}

// Each of the first three rows normalised (a zero row stays), translation row (0, 0, 0, 1).
Math::Matrix NormalisedRotation(const Math::Matrix& m) {
  Math::Matrix out = Kinds::WithoutTranslation(m);
  for (int r = 0; r < 3; ++r) {
    const double length = Kinds::RowLength(m, r);
    if (length > 0.0)
      for (int c = 0; c < 3; ++c) out.m[r][c] = static_cast<float>(out.m[r][c] / length);
  }
  return out;
}

}  // namespace

Record AttributeBaseObject::Entry(std::uint32_t index) const {
  const auto count = Field<std::int32_t>(AR::kEntryCount);
  if (count <= 0 || index >= static_cast<std::uint32_t>(count)) return nullptr;
  Record table = ArrayField(AR::kEntries, static_cast<std::size_t>(count) * AR::kEntrySize);
  return table != nullptr ? table + std::size_t{index} * AR::kEntrySize : nullptr;
}

std::uint32_t AttributeBaseObject::GetAttributeCount() const {
  if (table_ != 0) {
    Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
    return physics != nullptr ? physics->GetAttributeCount(table_) : 0;
  }
  const auto count = Field<std::int32_t>(AR::kEntryCount);
  return count > 0 && Entry(0) != nullptr ? static_cast<std::uint32_t>(count) : 0;
}

const char* AttributeBaseObject::GetAttributeName(std::uint32_t index) const {
  if (index >= GetAttributeCount()) return nullptr;
  if (table_ != 0) return Kinds::PhysicsManager()->GetAttributeName(table_, index);
  return ResolveText(GetImage(), Entry(index), 0);
}

std::int32_t AttributeBaseObject::FindAttribute(const char* name) const {
  if (name == nullptr) return -1;
  for (std::uint32_t i = 0; i < GetAttributeCount(); ++i) {
    const char* text = GetAttributeName(i);
    if (text != nullptr && std::strcmp(text, name) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t AttributeBaseObject::GetAttributeValueA(std::uint32_t index) const {
  std::int32_t value = 0;
  return table_ == 0 && ReadField(GetImage(), Entry(index), 4, value) ? value : 0;
}

const char* AttributeBaseObject::GetAttributeText(std::uint32_t index) const {
  const char* text = table_ == 0 ? ResolveText(GetImage(), Entry(index), 8) : nullptr;
  return text != nullptr ? text : "";
}

std::uint32_t AttributeBaseObject::GetAttributeElementCount(std::uint32_t index) const {
  if (index >= GetAttributeCount()) return 0;
  if (table_ != 0) {
    Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
    const std::uint32_t element = physics->GetAttributeElementSize(table_, index);
    return element != 0 ? physics->GetAttributeDataSize(table_, index) / element : 0;
  }
  std::uint32_t count = 0;
  return ReadField(GetImage(), Entry(index), 0x0C, count) ? count : 0;
}

std::uintptr_t AttributeBaseObject::GetAttributeData(std::uint32_t index) const {
  if (index >= GetAttributeCount()) return 0;
  if (table_ != 0)
    return reinterpret_cast<std::uintptr_t>(Kinds::PhysicsManager()->GetAttributeData(table_, index));
  std::uint32_t word = 0;
  return ReadField(GetImage(), Entry(index), 0x10, word) ? word : 0;
}

bool AttributeBaseObject::GetAttributeFlag(std::uint32_t index) const {
  return table_ != 0 && index < GetAttributeCount() &&
         Kinds::PhysicsManager()->GetAttributeFlag(table_, index);
}

std::uintptr_t AttributeBaseObject::GetNamedValue(const char* name, std::uint32_t* outSize) const {
  if (table_ != 0) {
    const std::int32_t index = FindAttribute(name);
    if (index < 0) return 0;
    Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
    if (outSize != nullptr)
      *outSize = physics->GetAttributeDataSize(table_, static_cast<std::uint32_t>(index));
    return reinterpret_cast<std::uintptr_t>(
        physics->GetAttributeData(table_, static_cast<std::uint32_t>(index)));
  }
  if (outSize != nullptr) *outSize = 0;
  const auto count = Field<std::int32_t>(AR::kNamedValueCount);
  if (count <= 0) return 0;
  const auto n = static_cast<std::uint32_t>(count);
  return FindNamedValueIn(GetImage(), ArrayField(AR::kNamedValues, std::size_t{n} * AR::kNamedValueSize), n,
                          name);
}

void AttributeBaseObject::BuildTable() {
  table_ = 0;
  Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
  if (physics == nullptr || physics_.Get() == nullptr) return;
  Kinds::IKindRigidBody* body = physics->CreateRigidBody();
  if (body == nullptr) return;
  Kinds::RigidBodyShape shape;
  shape.kind = Kinds::ShapeKind::kPhysicsData;
  shape.physicsData = physics_.Get();
  body->AddShape(shape);
  const void* data = body->HasShapeData() ? body->GetShapeData() : nullptr;
  table_ = data != nullptr ? physics->GetAttributeTable(data) : 0;
  body->Release();
}

void AttributeBaseObject::SetUsePhysicsAttributes(bool on) {
  if (!on)
    table_ = 0;
  else if (table_ == 0)
    BuildTable();
}

void AttributeBaseObject::BindResources(const LayoutBindContext& context) {
  if (context.setupListener == nullptr) return;
  const Kinds::RequestPair pair{Kinds::ResourceType::kPhysics, GetPhysicsResourceId()};
  Kinds::ResourceRequest request(context, *this, &pair, 1);
  SetPhysicsResource(request.Result(0));
  BuildTable();
}

bool AttributeBaseObject::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  if (physics_.Get() != nullptr && !bindInfo->IsReloadRequested()) return true;
  ResourceNode* node = bindInfo->GetResourceNode(0);
  if (node == nullptr) return false;
  SetPhysicsResource(node);
  BuildTable();
  if (notify) NotifyListenersUpdated();
  return true;
}

bool AttributeBaseObject::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  nodes.Append(physics_.Get());
  SetPhysicsResource(nullptr);
  table_ = 0;
  NotifyListeners3();
  return true;
}

ResourceNode* AttributeBaseObject::FindResource(const std::uint32_t& typeCode, const char* name16) {
  return Kinds::NodeMatches(physics_.Get(), typeCode, name16) ? physics_.Get() : nullptr;
}

void AttributeBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  const char* id = GetPhysicsResourceId();
  Common::AppendLine(lines, "AssetID: %s", id != nullptr ? id : "");
  Common::AppendLine(lines, "Table\xe6\x95\xb0: %u", GetAttributeCount());
}

Kinds::IKindRigidBody* AttributeBaseObject::CreateRigidBody(const Math::Matrix& frame,
                                                            const Math::Vector& scale) {
  Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
  if (physics_.Get() == nullptr || physics == nullptr) return nullptr;
  Kinds::IKindRigidBody* body = physics->CreateRigidBody();
  if (body == nullptr) return nullptr;
  Kinds::RigidBodyShape shape;
  shape.kind = Kinds::ShapeKind::kPhysicsData;
  shape.physicsData = physics_.Get();
  shape.scale = scale;
  body->AddShape(shape);
  body->SetPosition(Kinds::TranslationRow(frame));
  body->SetRotation(NormalisedRotation(frame));
  body->SetOptionA(1);
  body->SetCollisionGroup(Field<std::uint8_t>(AR::kCollisionGroup));
  body->SetCollisionResponse(true);
  return body;
}

bool AttributeBaseObject::BuildInstance(ILayoutInstanceObject* instance,
                                        const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<AttributeInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->HasTypeObject()) return true;
  const Math::Matrix parent = parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix();
  Math::Vector translation, angles, scale;
  instance->GetLocalTranslation(translation);
  instance->GetLocalRotation(angles);
  instance->GetLocalScale(scale);
  const Math::Matrix frame = Kinds::Product(
      Kinds::Product(Kinds::RotationMatrix(angles), Kinds::TranslationMatrix(translation)), parent);
  const Math::Vector bodyScale{static_cast<float>(Kinds::RowLength(parent, 0) * scale.x),
                               static_cast<float>(Kinds::RowLength(parent, 1) * scale.y),
                               static_cast<float>(Kinds::RowLength(parent, 2) * scale.z), 1.0f};
  Kinds::IKindRigidBody* body = CreateRigidBody(frame, bodyScale);
  if (body == nullptr) return false;
  body->SetUserData(instance);
  body->SetEnabled(property->IsRigidBodyEnabled());
  property->SetRigidBody(body);
  body->Release();
  return true;
}

AttributeInstanceObjectProperty::~AttributeInstanceObjectProperty() {
  BaseInstanceReleased();
  DropBody();
}

void AttributeInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                               ILayoutInstanceObject*) {
  SetParentTransform(parent);
  if (body_ == nullptr) return;
  const Math::Matrix world = Kinds::InstanceWorld(GetOwner(), &parent);
  body_->SetPosition(Kinds::TranslationRow(world));
  body_->SetRotation(NormalisedRotation(world));
}

void AttributeInstanceObjectProperty::UpdateRigidBodyPose(const Math::Matrix& parent) {
  if (body_ == nullptr || GetOwner() == nullptr) return;
  const Math::Matrix world = Kinds::InstanceWorld(GetOwner(), &parent);
  body_->SetPosition(Kinds::TranslationRow(world));
  body_->SetRotation(Kinds::WithoutTranslation(world));
}

void AttributeInstanceObjectProperty::OnInstanceTransformChanged(ILayoutInstanceObject* instance) {
  UpdateRigidBodyPose(Parent());
  if (instance != nullptr) instance->SetTransformChanged(false);
}

bool AttributeInstanceObjectProperty::BuildIfNeeded() {
  if (body_ != nullptr) return false;
  BaseBuild(Parent());
  return true;
}

bool AttributeInstanceObjectProperty::RebuildRigidBody() {
  SetRigidBody(nullptr);
  BaseBuild(Parent());
  return body_ != nullptr;
}

std::uintptr_t AttributeInstanceObjectProperty::FindNamedValue(const char* name) const {
  const ILayoutInstanceObject* owner = const_cast<AttributeInstanceObjectProperty*>(this)->GetOwner();
  if (owner == nullptr) return 0;
  std::uint8_t flags = 0;
  if (Kinds::ReadInstanceData(owner, AR::kInstanceFlags, flags) && (flags & 1u) != 0) {
    std::int32_t count = 0;
    Kinds::ReadInstanceData(owner, AR::kInstanceValueCount, count);
    if (count <= 0) return 0;
    const auto n = static_cast<std::uint32_t>(count);
    const ImageView& image = Kinds::InstanceImage(owner);
    return FindNamedValueIn(image,
                            ResolveField(image, owner->GetBaseTypeData(), AR::kInstanceValues,
                                         std::size_t{n} * AR::kNamedValueSize),
                            n, name);
  }
  const auto* base = dynamic_cast<const AttributeBaseObject*>(Base());
  return base != nullptr ? base->GetNamedValue(name, nullptr) : 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
