#pragma once

// Byte code of the 2D primitive batcher's own shader programs (shader model
// 2.0, with constant tables): nine vertex programs with the constants
// "g_mWorld", "g_mViewProj" and "g_mViewInverse", and eight pixel programs with
// the samplers "SamplerColor", "SamplerMask" and "SamplerEdge". Assembled once.

#include <cstdint>
#include <vector>

namespace Component::Draw {

inline constexpr int kBatcherVertexPrograms = 9;
inline constexpr int kBatcherPixelPrograms = 8;

// Empty code outside the range.
const std::vector<std::uint32_t>& GetBatcherVertexProgramCode(int index);
const std::vector<std::uint32_t>& GetBatcherPixelProgramCode(int index);

}  // namespace Component::Draw
