#include "src/Dw/Animation/CurveCodecs.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/Dw/Animation/ByteReader.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr std::uint16_t kWideBit = 0x8000u;
constexpr std::uint16_t kSegmentMask = 0x7FFFu;
constexpr std::size_t kCompressedHeader = 10;
constexpr std::uint8_t kQuadraticWBit = 0x80u;
constexpr std::uint8_t kBlockMask = 0x7Fu;
constexpr float kHalfPi = 1.5707964f;
}  // namespace

std::size_t CompressedChannel::Measure(const std::uint8_t* begin, const std::uint8_t* end) {
  if (end - begin < static_cast<std::ptrdiff_t>(kCompressedHeader)) return 0;
  const std::uint16_t word = LoadUnaligned<std::uint16_t>(begin);
  const std::size_t segments = word & kSegmentMask;
  const std::size_t valueBytes = (word & kWideBit) != 0 ? 2 : 1;
  if (segments == 0) return 0;
  std::size_t length = kCompressedHeader + segments;
  if (static_cast<std::size_t>(end - begin) < length) return 0;
  std::size_t data = 0;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::size_t n = begin[kCompressedHeader + s];
    if (n == 0) return 0;
    data += n * (1 + valueBytes);
  }
  length += data;
  length += (4 - (segments + data) % 4) % 4;
  if (static_cast<std::size_t>(end - begin) < length) return 0;
  return length;
}

CompressedChannel CompressedChannel::FromBlock(const std::uint8_t* block) {
  CompressedChannel c;
  const std::uint16_t word = LoadUnaligned<std::uint16_t>(block);
  c.segments = word & kSegmentMask;
  c.wide = (word & kWideBit) != 0;
  c.offset = LoadUnaligned<float>(block + 2);
  c.scale = LoadUnaligned<float>(block + 6);
  c.counts = block + kCompressedHeader;
  return c;
}

std::size_t CompressedChannel::BlockLength() const {
  std::size_t data = 0;
  for (std::size_t s = 0; s < segments; ++s) data += counts[s] * std::size_t{wide ? 3u : 2u};
  return kCompressedHeader + segments + data + (4 - (segments + data) % 4) % 4;
}

float CompressedChannel::Decode(const std::uint8_t* p) const {
  float magnitude;
  bool negative;
  if (wide) {
    const std::uint16_t v = LoadUnaligned<std::uint16_t>(p);
    magnitude = static_cast<float>(v & 0x7FFF) / 32767.0f;
    negative = (v & 0x8000) != 0;
  } else {
    magnitude = static_cast<float>(p[0] & 0x7F) / 127.0f;
    negative = (p[0] & 0x80) != 0;
  }
  return offset + scale * (negative ? -magnitude : magnitude);
}

float CompressedChannel::Evaluate(float frame, bool truncate) const {
  if (segments == 0) return 0.0f;
  const std::size_t vb = wide ? 2 : 1;
  const std::uint8_t* segment = counts + segments;
  const auto segmentAt = [&](int j) {
    const std::uint8_t* p = counts + segments;
    for (int s = 0; s < j; ++s) p += counts[s] * (1 + vb);
    return p;
  };
  const float cmp = truncate ? std::trunc(frame) : frame;
  // segment: [offsets n][values n*vb]
  const auto frameOf = [](const std::uint8_t* seg, int k) { return static_cast<int>(seg[k]); };
  const auto valueOf = [&](const std::uint8_t* seg, int n, int k) { return Decode(seg + n + k * vb); };
  if (cmp < static_cast<float>(frameOf(segment, 0))) return valueOf(segment, counts[0], 0);
  int j = frame >= 0.0f ? static_cast<int>(std::fmin(frame / kCompressedSegmentFrames, 65535.0f)) : 0;
  if (j > segments - 1) j = segments - 1;
  const float local = cmp - static_cast<float>(kCompressedSegmentFrames * j);
  segment = segmentAt(j);
  const int n = counts[j];
  if (j == segments - 1 && local >= static_cast<float>(frameOf(segment, n - 1)))
    return valueOf(segment, n, n - 1);
  int p = 0;
  while (p < n && !(local < static_cast<float>(frameOf(segment, p)))) ++p;
  int rSeg = j, rIdx = p;
  const std::uint8_t* rPtr = segment;
  if (p == n) {
    rSeg = j + 1;  // exists: j is not the last segment here
    rIdx = 0;
    rPtr = segment + n * (1 + vb);
  }
  int lSeg = rSeg, lIdx = rIdx - 1;
  const std::uint8_t* lPtr = rPtr;
  if (rIdx == 0) {
    lSeg = rSeg - 1;
    lPtr = rSeg == j ? segmentAt(lSeg) : segment;
    lIdx = counts[lSeg] - 1;
  }
  const auto tR = static_cast<std::int16_t>(kCompressedSegmentFrames * rSeg + frameOf(rPtr, rIdx));
  const auto tL = static_cast<std::int16_t>(kCompressedSegmentFrames * lSeg + frameOf(lPtr, lIdx));
  const float vL = valueOf(lPtr, counts[lSeg], lIdx);
  const float vR = valueOf(rPtr, counts[rSeg], rIdx);
  if (tR == tL) return vR;
  return vL + (vR - vL) * (frame - static_cast<float>(tL)) / static_cast<float>(tR - tL);
}

std::size_t QuantizedChannel::Measure(const std::uint8_t* code, const std::uint8_t* end) {
  if (end - code < 2) return 0;
  const std::size_t blocks = code[1] & kBlockMask;
  if (blocks == 0) return 0;
  std::size_t keysAt = 2 + blocks;
  keysAt = (keysAt + 3) & ~std::size_t{3};
  if (static_cast<std::size_t>(end - code) < keysAt) return 0;
  std::size_t keys = 0;
  for (std::size_t b = 0; b < blocks; ++b) keys += code[2 + b];
  if (keys == 0) return 0;
  const std::size_t length = (keysAt + 6 * keys + 3) & ~std::size_t{3};
  if (static_cast<std::size_t>(end - code) < length) return 0;
  return length;
}

QuantizedChannel QuantizedChannel::FromRecord(const std::uint8_t* code) {
  QuantizedChannel q;
  q.blocks = code[1] & kBlockMask;
  q.quadraticW = (code[1] & kQuadraticWBit) != 0;
  q.counts = code + 2;
  q.keys = code + ((2 + q.blocks + 3) & ~3);
  return q;
}

std::uint32_t QuantizedChannel::KeyCount() const {
  std::uint32_t n = 0;
  for (int b = 0; b < blocks; ++b) n += counts[b];
  return n;
}

namespace {
// The block a frame falls in, clamped to the channel's blocks; -1 before 0.
int BlockOf(float frame, int blocks) {
  if (!(frame >= 0.0f)) return -1;
  const float block = std::floor(frame / kQuantizedBlockFrames);
  return block >= static_cast<float>(blocks - 1) ? blocks - 1 : static_cast<int>(block);
}
}  // namespace

bool QuantizedChannel::FindKeyBefore(float frame, Quaternion* key, int* time) const {
  const int start = BlockOf(frame, blocks);
  if (start < 0 || counts == nullptr) return false;
  std::uint32_t first = 0;  // index of the block's first key
  for (int b = 0; b < start; ++b) first += counts[b];
  for (int b = start; b >= 0; --b) {
    if (b < start) first -= counts[b];
    for (int k = static_cast<int>(counts[b]) - 1; k >= 0; --k) {
      const std::uint8_t* packed = keys + 6 * (first + static_cast<std::uint32_t>(k));
      const int keyTime = kQuantizedBlockFrames * b + QuantizedKeyFrame(packed);
      if (static_cast<float>(keyTime) < frame) {
        if (key) *key = DecodeQuantizedKey(packed, quadraticW);
        if (time) *time = keyTime;
        return true;
      }
    }
  }
  return false;
}

bool QuantizedChannel::FindKeyAtOrAfter(float frame, int blockLimit, Quaternion* key, int* time) const {
  if (counts == nullptr || blocks == 0) return false;
  int start =
      frame >= 0.0f ? static_cast<int>(std::fmin(std::floor(frame / kQuantizedBlockFrames), 65535.0f)) : 0;
  const int limit = std::min<int>(blocks, blockLimit);
  std::uint32_t first = 0;
  for (int b = 0; b < start && b < blocks; ++b) first += counts[b];
  for (int b = start; b < limit; first += counts[b], ++b) {
    for (std::uint32_t k = 0; k < counts[b]; ++k) {
      const std::uint8_t* packed = keys + 6 * (first + k);
      const int keyTime = kQuantizedBlockFrames * b + QuantizedKeyFrame(packed);
      if (static_cast<float>(keyTime) >= frame) {
        if (key) *key = DecodeQuantizedKey(packed, quadraticW);
        if (time) *time = keyTime;
        return true;
      }
    }
  }
  return false;
}

float QuantizedSin(float r) {
  const float r2 = r * r;
  return r * (1.0f + r2 * (-0.16666657f + r2 * (0.0083330255f + r2 * (-0.00019807414f + r2 * 2.601887e-6f))));
}

namespace {
// QuantizedSin of four lanes at once, operation for operation the scalar
// polynomial (no fused multiply-adds), so every lane equals the scalar
// result bit for bit.
__m128 QuantizedSin4(__m128 r) {
  const __m128 r2 = _mm_mul_ps(r, r);
  __m128 p = _mm_add_ps(_mm_set1_ps(-0.00019807414f), _mm_mul_ps(r2, _mm_set1_ps(2.601887e-6f)));
  p = _mm_add_ps(_mm_set1_ps(0.0083330255f), _mm_mul_ps(r2, p));
  p = _mm_add_ps(_mm_set1_ps(-0.16666657f), _mm_mul_ps(r2, p));
  p = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(r2, p));
  return _mm_mul_ps(r, p);
}
}  // namespace

namespace {

// A key's fields and the four angles whose sines it needs, before the sines.
struct KeyAngles {
  std::uint64_t bits;
  float w;
  float m;
  __m128 angles;  // pi/2 - psi, pi/2 - phi, psi, phi
};

inline KeyAngles KeyAnglesOf(const std::uint8_t* key, bool quadraticW) {
  KeyAngles a;
  a.bits = LoadUnaligned<std::uint32_t>(key) | std::uint64_t{LoadUnaligned<std::uint16_t>(key + 4)} << 32;
  float w = static_cast<float>(a.bits & 0x1FFFFu) / 131071.0f;
  if (quadraticW) w = 1.0f - w * w;
  const auto d = static_cast<std::uint32_t>((a.bits >> 17) & 0x3FFFFFu);
  // d < 2^22 is exact as a float; the steps below correct the rounded root.
  auto r = static_cast<std::uint32_t>(std::sqrt(static_cast<float>(d)));
  while (r * r > d) --r;
  while ((r + 1) * (r + 1) <= d) ++r;
  const std::uint32_t k = d - r * r;
  const float u = r == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(2 * r);
  const float v = 1.0f - static_cast<float>(r) / 2047.0f;
  const float phi = u * kHalfPi;
  const float psi = v * kHalfPi;
  // max(0, 1 - w^2) without the library call (1 - w^2 is never -0; NaN
  // gives 0 as fmax does).
  const float rest = 1.0f - w * w;
  a.w = w;
  a.m = std::sqrt(rest > 0.0f ? rest : 0.0f);
  // Cosines through the sine polynomial on the complementary angle, which
  // stays inside the polynomial's accurate range [0, pi/2].
  a.angles = _mm_setr_ps(kHalfPi - psi, kHalfPi - phi, psi, phi);
  return a;
}

inline Quaternion KeyFromSines(const KeyAngles& a, __m128 sines) {
  // x = (m cos psi) cos phi, y = (m sin psi) * 1 (exact), z = (m cos psi) sin phi.
  const __m128 scaled = _mm_mul_ps(_mm_set1_ps(a.m), _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(0, 0, 2, 0)));
  const __m128 oddLanes = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1));
  const __m128 second =
      _mm_or_ps(_mm_andnot_ps(oddLanes, _mm_shuffle_ps(sines, sines, _MM_SHUFFLE(3, 3, 1, 1))),
                _mm_and_ps(oddLanes, _mm_set1_ps(1.0f)));
  const __m128 xyz = _mm_mul_ps(scaled, second);
  // Bits 41, 40 and 39 negate x, y and z; lane 3 takes w.
  const __m128i high = _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(a.bits >> 32)));
  const __m128i signBits = _mm_setr_epi32(1 << 9, 1 << 8, 1 << 7, 0);
  const __m128i negate = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(high, signBits), signBits),
                                       _mm_setr_epi32(INT32_MIN, INT32_MIN, INT32_MIN, 0));
  const __m128 lastLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
  const __m128 v = _mm_or_ps(_mm_andnot_ps(lastLane, _mm_xor_ps(xyz, _mm_castsi128_ps(negate))),
                             _mm_and_ps(lastLane, _mm_set1_ps(a.w)));
  // Bit 42 negates all four, as a factor of -1.
  Quaternion out;
  _mm_storeu_ps(&out.x, _mm_mul_ps(v, _mm_set1_ps(((a.bits >> 42) & 1u) != 0 ? -1.0f : 1.0f)));
  return out;
}

// Both keys of an interpolation, their independent work side by side.
void DecodeQuantizedKeys(const std::uint8_t* left, const std::uint8_t* right, bool quadraticW,
                         Quaternion* leftOut, Quaternion* rightOut) {
  const KeyAngles l = KeyAnglesOf(left, quadraticW);
  const KeyAngles r = KeyAnglesOf(right, quadraticW);
  const __m128 ls = QuantizedSin4(l.angles);
  const __m128 rs = QuantizedSin4(r.angles);
  *leftOut = KeyFromSines(l, ls);
  *rightOut = KeyFromSines(r, rs);
}

}  // namespace

Quaternion DecodeQuantizedKey(const std::uint8_t* key, bool quadraticW) {
  const KeyAngles a = KeyAnglesOf(key, quadraticW);
  return KeyFromSines(a, QuantizedSin4(a.angles));
}

bool QuantizedChannel::Interpolation(float frame, Quaternion* left, Quaternion* right, float* factor,
                                     QuantizedKeyPairCache* cache) const {
  const std::uint32_t total = KeyCount();
  if (total == 0 || blocks == 0) {
    *left = Quaternion{};
    return false;
  }
  int b = frame >= 0.0f ? static_cast<int>(std::fmin(frame / kQuantizedBlockFrames, 65535.0f)) : 0;
  if (b > blocks - 1) b = blocks - 1;
  std::uint32_t index = 0;
  for (int i = 0; i < b; ++i) index += counts[i];
  // The right key: the first at or after the frame, searched from block b.
  std::uint32_t rightKey = total;
  int rightBlock = -1;
  float local = frame - static_cast<float>(kQuantizedBlockFrames * b);
  for (int blk = b; blk < blocks && rightKey == total; ++blk) {
    for (std::uint32_t k = 0; k < counts[blk]; ++k) {
      if (static_cast<float>(QuantizedKeyFrame(keys + 6 * (index + k))) >= local) {
        rightKey = index + k;
        rightBlock = blk;
        break;
      }
    }
    index += counts[blk];
    local = 0.0f;
  }
  if (rightKey == total) {
    *left = DecodeQuantizedKey(keys + 6 * (total - 1), quadraticW);
    return false;
  }
  if (rightKey == 0) {
    *left = DecodeQuantizedKey(keys, quadraticW);
    return false;
  }
  // The left key's true block: the nearest earlier block that holds a key
  // (empty blocks in between are skipped, not assumed away).
  int leftBlock = rightBlock;
  std::uint32_t firstOfRightBlock = 0;
  for (int i = 0; i < rightBlock; ++i) firstOfRightBlock += counts[i];
  if (rightKey == firstOfRightBlock) {
    leftBlock = rightBlock - 1;
    while (leftBlock > 0 && counts[leftBlock] == 0) --leftBlock;
  }
  const std::uint8_t* rk = keys + 6 * rightKey;
  const std::uint8_t* lk = keys + 6 * (rightKey - 1);
  const float tR = static_cast<float>(kQuantizedBlockFrames * rightBlock + QuantizedKeyFrame(rk));
  const float tL = static_cast<float>(kQuantizedBlockFrames * leftBlock + QuantizedKeyFrame(lk));
  if (!(tR > tL)) {
    *left = DecodeQuantizedKey(rk, quadraticW);
    return false;
  }
  const float s = frame <= tL ? 0.0f : (frame - tL) / (tR - tL);
  *factor = s;
  if (cache == nullptr) {
    DecodeQuantizedKeys(lk, rk, quadraticW, left, right);
    return true;
  }
  // The left key is followed by the right one: twelve bytes from lk.
  const auto leftBits = LoadUnaligned<std::uint64_t>(lk);
  const auto rightBits = LoadUnaligned<std::uint32_t>(lk + 8);
  if (!cache->valid || cache->leftBits != leftBits || cache->rightBits != rightBits ||
      cache->quadraticW != quadraticW) {
    DecodeQuantizedKeys(lk, rk, quadraticW, &cache->left, &cache->right);
    cache->leftBits = leftBits;
    cache->rightBits = rightBits;
    cache->quadraticW = quadraticW;
    cache->valid = true;
  }
  *left = cache->left;
  *right = cache->right;
  return true;
}

Quaternion QuantizedChannel::Evaluate(float frame) const {
  return Evaluate(frame, nullptr);
}

Quaternion QuantizedChannel::Evaluate(float frame, QuantizedKeyPairCache* cache) const {
  Quaternion left, right;
  float factor = 0.0f;
  return Interpolation(frame, &left, &right, &factor, cache) ? Slerp(left, right, factor) : left;
}

namespace {
constexpr double kHalfPiDouble = 1.5707963267948966;
}

// The inverse of DecodeQuantizedKey: the rotation is normalised and turned
// to w >= 0 (bit 42 records the turn), w is stored in 17 bits, the axis as
// two angles packed into one triangular index.
void EncodeQuantizedKey(const Quaternion& value, int frameInBlock, bool quadraticW, std::uint8_t out[6]) {
  double x = value.x, y = value.y, z = value.z, w = value.w;
  const double length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length > 0) {
    x /= length;
    y /= length;
    z /= length;
    w /= length;
  }
  std::uint64_t q = 0;
  if (w < 0) {
    x = -x;
    y = -y;
    z = -z;
    w = -w;
    q |= std::uint64_t{1} << 42;
  }
  const double stored = quadraticW ? std::sqrt(std::max(0.0, 1.0 - w)) : w;
  q |= static_cast<std::uint64_t>(std::lround(std::clamp(stored, 0.0, 1.0) * 131071.0));
  const double axis = std::sqrt(x * x + y * y + z * z);
  std::uint64_t d = 0;
  if (axis > 1e-12) {
    const double psi = std::asin(std::clamp(std::fabs(y) / axis, 0.0, 1.0));
    const double v = psi / kHalfPiDouble;
    const auto r = static_cast<std::uint64_t>(std::clamp(std::lround((1.0 - v) * 2047.0), 0l, 2047l));
    const double phi = std::atan2(std::fabs(z), std::fabs(x));
    const auto k = static_cast<std::uint64_t>(std::clamp(
        std::lround(phi / kHalfPiDouble * 2.0 * static_cast<double>(r)), 0l, static_cast<long>(2 * r)));
    d = r * r + k;
  }
  q |= d << 17;
  if (x < 0) q |= std::uint64_t{1} << 41;
  if (y < 0) q |= std::uint64_t{1} << 40;
  if (z < 0) q |= std::uint64_t{1} << 39;
  q |= static_cast<std::uint64_t>(frameInBlock & 31) << 43;
  for (int i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>(q >> (8 * i));
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
