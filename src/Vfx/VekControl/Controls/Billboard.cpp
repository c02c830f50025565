#include "src/Vfx/VekControl/Controls/Billboard.h"

#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>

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

namespace {

constexpr std::size_t kLanes = 4;

// What the build needs of the settings, once per call.
struct QuadFrame {
  Divider cells;
  Divider columns;
  float du;
  float dv;
  float stretch;
  const float* r;
  const float* u;
};

// The atlas cell's corner in UV.
void CellCorner(const QuadFrame& f, std::uint32_t frame, float& u0, float& v0) {
  std::uint32_t unused, cell, row, column;
  f.cells.Divide(frame, unused, cell);
  f.columns.Divide(cell, row, column);
  u0 = static_cast<float>(column) * f.du;
  v0 = static_cast<float>(row) * f.dv;
}

// One particle's quad (the tail of a build), with the sine and cosine of its
// angle from the same four-lane evaluation as the others.
void BuildQuad(const QuadFrame& f, const BillboardParticle& p, float sine, float cosine, BillboardVertex* v) {
  const float* r = f.r;
  const float* u = f.u;
  const float half = 0.5f * p.size;
  // The quad's two axes in screen coordinates (right, up): along first.
  float alongR = -sine, alongU = cosine;
  float halfAlong = half;
  if (f.stretch > 0.0f) {
    const float vr = p.velocity[0] * r[0] + p.velocity[1] * r[1] + p.velocity[2] * r[2];
    const float vu = p.velocity[0] * u[0] + p.velocity[1] * u[1] + p.velocity[2] * u[2];
    const float speed = std::sqrt(vr * vr + vu * vu);
    if (speed > kStillSpeed) {
      alongR = vr / speed;
      alongU = vu / speed;
      halfAlong = half + f.stretch * speed;
    }
  }
  const float sideR = alongU, sideU = -alongR;
  float side[3], along[3];
  for (int k = 0; k < 3; ++k) {
    side[k] = half * (sideR * r[k] + sideU * u[k]);
    along[k] = halfAlong * (alongR * r[k] + alongU * u[k]);
  }
  float u0, v0;
  CellCorner(f, p.frame, u0, v0);
  const std::uint32_t color = PackColor(p.color);
  for (std::uint32_t c = 0; c < kBillboardCorners; ++c) {
    const float s = kCornerSide[c], a = kCornerAlong[c];
    v[c].x = p.position[0] + s * side[0] + a * along[0];
    v[c].y = p.position[1] + s * side[1] + a * along[1];
    v[c].z = p.position[2] + s * side[2] + a * along[2];
    v[c].color = color;
    v[c].u = u0 + 0.5f * (s + 1.0f) * f.du;
    v[c].v = v0 + 0.5f * (1.0f - a) * f.dv;
  }
}

// n - d * trunc(n / d) for two non-negative whole doubles below 2^33 given
// an estimate of 1 / d: the quotient rounded to the nearest whole number is
// off by at most one, which one correction each way takes back.
__m128d Remainder2(__m128d n, __m128d d, __m128d reciprocal) {
  const __m128d magic = _mm_set1_pd(4503599627370496.0);  // 2^52: adding it rounds to whole numbers
  const __m128d q = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(n, reciprocal), magic), magic);
  __m128d r = _mm_sub_pd(n, _mm_mul_pd(q, d));
  r = _mm_add_pd(r, _mm_and_pd(_mm_cmplt_pd(r, _mm_setzero_pd()), d));
  return _mm_sub_pd(r, _mm_and_pd(_mm_cmpge_pd(r, d), d));
}

// The atlas cell corners of four particles: frame modulo the cell count in
// double precision (frames are 32-bit), then row and column in floats (cells
// are below 4096, so every value is whole and exact).
void CellCorners4(const QuadFrame& f, const BillboardParticle* p, __m128& u0, __m128& v0) {
  constexpr std::uint32_t kHalfBits = 16;
  constexpr std::uint32_t kLowMask = 0xFFFFu;
  const __m128i n =
      _mm_setr_epi32(static_cast<std::int32_t>(p[0].frame), static_cast<std::int32_t>(p[1].frame),
                     static_cast<std::int32_t>(p[2].frame), static_cast<std::int32_t>(p[3].frame));
  const __m128i low = _mm_and_si128(n, _mm_set1_epi32(kLowMask));
  const __m128i high = _mm_srli_epi32(n, kHalfBits);
  const __m128d scale = _mm_set1_pd(65536.0);
  const __m128d d = _mm_set1_pd(static_cast<double>(f.cells.divisor));
  const __m128d reciprocal = _mm_set1_pd(f.cells.reciprocal);
  const __m128d n01 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(high), scale), _mm_cvtepi32_pd(low));
  const __m128d n23 = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(high, 8)), scale),
                                 _mm_cvtepi32_pd(_mm_srli_si128(low, 8)));
  const __m128 cell = _mm_movelh_ps(_mm_cvtpd_ps(Remainder2(n01, d, reciprocal)),
                                    _mm_cvtpd_ps(Remainder2(n23, d, reciprocal)));
  const __m128 columns = _mm_set1_ps(static_cast<float>(f.columns.divisor));
  __m128 row = _mm_cvtepi32_ps(
      _mm_cvttps_epi32(_mm_mul_ps(cell, _mm_set1_ps(1.0f / static_cast<float>(f.columns.divisor)))));
  __m128 column = _mm_sub_ps(cell, _mm_mul_ps(row, columns));
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 under = _mm_cmplt_ps(column, _mm_setzero_ps());
  row = _mm_sub_ps(row, _mm_and_ps(under, one));
  column = _mm_add_ps(column, _mm_and_ps(under, columns));
  const __m128 over = _mm_cmpge_ps(column, columns);
  row = _mm_add_ps(row, _mm_and_ps(over, one));
  column = _mm_sub_ps(column, _mm_and_ps(over, columns));
  u0 = _mm_mul_ps(column, _mm_set1_ps(f.du));
  v0 = _mm_mul_ps(row, _mm_set1_ps(f.dv));
}

__m128 Channels(__m128 c) {
  const __m128 clamped = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  return _mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
}

__m128 Negate(__m128 v) {
  return _mm_xor_ps(v, _mm_set1_ps(-0.0f));
}

__m128 Select(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Four particles at once: their fields gathered into lanes (three 16-byte
// rows per particle, transposed), the same arithmetic as BuildQuad lane by
// lane, then each quad written as six 16-byte stores.
void BuildFourQuads(const QuadFrame& f, const BillboardParticle* p, BillboardVertex* out) {
  static_assert(offsetof(BillboardParticle, position) == 0 && offsetof(BillboardParticle, velocity) == 12 &&
                offsetof(BillboardParticle, size) == 24 && offsetof(BillboardParticle, angle) == 28 &&
                offsetof(BillboardParticle, color) == 32);
  static_assert(sizeof(BillboardVertex) * kBillboardCorners == 6 * sizeof(__m128));
  __m128 a0 = _mm_loadu_ps(p[0].position), a1 = _mm_loadu_ps(p[1].position);
  __m128 a2 = _mm_loadu_ps(p[2].position), a3 = _mm_loadu_ps(p[3].position);
  _MM_TRANSPOSE4_PS(a0, a1, a2, a3);  // px, py, pz, vx
  __m128 b0 = _mm_loadu_ps(&p[0].velocity[1]), b1 = _mm_loadu_ps(&p[1].velocity[1]);
  __m128 b2 = _mm_loadu_ps(&p[2].velocity[1]), b3 = _mm_loadu_ps(&p[3].velocity[1]);
  _MM_TRANSPOSE4_PS(b0, b1, b2, b3);  // vy, vz, size, angle
  __m128 c0 = _mm_loadu_ps(p[0].color), c1 = _mm_loadu_ps(p[1].color);
  __m128 c2 = _mm_loadu_ps(p[2].color), c3 = _mm_loadu_ps(p[3].color);
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);  // red, green, blue, alpha

  Math::Vector sines{}, cosines{};
  alignas(16) float angles[kLanes];
  _mm_store_ps(angles, b3);
  Math::SinCos4(sines, cosines, Math::Vector{angles[0], angles[1], angles[2], angles[3]});
  alignas(16) float sinLanes[kLanes] = {sines.x, sines.y, sines.z, sines.w};
  alignas(16) float cosLanes[kLanes] = {cosines.x, cosines.y, cosines.z, cosines.w};

  const __m128 half = _mm_mul_ps(_mm_set1_ps(0.5f), b2);
  __m128 alongR = Negate(_mm_load_ps(sinLanes));
  __m128 alongU = _mm_load_ps(cosLanes);
  __m128 halfAlong = half;
  const float* r = f.r;
  const float* u = f.u;
  if (f.stretch > 0.0f) {
    const __m128 vr =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(a3, _mm_set1_ps(r[0])), _mm_mul_ps(b0, _mm_set1_ps(r[1]))),
                   _mm_mul_ps(b1, _mm_set1_ps(r[2])));
    const __m128 vu =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(a3, _mm_set1_ps(u[0])), _mm_mul_ps(b0, _mm_set1_ps(u[1]))),
                   _mm_mul_ps(b1, _mm_set1_ps(u[2])));
    const __m128 speed = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vu, vu)));
    const __m128 moving = _mm_cmpgt_ps(speed, _mm_set1_ps(kStillSpeed));
    // Still lanes divide by a tiny or zero speed; the select drops them.
    alongR = Select(moving, _mm_div_ps(vr, speed), alongR);
    alongU = Select(moving, _mm_div_ps(vu, speed), alongU);
    halfAlong = Select(moving, _mm_add_ps(half, _mm_mul_ps(_mm_set1_ps(f.stretch), speed)), halfAlong);
  }
  const __m128 sideR = alongU;
  const __m128 sideU = Negate(alongR);
  __m128 side[3], along[3];
  for (int k = 0; k < 3; ++k) {
    const __m128 rk = _mm_set1_ps(r[k]), uk = _mm_set1_ps(u[k]);
    side[k] = _mm_mul_ps(half, _mm_add_ps(_mm_mul_ps(sideR, rk), _mm_mul_ps(sideU, uk)));
    along[k] = _mm_mul_ps(halfAlong, _mm_add_ps(_mm_mul_ps(alongR, rk), _mm_mul_ps(alongU, uk)));
  }
  const __m128 position[3] = {a0, a1, a2};
  const __m128i red = _mm_cvttps_epi32(Channels(c0)), green = _mm_cvttps_epi32(Channels(c1));
  const __m128i blue = _mm_cvttps_epi32(Channels(c2)), alpha = _mm_cvttps_epi32(Channels(c3));
  const __m128 color =
      _mm_castsi128_ps(_mm_or_si128(_mm_or_si128(_mm_slli_epi32(alpha, 24), _mm_slli_epi32(red, 16)),
                                    _mm_or_si128(_mm_slli_epi32(green, 8), blue)));
  __m128 u0, v0;
  CellCorners4(f, p, u0, v0);
  const __m128 u1 = _mm_add_ps(u0, _mm_set1_ps(f.du)), v1 = _mm_add_ps(v0, _mm_set1_ps(f.dv));
  // Per corner (-1,-1), (1,-1), (1,1), (-1,1) of (side, along): x, y, z and
  // colour of the four particles, transposed into each vertex's first 16
  // bytes; its UV pair follows.
  const __m128 cornerU[kBillboardCorners] = {u0, u1, u1, u0};
  const __m128 cornerV[kBillboardCorners] = {v1, v1, v0, v0};
  const float side4[kBillboardCorners] = {-1.0f, 1.0f, 1.0f, -1.0f};
  for (std::uint32_t c = 0; c < kBillboardCorners; ++c) {
    __m128 xyz[3];
    for (int k = 0; k < 3; ++k) {
      const __m128 across =
          side4[c] < 0.0f ? _mm_sub_ps(position[k], side[k]) : _mm_add_ps(position[k], side[k]);
      xyz[k] = c < 2 ? _mm_sub_ps(across, along[k]) : _mm_add_ps(across, along[k]);
    }
    __m128 l0 = xyz[0], l1 = xyz[1], l2 = xyz[2], l3 = color;
    _MM_TRANSPOSE4_PS(l0, l1, l2, l3);
    const __m128 uvLow = _mm_unpacklo_ps(cornerU[c], cornerV[c]);   // lanes 0, 1
    const __m128 uvHigh = _mm_unpackhi_ps(cornerU[c], cornerV[c]);  // lanes 2, 3
    const __m128 rows[kLanes] = {l0, l1, l2, l3};
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      BillboardVertex* v = out + lane * kBillboardCorners + c;
      _mm_storeu_ps(&v->x, rows[lane]);
      const __m128 uv = lane < 2 ? uvLow : uvHigh;
      if (lane % 2 == 0) {
        _mm_storel_pi(reinterpret_cast<__m64*>(&v->u), uv);
      } else {
        _mm_storeh_pi(reinterpret_cast<__m64*>(&v->u), uv);
      }
    }
  }
}

}  // namespace

std::size_t BuildBillboardVertices(const BillboardParticle* particles, std::size_t count,
                                   const BillboardAxes& axes, const BillboardSettings& settings,
                                   BillboardVertex* out, std::size_t capacity) {
  if (particles == nullptr || out == nullptr || !CheckBillboardSettings(settings)) return 0;
  const std::size_t quads = count < capacity / kBillboardCorners ? count : capacity / kBillboardCorners;
  const QuadFrame frame{Divider(settings.atlasColumns * settings.atlasRows),
                        Divider(settings.atlasColumns),
                        1.0f / static_cast<float>(settings.atlasColumns),
                        1.0f / static_cast<float>(settings.atlasRows),
                        settings.stretch,
                        axes.right,
                        axes.up};
  std::size_t i = 0;
  for (; i + kLanes <= quads; i += kLanes) BuildFourQuads(frame, particles + i, out + i * kBillboardCorners);
  if (i < quads) {
    float angles[kLanes] = {};
    for (std::size_t k = 0; i + k < quads; ++k) angles[k] = particles[i + k].angle;
    Math::Vector sines{}, cosines{};
    Math::SinCos4(sines, cosines, Math::Vector{angles[0], angles[1], angles[2], angles[3]});
    const float sinLanes[kLanes] = {sines.x, sines.y, sines.z, sines.w};
    const float cosLanes[kLanes] = {cosines.x, cosines.y, cosines.z, cosines.w};
    for (std::size_t k = 0; i + k < quads; ++k)
      BuildQuad(frame, particles[i + k], sinLanes[k], cosLanes[k], out + (i + k) * kBillboardCorners);
  }
  return quads * kBillboardCorners;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
