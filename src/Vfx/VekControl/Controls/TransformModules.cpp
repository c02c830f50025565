#include "src/Vfx/VekControl/Controls/TransformModules.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::size_t kVectorValueSlots[] = {offsetof(VectorValueData, slot)};

constexpr std::size_t kMatrixRootLinks[] = {offsetof(MatrixRootData, position),
                                            offsetof(MatrixRootData, angle), offsetof(MatrixRootData, scale),
                                            offsetof(MatrixRootData, parent)};

constexpr std::uint32_t kMatrixRootLinkSizes[] = {sizeof(Math::Vector), sizeof(Math::Vector),
                                                  sizeof(Math::Vector), sizeof(Math::Matrix)};

const Math::Vector kOrigin{0.0f, 0.0f, 0.0f, 1.0f};
const Math::Vector kNoAngle{0.0f, 0.0f, 0.0f, 0.0f};
const Math::Vector kUnitScale{1.0f, 1.0f, 1.0f, 0.0f};
const Math::Vector kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Initialisation sets what the module owns and keeps the value slot and the
// links, which the core writes before it.
template <const Math::Vector& kStart>
void InitValue(void* data, void*) {
  auto* d = static_cast<VectorValueData*>(data);
  d->value = kStart;
  if (d->slot.value != nullptr) ApplyValueSlot(d->slot, d->value);
}

void UpdateValue(void* data, void*, float) {
  auto* d = static_cast<VectorValueData*>(data);
  if (d->slot.value != nullptr) ApplyValueSlot(d->slot, d->value);
}

void InitMatrixRoot(void* data, void*) {
  static_cast<MatrixRootData*>(data)->world.SetIdentity();
}

void UpdateMatrixRootSlot(void* data, void*, float) {
  UpdateMatrixRoot(*static_cast<MatrixRootData*>(data));
}

bool Finite(const Math::Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

template <const Math::Vector& kStart>
ControlModuleDescriptor ValueDescriptor(const char* path, std::int32_t number) {
  ControlModuleDescriptor d;
  d.dataSize = sizeof(VectorValueData);
  d.dataAlignment = alignof(VectorValueData);
  d.instanceSize = sizeof(VectorValueData);
  d.classPath = path;
  d.moduleNumber = number;
  d.valueSlotTable = {kVectorValueSlots, 1};
  d.functions.initialize = InitValue<kStart>;
  d.functions.update = UpdateValue;
  d.functions.command = VectorValueCommand;
  d.defaultOutput = &kStart;
  return d;
}

}  // namespace

void ApplyValueSlot(const ValueSlot& slot, Math::Vector& out) {
  if (slot.value == nullptr || slot.components == 0) return;
  float v[4];
  const std::uint32_t n = slot.components > 4 ? 4 : slot.components;
  std::memcpy(v, slot.value, n * sizeof(float));
  for (std::uint32_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return;
  if (n == 1) {
    out.x = out.y = out.z = v[0];
    return;
  }
  float* components[4] = {&out.x, &out.y, &out.z, &out.w};
  for (std::uint32_t i = 0; i < n; ++i) *components[i] = v[i];
}

std::intptr_t VectorValueCommand(void* data, ControlCommand& command) {
  if (data == nullptr) return 0;
  auto& d = *static_cast<VectorValueData*>(data);
  ControlWord& word = command.words[0];
  switch (command.code) {
    case kValueSet: {
      const auto* source = word.Pointer<const Math::Vector>();
      const bool taken = source != nullptr && Finite(*source);
      if (taken) d.value = *source;
      return taken ? 1 : 0;
    }
    case kValueGet:
      word.SetPointer(&d.value);
      break;
    default:
      break;
  }
  return 0;
}

void UpdateMatrixRoot(MatrixRootData& d) {
  const MatrixParts parts{d.position != nullptr ? *d.position : kOrigin,
                          d.angle != nullptr ? *d.angle : kNoAngle,
                          d.scale != nullptr ? *d.scale : kUnitScale};
  Math::Matrix local;
  BuildMatrix(local, parts);
  if (d.parent != nullptr) {
    d.parent->Multiply(d.world, local);  // local, then the parent
  } else {
    d.world.Assign(local);
  }
}

std::intptr_t MatrixRootCommand(void* data, ControlCommand& command) {
  if (data == nullptr || command.code != kValueGet) return 0;
  command.words[0].SetPointer(&static_cast<MatrixRootData*>(data)->world);
  return 0;
}

const ControlModuleDescriptor& Position3DRootDescriptor() {
  static const ControlModuleDescriptor d =
      ValueDescriptor<kOrigin>(kPosition3DRootPath, kPosition3DRootNumber);
  return d;
}
const ControlModuleDescriptor& Angle3DRootDescriptor() {
  static const ControlModuleDescriptor d = ValueDescriptor<kNoAngle>(kAngle3DRootPath, kAngle3DRootNumber);
  return d;
}
const ControlModuleDescriptor& Scale3DRootDescriptor() {
  static const ControlModuleDescriptor d = ValueDescriptor<kUnitScale>(kScale3DRootPath, kScale3DRootNumber);
  return d;
}
const ControlModuleDescriptor& ColorRGBARootDescriptor() {
  static const ControlModuleDescriptor d = ValueDescriptor<kWhite>(kColorRGBARootPath, kColorRGBARootNumber);
  return d;
}
const ControlModuleDescriptor& MatrixRootDescriptor() {
  static const ControlModuleDescriptor d = [] {
    ControlModuleDescriptor r;
    r.dataSize = sizeof(MatrixRootData);
    r.dataAlignment = alignof(MatrixRootData);
    r.instanceSize = sizeof(MatrixRootData);
    r.linkTable = {kMatrixRootLinks, 4};
    r.linkSizes = kMatrixRootLinkSizes;
    r.classPath = kMatrixRootPath;
    r.moduleNumber = kMatrixRootNumber;
    r.baseClassPath = kAbstractMatrix3DPath;
    r.functions.initialize = InitMatrixRoot;
    r.functions.update = UpdateMatrixRootSlot;
    r.functions.command = MatrixRootCommand;
    return r;
  }();
  return d;
}

const FamilyControlInfo* TransformFamilies() {
  static const FamilyControlInfo families[kTransformFamilyCount] = {
      {kPosition3DFamilyPath, kPosition3DRootPath, kPosition3DRootNumber, nullptr, 0, nullptr},
      {kAngle3DFamilyPath, kAngle3DRootPath, kAngle3DRootNumber, nullptr, 0, nullptr},
      {kScale3DFamilyPath, kScale3DRootPath, kScale3DRootNumber, kScale3DPath, kScale3DNumber, nullptr},
      {kColorRGBAFamilyPath, kColorRGBARootPath, kColorRGBARootNumber, nullptr, 0, nullptr},
      {kMatrixFamilyPath, kMatrixRootPath, kMatrixRootNumber, nullptr, 0, nullptr},
  };
  return families;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
