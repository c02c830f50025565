#include "src/Vfx/VekControl/Controls/Billboard.h"

#include <cmath>

#include "src/Math/FourLane.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

constexpr std::uint32_t kMostAtlasCells = 64;
constexpr float kCornerSide[kBillboardCorners] = {-1.0f, 1.0f, 1.0f, -1.0f};
constexpr float kCornerAlong[kBillboardCorners] = {-1.0f, -1.0f, 1.0f, 1.0f};
constexpr float kStillSpeed = 1e-6f;

// n / d and n % d through a multiplication by 1/d in double (exact enough
// for 32-bit n that one correction step fixes the quotient); the integer
// divides cost more than the rest of a quad.
struct Divider {
  explicit Divider(std::uint32_t d) : divisor(d), reciprocal(1.0 / d) {}
  void Divide(std::uint32_t n, std::uint32_t& quotient, std::uint32_t& remainder) const {
    std::int64_t q = static_cast<std::int64_t>(static_cast<double>(n) * reciprocal);
    std::int64_t r = static_cast<std::int64_t>(n) - q * divisor;
    if (r < 0) {
      --q;
      r += divisor;
    } else if (r >= divisor) {
      ++q;
      r -= divisor;
    }
    quotient = static_cast<std::uint32_t>(q);
    remainder = static_cast<std::uint32_t>(r);
  }
  std::int64_t divisor;
  double reciprocal;
};

std::uint32_t Channel(float c) {
  const float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
  return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}

}  // namespace

bool CheckBillboardSettings(const BillboardSettings& s) {
  return s.atlasColumns >= 1 && s.atlasColumns <= kMostAtlasCells && s.atlasRows >= 1 &&
         s.atlasRows <= kMostAtlasCells && std::isfinite(s.stretch) && s.stretch >= 0.0f;
}

BillboardAxes AxesFromView(const Math::Matrix& view) {
  return {{view.m[0][0], view.m[1][0], view.m[2][0]}, {view.m[0][1], view.m[1][1], view.m[2][1]}};
}

std::uint32_t PackColor(const float color[4]) {
  return (Channel(color[3]) << 24) | (Channel(color[0]) << 16) | (Channel(color[1]) << 8) | Channel(color[2]);
}

std::size_t BuildBillboardVertices(const BillboardParticle* particles, std::size_t count,
                                   const BillboardAxes& axes, const BillboardSettings& settings,
                                   BillboardVertex* out, std::size_t capacity) {
  if (particles == nullptr || out == nullptr || !CheckBillboardSettings(settings)) return 0;
  const std::size_t quads = count < capacity / kBillboardCorners ? count : capacity / kBillboardCorners;
  const Divider cells(settings.atlasColumns * settings.atlasRows);
  const Divider columns(settings.atlasColumns);
  const float du = 1.0f / static_cast<float>(settings.atlasColumns);
  const float dv = 1.0f / static_cast<float>(settings.atlasRows);
  const float* r = axes.right;
  const float* u = axes.up;
  constexpr std::size_t kLanes = 4;
  Math::Vector sines{}, cosines{};
  for (std::size_t i = 0; i < quads; ++i) {
    const std::size_t lane = i % kLanes;
    if (lane == 0) {
      // Four particles' angles at once.
      float angles[kLanes] = {};
      for (std::size_t k = 0; k < kLanes && i + k < quads; ++k) angles[k] = particles[i + k].angle;
      Math::SinCos4(sines, cosines, Math::Vector{angles[0], angles[1], angles[2], angles[3]});
    }
    const BillboardParticle& p = particles[i];
    const float half = 0.5f * p.size;
    // The quad's two axes in screen coordinates (right, up): along first.
    float alongR = -(&sines.x)[lane], alongU = (&cosines.x)[lane];
    float halfAlong = half;
    if (settings.stretch > 0.0f) {
      const float vr = p.velocity[0] * r[0] + p.velocity[1] * r[1] + p.velocity[2] * r[2];
      const float vu = p.velocity[0] * u[0] + p.velocity[1] * u[1] + p.velocity[2] * u[2];
      const float speed = std::sqrt(vr * vr + vu * vu);
      if (speed > kStillSpeed) {
        alongR = vr / speed;
        alongU = vu / speed;
        halfAlong = half + settings.stretch * speed;
      }
    }
    const float sideR = alongU, sideU = -alongR;
    float side[3], along[3];
    for (int k = 0; k < 3; ++k) {
      side[k] = half * (sideR * r[k] + sideU * u[k]);
      along[k] = halfAlong * (alongR * r[k] + alongU * u[k]);
    }
    std::uint32_t unused, cell, row, column;
    cells.Divide(p.frame, unused, cell);
    columns.Divide(cell, row, column);
    const float u0 = static_cast<float>(column) * du;
    const float v0 = static_cast<float>(row) * dv;
    const std::uint32_t color = PackColor(p.color);
    BillboardVertex* v = out + i * kBillboardCorners;
    for (std::uint32_t c = 0; c < kBillboardCorners; ++c) {
      const float s = kCornerSide[c], a = kCornerAlong[c];
      v[c].x = p.position[0] + s * side[0] + a * along[0];
      v[c].y = p.position[1] + s * side[1] + a * along[1];
      v[c].z = p.position[2] + s * side[2] + a * along[2];
      v[c].color = color;
      v[c].u = u0 + 0.5f * (s + 1.0f) * du;
      v[c].v = v0 + 0.5f * (1.0f - a) * dv;
    }
  }
  return quads * kBillboardCorners;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
