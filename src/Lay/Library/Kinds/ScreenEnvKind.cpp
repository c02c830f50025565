#include "src/Lay/Library/Kinds/ScreenEnvKind.h"

#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
const char* YesNo(bool flag) {
  return flag ? "o" : "x";
}
double D(float v) {
  return static_cast<double>(v);
}
}  // namespace

Record ScreenEnvBaseObject::BlockAt(ScreenEnvBlock block) const {
  const auto index = static_cast<std::uint32_t>(block);
  if (index >= kScreenEnvBlockCount) return nullptr;
  return ArrayField(ScreenEnvRecord::kFirstBlock + 4 * index, ScreenEnvRecord::kBlockHeaderSize);
}

std::uint8_t* ScreenEnvBaseObject::Writable(Record record, std::uint32_t offset, std::size_t size) const {
  std::uint32_t at = 0;
  if (record == nullptr || !RecordOffset(GetImage(), record, at) || !GetImage().Contains(at + offset, size))
    return nullptr;
  // The layout image stays writable: parameter changes are made in place
  // for every user of the image.
  return const_cast<std::uint8_t*>(GetImage().Base()) + at + offset;
}

std::uint8_t* ScreenEnvBaseObject::GetBlockBytes(ScreenEnvBlock block, std::size_t& size) const {
  size = 0;
  const Record record = BlockAt(block);
  std::uint32_t at = 0;
  if (record == nullptr || !RecordOffset(GetImage(), record, at) || at > GetImage().Size()) return nullptr;
  size = GetImage().Size() - at;
  return const_cast<std::uint8_t*>(GetImage().Base()) + at;
}

std::uint8_t* ScreenEnvBaseObject::GetFogEntryTable(std::int32_t count) const {
  if (count <= 0) return nullptr;
  Record table = ResolveField(GetImage(), BlockAt(ScreenEnvBlock::kFog), 0x10,
                              std::size_t(count) * ScreenEnvRecord::kFogEntrySize);
  return const_cast<std::uint8_t*>(table);
}

void ScreenEnvBaseObject::SetFlag(ScreenEnvBlock block, std::uint32_t offset, std::uint32_t bit, bool on) {
  if (std::uint8_t* at = Writable(BlockAt(block), offset, 1))
    *at = static_cast<std::uint8_t>(on ? (*at | 1u << bit) : (*at & ~(1u << bit)));
}

Math::Vector ScreenEnvBaseObject::GetVector3(ScreenEnvBlock block, std::uint32_t offset,
                                             std::uint32_t wOffset) const {
  return {GetFloat(block, offset), GetFloat(block, offset + 4), GetFloat(block, offset + 8),
          wOffset != 0 ? GetFloat(block, wOffset) : 1.0f};
}

void ScreenEnvBaseObject::SetVector3(ScreenEnvBlock block, std::uint32_t offset, const Math::Vector& value,
                                     std::uint32_t wOffset) {
  SetFloat(block, offset, value.x);
  SetFloat(block, offset + 4, value.y);
  SetFloat(block, offset + 8, value.z);
  if (wOffset != 0) SetFloat(block, wOffset, value.w);
}

Record ScreenEnvBaseObject::TableEntry(ScreenEnvBlock block, std::uint32_t tableField,
                                       std::uint32_t countField, std::uint32_t entrySize,
                                       std::int32_t index) const {
  const std::int32_t count = GetInt(block, countField);
  if (index < 0 || index >= count) return nullptr;
  Record table = ResolveField(GetImage(), BlockAt(block), tableField, std::size_t(count) * entrySize);
  return table != nullptr ? table + std::size_t(index) * entrySize : nullptr;
}

std::int32_t ScreenEnvBaseObject::GetGlareDirectionCount() const {
  const std::int32_t count = GetInt(ScreenEnvBlock::kGlare, 0x2C);
  return count > 0 && TableEntry(ScreenEnvBlock::kGlare, 0x28, 0x2C, ScreenEnvRecord::kGlareDirectionSize,
                                 0) != nullptr
             ? count
             : 0;
}

bool ScreenEnvBaseObject::GetGlareDirection(std::int32_t index, Math::Vector& out) const {
  Record entry = TableEntry(ScreenEnvBlock::kGlare, 0x28, 0x2C, ScreenEnvRecord::kGlareDirectionSize, index);
  if (entry == nullptr) return false;
  std::memcpy(&out, entry, sizeof(float) * 4);
  return true;
}

bool ScreenEnvBaseObject::SetGlareDirection(std::int32_t index, const Math::Vector& value) {
  Record entry = TableEntry(ScreenEnvBlock::kGlare, 0x28, 0x2C, ScreenEnvRecord::kGlareDirectionSize, index);
  std::uint8_t* at = Writable(entry, 0, sizeof(float) * 4);
  if (at == nullptr) return false;
  std::memcpy(at, &value, sizeof(float) * 4);
  return true;
}

float ScreenEnvBaseObject::GetGlareDirectionFloat(std::int32_t index, std::uint32_t offset) const {
  float value = 0.0f;
  Record entry = TableEntry(ScreenEnvBlock::kGlare, 0x28, 0x2C, ScreenEnvRecord::kGlareDirectionSize, index);
  return (offset == 0x10 || offset == 0x14) && ReadField(GetImage(), entry, offset, value) ? value : 0.0f;
}

bool ScreenEnvBaseObject::GetColorCorrectionHSV(Math::Vector& out) const {
  if (!HasBlock(ScreenEnvBlock::kColorCorrection)) return false;
  out = GetVector3(ScreenEnvBlock::kColorCorrection, 0x10);
  return true;
}

std::int32_t ScreenEnvBaseObject::GetFogEntryCount() const {
  const std::int32_t count = GetInt(ScreenEnvBlock::kFog, 0x14);
  return count > 0 &&
                 TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, 0) != nullptr
             ? count
             : 0;
}

Math::Vector ScreenEnvBaseObject::FogVector(std::int32_t index, std::uint32_t offset,
                                            std::uint32_t wOffset) const {
  Record entry = TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, index);
  if (entry == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
  float v[4];
  std::memcpy(&v[0], entry + offset, sizeof(float) * 3);
  std::memcpy(&v[3], entry + wOffset, sizeof(float));
  return {v[0], v[1], v[2], v[3]};
}

bool ScreenEnvBaseObject::SetFogVector(std::int32_t index, std::uint32_t offset, std::uint32_t wOffset,
                                       const Math::Vector& value) {
  Record entry = TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, index);
  std::uint8_t* at = Writable(entry, 0, ScreenEnvRecord::kFogEntrySize);
  if (at == nullptr) return false;
  const float xyz[3] = {value.x, value.y, value.z};
  std::memcpy(at + offset, xyz, sizeof xyz);
  std::memcpy(at + wOffset, &value.w, sizeof(float));
  return true;
}

float ScreenEnvBaseObject::GetFogEntryScalar(std::int32_t index, std::uint32_t scalar) const {
  static constexpr std::uint32_t kOffsets[3] = {0x0C, 0x1C, 0x20};
  float value = 0.0f;
  Record entry = TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, index);
  return scalar >= 1 && scalar <= 3 && ReadField(GetImage(), entry, kOffsets[scalar - 1], value) ? value
                                                                                                 : 0.0f;
}

float ScreenEnvBaseObject::GetFogEntryFloat(std::int32_t index, std::uint32_t offset) const {
  float value = 0.0f;
  if (offset > ScreenEnvRecord::kFogEntrySize - sizeof(float)) return 0.0f;
  Record entry = TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, index);
  return ReadField(GetImage(), entry, offset, value) ? value : 0.0f;
}

bool ScreenEnvBaseObject::SetFogEntryFloat(std::int32_t index, std::uint32_t offset, float value) {
  if (offset > ScreenEnvRecord::kFogEntrySize - sizeof(float)) return false;
  Record entry = TableEntry(ScreenEnvBlock::kFog, 0x10, 0x14, ScreenEnvRecord::kFogEntrySize, index);
  std::uint8_t* at = Writable(entry, offset, sizeof(float));
  if (at == nullptr) return false;
  std::memcpy(at, &value, sizeof(float));
  return true;
}

const std::uint8_t* ScreenEnvBaseObject::GetLutTable() const {
  return ResolveField(GetImage(), BlockAt(ScreenEnvBlock::kLutColorCorrection), 0x10,
                      ScreenEnvRecord::kLutSize);
}

bool ScreenEnvBaseObject::SetLutTable(const std::uint8_t* table) {
  std::uint8_t* at = Writable(GetLutTable(), 0, ScreenEnvRecord::kLutSize);
  if (at == nullptr || table == nullptr) return false;
  std::memcpy(at, table, ScreenEnvRecord::kLutSize);
  return true;
}

Kinds::IKindRigidBody* ScreenEnvBaseObject::CreateVolume(ILayoutInstanceObject* instance,
                                                         const Math::Matrix* parent) {
  if (instance == nullptr) return nullptr;
  Kinds::IKindPhysicsManager* physics = Kinds::PhysicsManager();
  Kinds::IKindRigidBody* volume = physics != nullptr ? physics->CreateRigidBody() : nullptr;
  if (volume == nullptr) return nullptr;
  Math::Vector scale, angles, translation;
  instance->GetLocalScale(scale);
  instance->GetLocalRotation(angles);
  instance->GetLocalTranslation(translation);
  Kinds::RigidBodyShape shape;
  shape.a = 0.5f * scale.x;
  shape.b = 0.5f * scale.y;
  shape.c = 0.5f * scale.z;
  volume->AddShape(shape);
  const Math::Vector raise{0.0f, shape.b, 0.0f, 1.0f};
  const Math::Matrix frame = Kinds::Product(
      Kinds::Product(Kinds::Product(Kinds::TranslationMatrix(raise), Kinds::RotationMatrix(angles)),
                     Kinds::TranslationMatrix(translation)),
      parent != nullptr ? *parent : Kinds::IdentityMatrix());
  volume->SetPosition(Kinds::TranslationRow(frame));
  volume->SetRotation(Kinds::WithoutTranslation(frame));
  volume->SetOptionA(1);
  volume->SetCollisionGroup(ScreenEnvRecord::kVolumeCollisionGroup);
  volume->SetCollisionResponse(false);
  volume->SetUserData(instance);
  if (auto* property = Kinds::PropertyOf<ScreenEnvInstanceObjectProperty>(instance)) {
    property->SetRigidBody(volume);
    property->SetBottomFitOffset(raise);
  }
  volume->Release();
  // Held by the property (or given back when the instance has none).
  return Kinds::PropertyOf<ScreenEnvInstanceObjectProperty>(instance) != nullptr ? volume : nullptr;
}

bool ScreenEnvBaseObject::BuildInstance(ILayoutInstanceObject* instance,
                                        const Math::Matrix* parentTransform) {
  auto* property = Kinds::PropertyOf<ScreenEnvInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->HasTypeObject()) return true;
  Kinds::IKindRigidBody* volume = CreateVolume(instance, parentTransform);
  if (volume == nullptr) return false;
  volume->SetEnabled(property->IsRigidBodyEnabled());
  return true;
}

void ScreenEnvBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  using B = ScreenEnvBlock;
  Common::AppendLine(lines, "Latitude(%s) Glare(%s) DoF(%s) Shadow(%s)", YesNo(HasBlock(B::kLatitude)),
                     YesNo(HasBlock(B::kGlare)), YesNo(HasBlock(B::kDepthOfField)),
                     YesNo(HasBlock(B::kShadow)));
  if (HasBlock(B::kLatitude))
    Common::AppendLine(lines, "Latitude Min(%f) Max(%f)", D(GetLatitudeMin()), D(GetLatitudeMax()));
  if (HasBlock(B::kGlare)) {
    Common::AppendLine(lines, "Glare Enabled: %s", YesNo(IsGlareEnabled()));
    Common::AppendLine(lines, "Glare Threshold: %f", D(GetGlareThreshold()));
    Common::AppendLine(lines, "Glare Brightness: %f", D(GetGlareBrightness()));
    Common::AppendLine(lines, "Glare Type: %d", GetGlareType());
    Common::AppendLine(lines, "Glare ColorSaturaion: %f", D(GetGlareColorSaturation()));
    Common::AppendLine(lines, "Glare LatitudeMin: %f", D(GetGlareLatitudeMin()));
    Common::AppendLine(lines, "Glare LatitudeMax: %f", D(GetGlareLatitudeMax()));
    Common::AppendLine(lines, "Glare MultiDirectionLatitude: %c",
                       IsGlareMultiDirectionLatitude() ? 'o' : 'x');
  }
  if (HasBlock(B::kDepthOfField)) {
    Common::AppendLine(lines, "DoF Enabled: %s", YesNo(IsDoFEnabled()));
    static constexpr const char* kDoF[] = {
        "DoF FocusDistance: %f", "DoF FocusRangeNear: %f", "DoF FocusRangeFar: %f", "DoF NearRange: %f",
        "DoF FarRange: %f",      "DoF NearLimit: %f",      "DoF FarLimit: %f"};
    for (std::uint32_t i = 0; i < 7; ++i) Common::AppendLine(lines, kDoF[i], D(GetDoFValue(0x10 + 4 * i)));
  }
  if (HasBlock(B::kShadow)) {
    const Math::Vector dir = GetShadowDirection(), colour = GetShadowColor();
    Common::AppendLine(lines, "Shadow Enabled: %s", YesNo(IsShadowEnabled()));
    Common::AppendLine(lines, "Shadow DirFixed: %s", YesNo(IsShadowDirectionFixed()));
    Common::AppendLine(lines, "Shadow Bias: %f", D(GetShadowBias()));
    Common::AppendLine(lines, "Shadow Dir: (%f, %f, %f)", D(dir.x), D(dir.y), D(dir.z));
    Common::AppendLine(lines, "Shadow Color: (%f, %f, %f, %f)", D(colour.x), D(colour.y), D(colour.z),
                       D(colour.w));
  }
  if (HasBlock(B::kColorCorrection)) {
    Math::Vector hsv{0, 0, 0, 1};
    GetColorCorrectionHSV(hsv);
    const auto f = [this](std::uint32_t at) { return D(GetFloat(ScreenEnvBlock::kColorCorrection, at)); };
    Common::AppendLine(lines, "ColorCorrection Enabled: %s", YesNo(IsColorCorrectionEnabled()));
    Common::AppendLine(lines, "ColorCorrection HSV: (%f, %f, %f)", D(hsv.x), D(hsv.y), D(hsv.z));
    Common::AppendLine(lines, "ColorCorrection Brightness: %f", f(0x1C));
    Common::AppendLine(lines, "ColorCorrection Contrast: %f", f(0x20));
    Common::AppendLine(lines, "ColorCorrection NoiseAmount: %f", f(0x24));
    Common::AppendLine(lines, "ColorCorrection NoiseOffset: %f", f(0x28));
    Common::AppendLine(lines, "ColorCorrection GraySclaeNoise: %s", YesNo(IsColorCorrectionGrayScaleNoise()));
    Common::AppendLine(lines, "ColorCorrection VignettingBlendType: %d", GetVignettingBlendType());
    Common::AppendLine(lines, "ColorCorrection VignettingRange: %f", f(0x30));
    Common::AppendLine(lines, "ColorCorrection VignettingExp: %f", f(0x34));
    Common::AppendLine(lines, "ColorCorrection VignettingDarkness: %f", f(0x38));
  }
  if (HasBlock(B::kBlur)) {
    const Math::Vector p = GetBlurPosition(), c = GetBlurColor();
    Common::AppendLine(lines, "Blur Enabled: %s", YesNo(IsBlurEnabled()));
    Common::AppendLine(lines, "Blur Pos: (%f, %f)", D(p.x), D(p.y));
    Common::AppendLine(lines, "Blur Scale: %f", D(GetBlurScale()));
    Common::AppendLine(lines, "Blur Color: (%f, %f, %f)", D(c.x), D(c.y), D(c.z));
    Common::AppendLine(lines, "Blur Alpha: %f", D(GetBlurAlpha()));
  }
}

ScreenEnvInstanceObjectProperty::~ScreenEnvInstanceObjectProperty() {
  BaseInstanceReleased();
  DropBody();
}

void ScreenEnvInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                               ILayoutInstanceObject*) {
  SetParentTransform(parent);
  PoseBody(parent, false);
}

bool ScreenEnvInstanceObjectProperty::CreateVolumeFromStoredTransform() {
  auto* base = dynamic_cast<ScreenEnvBaseObject*>(Base());
  if (base == nullptr) return false;
  const Math::Matrix parent = Parent();
  return base->CreateVolume(GetOwner(), &parent) != nullptr;
}

void ScreenEnvInstanceObjectProperty::GetWorldToVolumeMatrix(Math::Matrix& out) const {
  const ILayoutInstanceObject* owner = const_cast<ScreenEnvInstanceObjectProperty*>(this)->GetOwner();
  const Math::Matrix parent = Parent();
  Math::Vector scale{1, 1, 1, 1};
  if (owner != nullptr) owner->GetLocalScale(scale);
  // The offset is in the instance's scaled space: its height divides by the scale.
  const Math::Vector shift{offset_.x, scale.y != 0.0f ? offset_.y / scale.y : 0.0f, offset_.z, 1.0f};
  const Math::Matrix world =
      Kinds::Product(Kinds::TranslationMatrix(shift), Kinds::InstanceWorld(owner, &parent));
  world.InverseAffine(out);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
