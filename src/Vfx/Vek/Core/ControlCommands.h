#pragma once

#include <cstdint>

#include "src/Vfx/VekControl/ControlCommand.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Control {

// A control as the typed commands reach it: its instance data and its
// module.
struct ControlRef {
  void* data = nullptr;
  const VekControl::ControlModuleDescriptor* module = nullptr;
};

// The typed commands to a control's module. Result slots are preset (0
// unless said) and read back after the call; a control without a module or
// without a command function leaves them as preset.
std::intptr_t Send(const ControlRef& control, VekControl::ControlCommand& command);

// Root control.
std::intptr_t SetRootValue(const ControlRef& control, std::intptr_t value);
// Four floats; (1, 1, 1, 1) when the module leaves the slot null.
const float* GetRootVector(const ControlRef& control);
std::int64_t GetRootState(const ControlRef& control);
std::int64_t GetRootPair(const ControlRef& control, std::int64_t* second);
std::int64_t GetRootCount(const ControlRef& control);
std::uint8_t GetRootFlagA(const ControlRef& control);
std::uint8_t GetRootFlagB(const ControlRef& control);
std::uint8_t GetRootFlagC(const ControlRef& control);
std::intptr_t SetRootValueA(const ControlRef& control, std::intptr_t value);
std::intptr_t SetRootValueB(const ControlRef& control, std::intptr_t value);
std::intptr_t SetRootValueC(const ControlRef& control, std::intptr_t value);

// Matrix control: 4x4 floats, row vectors; the identity when the module
// leaves the slot null.
std::intptr_t SetMatrixA(const ControlRef& control, const float* matrix);
std::intptr_t SetMatrixB(const ControlRef& control, const float* matrix);
const float* GetMatrixA(const ControlRef& control);
const float* GetMatrixB(const ControlRef& control);
const float* GetWorldMatrix(const ControlRef& control);

// Life control.
std::intptr_t SetLifeMode(const ControlRef& control, std::int32_t mode);
std::intptr_t SetLifeFrame(const ControlRef& control, float frame);
std::intptr_t SetLifeLength(const ControlRef& control, float length);
std::uint8_t GetLifeState(const ControlRef& control);
// 1.0 when the module does not answer.
float GetLifeRate(const ControlRef& control);

// Any control: the byte answer of code 0.
std::uint8_t GetControlAnswer(const ControlRef& control);

// Descriptor commands (no instance data): the leaf bounds query (code 13,
// both floats -1.0 unless the module answers) and the matrix build (code 5).
std::intptr_t QueryLeafBounds(const VekControl::ControlModuleDescriptor* module, std::intptr_t value,
                              float* a, float* b);
std::intptr_t BuildLeafMatrix(const VekControl::ControlModuleDescriptor* module, const void* parts,
                              void* out);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Control
