#pragma once

// Helpers every kind shares: the kind's base-object class over the common
// core with checked reads of its definition record, the instance's image
// and record bits, and the row-vector matrix products of placing an
// instance under its parent.

#include <cmath>
#include <cstdint>

#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds {

// Resource type codes: the letters of the code in memory order, followed by
// a zero byte when there are three ("brt") and none when there are four
// ("fcss", "vins", "leaf").
constexpr std::uint32_t TypeCode(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i)
    code |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return code;
}
namespace ResourceType {
inline constexpr std::uint32_t kModel = TypeCode("brt");
inline constexpr std::uint32_t kMotion = TypeCode("btm");
inline constexpr std::uint32_t kMotionCurve = TypeCode("bcm");
inline constexpr std::uint32_t kActionCurve = TypeCode("bca");
inline constexpr std::uint32_t kPhysics = TypeCode("bhp");
inline constexpr std::uint32_t kTexture = TypeCode("bxt");
inline constexpr std::uint32_t kSoundBank = TypeCode("fcss");
inline constexpr std::uint32_t kEffectInstance = TypeCode("vins");
inline constexpr std::uint32_t kEffectLeaf = TypeCode("leaf");
}  // namespace ResourceType
static_assert(ResourceType::kEffectInstance == 0x736E6976u, "four letters in memory order");
static_assert(ResourceType::kPhysics == 0x00706862u, "three letters and a zero byte");

// Reference requests up to this many pairs use a fixed list.
inline constexpr std::uint32_t kFixedPairCount = 128;
inline constexpr const char* kRequestCategory = "Ulka.Engine.Lay";
inline constexpr const char* kDisplayCategory = "Ulka.Engine.Lay.Disp";
inline constexpr const char* kDrawCategory = "Ulka.Engine.Lay.Extrn.Dw";

Math::Matrix IdentityMatrix();
// a then b, row vectors (a point is transformed as p x a x b).
Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b);
Math::Matrix TranslationMatrix(const Math::Vector& v);
Math::Matrix RotationMatrix(const Math::Vector& angles);
Math::Matrix ScalingMatrix(const Math::Vector& v);
// The matrix with its translation row set to (0, 0, 0, 1).
Math::Matrix WithoutTranslation(const Math::Matrix& m);
Math::Vector TranslationRow(const Math::Matrix& m);
// Length of row r's first three components, in double precision.
double RowLength(const Math::Matrix& m, int r);

// The image an instance's records lie in (empty without a layout manager).
const ImageView& InstanceImage(const ILayoutInstanceObject* instance);
// Bit 0 of the instance's type-data flags: visible when the layout starts.
bool InstanceStartsVisible(const ILayoutInstanceObject* instance);
// A field of the instance's base type data (the kind's instance record).
template <class T>
bool ReadInstanceData(const ILayoutInstanceObject* instance, std::uint32_t field, T& out) {
  return instance != nullptr && ReadField(InstanceImage(instance), instance->GetBaseTypeData(), field, out);
}
// world = local x parent (parent null: identity).
Math::Matrix InstanceWorld(const ILayoutInstanceObject* instance, const Math::Matrix* parent);

// A kind's base object: the common core and checked reads of its record.
template <class KindInterface, std::uint32_t kKindType>
class KindBaseObject : public LayoutBaseObjectCore<KindInterface> {
 public:
  static constexpr std::uint32_t kType = kKindType;
  std::uint32_t GetType() const override { return kKindType; }

 protected:
  template <class T>
  T Field(std::uint32_t offset, T fallback = T{}) const {
    T value{};
    return ReadField(this->GetImage(), this->GetResourceBin(), offset, value) ? value : fallback;
  }
  const char* TextField(std::uint32_t offset) const {
    return ResolveText(this->GetImage(), this->GetResourceBin(), offset);
  }
  // The record bytes [offset, offset + size) of an array the slot at `offset` points to.
  Record ArrayField(std::uint32_t offset, std::size_t size) const {
    return ResolveField(this->GetImage(), this->GetResourceBin(), offset, size);
  }
};

// The instance property of a kind: owner and parent transform of the
// common base, and the base object reached through the owner. The kind's
// own operations come from PropertyInterface, which does not repeat the
// common ones.
template <class PropertyInterface, std::uint32_t kKindType>
class KindInstanceProperty : public LayoutInstanceObjectPropertyBase, public PropertyInterface {
 public:
  static constexpr std::uint32_t kType = kKindType;
  std::uint32_t GetType() const override { return kKindType; }
  bool IsVisible() const override { return false; }
  void SetVisible(bool) override {}

 protected:
  ILayoutBaseObject* Base() const {
    ILayoutInstanceObject* owner = const_cast<KindInstanceProperty*>(this)->GetOwner();
    return owner != nullptr ? owner->GetBaseObject() : nullptr;
  }
  Math::Matrix Parent() const {
    Math::Matrix m;
    GetParentTransform(m);
    return m;
  }
  void BaseInstanceBound() {
    Math::Matrix parent = Parent();
    if (ILayoutBaseObject* base = Base()) base->OnInstanceBound(GetOwner(), &parent);
  }
  void BaseInstanceReleased() {
    if (ILayoutBaseObject* base = Base()) base->OnInstanceReleased(GetOwner());
  }
  bool BaseBuild(const Math::Matrix& parent) {
    ILayoutBaseObject* base = Base();
    return base != nullptr && base->BuildInstance(GetOwner(), &parent);
  }
};

// The property of the instance, when it is of type T.
template <class T>
T* PropertyOf(ILayoutInstanceObject* instance) {
  if (instance == nullptr) return nullptr;
  ILayoutInstanceObjectProperty* property = instance->GetInstanceProperty();
  return property != nullptr && property->GetType() == T::kType ? dynamic_cast<T*>(property) : nullptr;
}

// Four matrix lines of a dump: line k holds elements k, k+4, k+8, k+12.
void AppendMatrixColumns(Common::DebugLines& lines, const Math::Matrix& m);

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds
