#include "src/Vfx/Vek/Core/ControlCommands.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Control {

namespace {

using VekControl::ControlCommand;
using VekControl::ControlWord;

constexpr float kOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kIdentity[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

enum RootCode : std::int32_t {
  kRootSetValue = 0,
  kRootVector = 1,
  kRootState = 4,
  kRootPair = 5,
  kRootCount = 6,
  kRootFlagA = 7,
  kRootFlagB = 8,
  kRootSetA = 9,
  kRootSetB = 10,
  kRootFlagC = 11,
  kRootSetC = 12,
};
enum MatrixCode : std::int32_t { kSetA = 0, kGetA = 1, kSetB = 2, kGetB = 3, kWorld = 4, kBuild = 5 };
enum LifeCode : std::int32_t { kMode = 1, kFrame = 2, kLength = 3, kState = 4, kRate = 5 };
constexpr std::int32_t kBoundsQuery = 13;

ControlCommand Make(std::int32_t code, ControlWord first = {}, ControlWord second = {},
                    ControlWord third = {}) {
  ControlCommand c;
  c.code = code;
  c.words[0] = first;
  c.words[1] = second;
  c.words[2] = third;
  return c;
}

std::intptr_t Set(const ControlRef& control, std::int32_t code, ControlWord value) {
  ControlCommand c = Make(code, value);
  return Send(control, c);
}

std::uint8_t Byte(const ControlRef& control, std::int32_t code) {
  ControlCommand c = Make(code, ControlWord::FromInt(0));
  Send(control, c);
  return c.words[0].Byte();
}

const float* Pointer(const ControlRef& control, std::int32_t code, const float* fallback) {
  ControlCommand c = Make(code, ControlWord::FromPointer(nullptr));
  Send(control, c);
  const float* p = c.words[0].Pointer<const float>();
  return p != nullptr ? p : fallback;
}

std::int64_t Word(const ControlRef& control, std::int32_t code) {
  ControlCommand c = Make(code, ControlWord::FromInt(0));
  Send(control, c);
  return c.words[0].Int();
}

}  // namespace

std::intptr_t Send(const ControlRef& control, ControlCommand& command) {
  if (control.module == nullptr || control.module->functions.command == nullptr) return 0;
  return control.module->functions.command(control.data, command);
}

std::intptr_t SetRootValue(const ControlRef& control, std::intptr_t value) {
  return Set(control, kRootSetValue, ControlWord::FromInt(value));
}
const float* GetRootVector(const ControlRef& control) {
  return Pointer(control, kRootVector, kOnes);
}
std::int64_t GetRootState(const ControlRef& control) {
  return Word(control, kRootState);
}
std::int64_t GetRootPair(const ControlRef& control, std::int64_t* second) {
  ControlCommand c = Make(kRootPair, ControlWord::FromInt(0), ControlWord::FromInt(0));
  Send(control, c);
  if (second != nullptr) *second = c.words[1].Int();
  return c.words[0].Int();
}
std::int64_t GetRootCount(const ControlRef& control) {
  return Word(control, kRootCount);
}
std::uint8_t GetRootFlagA(const ControlRef& control) {
  return Byte(control, kRootFlagA);
}
std::uint8_t GetRootFlagB(const ControlRef& control) {
  return Byte(control, kRootFlagB);
}
std::uint8_t GetRootFlagC(const ControlRef& control) {
  return Byte(control, kRootFlagC);
}
std::intptr_t SetRootValueA(const ControlRef& control, std::intptr_t value) {
  return Set(control, kRootSetA, ControlWord::FromInt(value));
}
std::intptr_t SetRootValueB(const ControlRef& control, std::intptr_t value) {
  return Set(control, kRootSetB, ControlWord::FromInt(value));
}
std::intptr_t SetRootValueC(const ControlRef& control, std::intptr_t value) {
  return Set(control, kRootSetC, ControlWord::FromInt(value));
}

std::intptr_t SetMatrixA(const ControlRef& control, const float* matrix) {
  return Set(control, kSetA, ControlWord::FromPointer(matrix));
}
std::intptr_t SetMatrixB(const ControlRef& control, const float* matrix) {
  return Set(control, kSetB, ControlWord::FromPointer(matrix));
}
const float* GetMatrixA(const ControlRef& control) {
  return Pointer(control, kGetA, kIdentity);
}
const float* GetMatrixB(const ControlRef& control) {
  return Pointer(control, kGetB, kIdentity);
}
const float* GetWorldMatrix(const ControlRef& control) {
  return Pointer(control, kWorld, kIdentity);
}

std::intptr_t SetLifeMode(const ControlRef& control, std::int32_t mode) {
  return Set(control, kMode, ControlWord::FromInt(mode));
}
std::intptr_t SetLifeFrame(const ControlRef& control, float frame) {
  return Set(control, kFrame, ControlWord::FromFloat(frame));
}
std::intptr_t SetLifeLength(const ControlRef& control, float length) {
  return Set(control, kLength, ControlWord::FromFloat(length));
}
std::uint8_t GetLifeState(const ControlRef& control) {
  return Byte(control, kState);
}
float GetLifeRate(const ControlRef& control) {
  ControlCommand c = Make(kRate, ControlWord::FromFloat(1.0f));
  Send(control, c);
  return c.words[0].Float();
}

std::uint8_t GetControlAnswer(const ControlRef& control) {
  return Byte(control, 0);
}

std::intptr_t QueryLeafBounds(const VekControl::ControlModuleDescriptor* module, std::intptr_t value,
                              float* a, float* b) {
  ControlCommand c = Make(kBoundsQuery, ControlWord::FromInt(value), ControlWord::FromFloat(-1.0f),
                          ControlWord::FromFloat(-1.0f));
  const std::intptr_t result = Send({nullptr, module}, c);
  if (a != nullptr) *a = c.words[1].Float();
  if (b != nullptr) *b = c.words[2].Float();
  return result;
}

std::intptr_t BuildLeafMatrix(const VekControl::ControlModuleDescriptor* module, const void* parts,
                              void* out) {
  ControlCommand c = Make(kBuild, ControlWord::FromPointer(parts), ControlWord::FromPointer(out));
  return Send({nullptr, module}, c);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Control
