#include "src/Vfx/VekControl/Controls/LeafModules.h"

#include <cstring>
#include <new>

#include "src/Vfx/VekControl/Controls/ModuleNumbers.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::uint8_t kRunningBit = 0x01;
constexpr std::uint8_t kModeCount = 5;
constexpr std::uint8_t kModeFromValue[kModeCount] = {1, 2, 3, 5, 7};
constexpr std::int64_t kFirstStoppingMode = 3;

void RecomputeLife(LeafLifeData& d) {
  if (!(d.length > 0.0f)) {
    d.life = 1.0f;
    return;
  }
  const float left = 1.0f - d.frame / d.length;
  d.life = left < 0.0f ? 0.0f : (left > 1.0f ? 1.0f : left);
}

void RecomputeMatrix(MatrixLeafData& d) {
  d.b.Multiply(d.world, d.a);  // A * B: A first, then B
}

void InitLeafLife(void* data, void*) {
  new (data) LeafLifeData();
}
void InitMatrixLeaf(void* data, void*) {
  auto* d = new (data) MatrixLeafData();
  d->a.SetIdentity();
  d->b.SetIdentity();
  d->world.SetIdentity();
}
void InitColorLeaf(void* data, void*) {
  new (data) ColorRGBALeafData();
}

const LeafLifeData kDefaultLife{};
const Math::Matrix kIdentity = [] {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}();

template <class T>
ControlModuleDescriptor LeafDescriptor(const char* path, std::int32_t number, const char* base,
                                       void (*init)(void*, void*),
                                       std::intptr_t (*command)(void*, ControlCommand&)) {
  ControlModuleDescriptor d;
  d.dataSize = sizeof(T);
  d.dataAlignment = alignof(T);
  d.instanceSize = sizeof(T);
  d.classPath = path;
  d.moduleNumber = number;
  d.baseClassPath = base;
  d.functions.initialize = init;
  d.functions.command = command;
  return d;
}

}  // namespace

std::intptr_t LeafLifeCommand(void* data, ControlCommand& command) {
  if (data == nullptr) return 0;  // no descriptor commands
  auto& d = *static_cast<LeafLifeData*>(data);
  ControlWord& word = command.words[0];
  switch (command.code) {
    case kLifeAlive:
      word.SetByte(d.life != 0.0f ? 1 : 0);
      break;
    case kLifeSetMode: {
      // Modes outside 0..4 have no entry in the mode table; they change nothing.
      const std::int64_t value = word.Int();
      if (value >= 0 && value < kModeCount) {
        d.mode = kModeFromValue[value];
        if (value >= kFirstStoppingMode) d.state &= static_cast<std::uint8_t>(~kRunningBit);
      }
      break;
    }
    case kLifeSetFrame:
      d.frame = word.Float();
      break;
    case kLifeSetLength:
      d.length = word.Float();
      break;
    case kLifeInProgress:
      word.SetByte(d.life > 0.0f && d.life < 1.0f ? 1 : 0);
      break;
    case kLifeRate:
      word.SetFloat(1.0f);
      break;
    default:
      break;
  }
  RecomputeLife(d);
  return 0;
}

Math::Matrix& BuildMatrix(Math::Matrix& out, const MatrixParts& parts) {
  Math::Matrix scale, rotation, translation;
  scale.SetScaling(parts.scale);
  rotation.SetRotation(parts.rotation);
  translation.SetTranslation(parts.translation);
  Math::Matrix sr;
  rotation.Multiply(sr, scale);          // scale * rotation
  return translation.Multiply(out, sr);  // (scale * rotation) * translation
}

std::intptr_t MatrixLeafCommand(void* data, ControlCommand& command) {
  ControlWord& word = command.words[0];
  if (command.code == kMatrixBuild) {
    const auto* parts = word.Pointer<const MatrixParts>();
    auto* out = command.words[1].Pointer<Math::Matrix>();
    if (parts != nullptr && out != nullptr) BuildMatrix(*out, *parts);
    return 0;
  }
  if (data == nullptr) return 0;
  auto& d = *static_cast<MatrixLeafData*>(data);
  switch (command.code) {
    case kMatrixSetA:
    case kMatrixSetB: {
      // A null matrix leaves the input as it was rather than reading address 0.
      const auto* source = word.Pointer<const Math::Matrix>();
      if (source == nullptr) break;
      (command.code == kMatrixSetA ? d.a : d.b).Assign(*source);
      RecomputeMatrix(d);
      break;
    }
    case kMatrixGetA:
      word.SetPointer(&d.a);
      break;
    case kMatrixGetB:
      word.SetPointer(&d.b);
      break;
    case kMatrixGetWorld:
      word.SetPointer(&d.world);
      break;
    default:
      break;
  }
  return 0;
}

std::intptr_t ColorRGBALeafCommand(void* data, ControlCommand& command) {
  switch (command.code) {
    case kColorDrawData:
      command.words[1].SetPointer(nullptr);
      return 0;
    case kColorBounds:
      command.words[1].SetFloat(-1.0f);
      command.words[2].SetFloat(-1.0f);
      return 0;
    default:
      break;
  }
  if (data == nullptr) return 0;
  auto& d = *static_cast<ColorRGBALeafData*>(data);
  ControlWord& word = command.words[0];
  switch (command.code) {
    case kColorSet: {
      const auto* source = word.Pointer<const float>();
      if (source == nullptr) break;
      std::memcpy(d.color, source, sizeof d.color);
      std::memcpy(d.result, d.color, sizeof d.result);
      break;
    }
    case kColorGet:
      word.SetPointer(d.color);
      break;
    case kColorGetResult:
      word.SetPointer(d.result);
      break;
    default:
      break;
  }
  return 0;
}

const ControlModuleDescriptor& LeafLifeDescriptor() {
  static const ControlModuleDescriptor d = LeafDescriptor<LeafLifeData>(
      kLeafLifePath, kLeafLifeNumber, kAbstractLeafLifePath, InitLeafLife, LeafLifeCommand);
  return d;
}
const ControlModuleDescriptor& MatrixLeafDescriptor() {
  static const ControlModuleDescriptor d = LeafDescriptor<MatrixLeafData>(
      kMatrixLeafPath, kMatrixLeafNumber, kAbstractMatrix3DPath, InitMatrixLeaf, MatrixLeafCommand);
  return d;
}
const ControlModuleDescriptor& ColorRGBALeafDescriptor() {
  static const ControlModuleDescriptor d = LeafDescriptor<ColorRGBALeafData>(
      kColorRGBALeafPath, kColorRGBALeafNumber, nullptr, InitColorLeaf, ColorRGBALeafCommand);
  return d;
}
const ControlModuleDescriptor& AbstractLeafLifeDescriptor() {
  static const ControlModuleDescriptor d = [] {
    auto r = LeafDescriptor<LeafLifeData>(kAbstractLeafLifePath, kAbstractLeafLifeNumber, nullptr, nullptr,
                                          nullptr);
    r.defaultOutput = &kDefaultLife;
    return r;
  }();
  return d;
}
const ControlModuleDescriptor& AbstractMatrix3DDescriptor() {
  static const ControlModuleDescriptor d = [] {
    auto r = LeafDescriptor<MatrixLeafData>(kAbstractMatrix3DPath, kAbstractMatrix3DNumber, nullptr, nullptr,
                                            nullptr);
    r.defaultOutput = &kIdentity;
    return r;
  }();
  return d;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
