#pragma once

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw::Testing {

// Elements base, base + 1, ... in row order.
inline Math::Matrix Numbered(float base) {
  Math::Matrix m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = base + static_cast<float>(r * 4 + c);
  return m;
}

inline Math::Matrix Translation(float x, float y, float z) {
  Math::Matrix m;
  m.SetTranslation(Math::Vector{x, y, z, 1.0f});
  return m;
}

inline bool Equal(const Math::Matrix& a, const Math::Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (a.m[r][c] != b.m[r][c]) return false;
  return true;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw::Testing
