#include "src/Dw/Animation/ConvertibleCurves.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Animation/CurveCodecs.h"
#include "src/Dw/Animation/CurveSearch.h"
#include "src/Dw/Animation/EditableCurve.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kRangeStart = 1.2e38f;

// The keys of a curve with whole-frame key times; false for other kinds.
bool WholeFrameKeys(const ICurve& curve, std::vector<std::int16_t>* frames, std::vector<float>* values) {
  if (const auto* fixed = dynamic_cast<const FixedCurve16*>(&curve)) {
    *frames = fixed->Frames();
    *values = fixed->Values();
    return true;
  }
  if (const auto* linear = dynamic_cast<const LinearCurve16*>(&curve)) {
    *frames = linear->Frames();
    *values = linear->Values();
    return true;
  }
  return false;
}

// Calls visit(i) for every frame i in 0 .. last - first at which one of the
// curves has a key.
template <class Visit>
void ForKeyedFrames(std::initializer_list<const ICurve*> curves, float firstFrame, float lastFrame,
                    Visit visit) {
  const int span = static_cast<int>(lastFrame) - static_cast<int>(firstFrame);
  for (int i = 0; i <= span; ++i) {
    if (std::any_of(curves.begin(), curves.end(), [&](const ICurve* c) { return HasKeyAtFrame(*c, i); }))
      visit(i);
  }
}

bool Within(const Quaternion& a, const Quaternion& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

}  // namespace

bool HasKeyAtFrame(const ICurve& curve, int frame) {
  std::vector<std::int16_t> frames;
  std::vector<float> values;
  if (!WholeFrameKeys(curve, &frames, &values)) return false;
  return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

QuaternionCurve::QuaternionCurve(const char* name, const ICurve& rx, const ICurve& ry, const ICurve& rz,
                                 float firstFrame, float lastFrame)
    : QuaternionValuedCurve(name) {
  keys_.reserve(static_cast<std::size_t>(std::max(0, static_cast<int>(lastFrame - firstFrame) + 1)));
  ForKeyedFrames({&rx, &ry, &rz}, firstFrame, lastFrame, [&](int i) {
    const auto f = static_cast<float>(i);
    keys_.push_back(Key{
        f, Normalize(EulerToQuaternion(rx.Evaluate(f) * kDegreesToRadians, ry.Evaluate(f) * kDegreesToRadians,
                                       rz.Evaluate(f) * kDegreesToRadians))});
  });
}

QuaternionCurve::QuaternionCurve(const char* name, const ICurve& qx, const ICurve& qy, const ICurve& qz,
                                 const ICurve& qw, float firstFrame, float lastFrame)
    : QuaternionValuedCurve(name) {
  keys_.reserve(static_cast<std::size_t>(std::max(0, static_cast<int>(lastFrame - firstFrame) + 1)));
  ForKeyedFrames({&qx, &qy, &qz, &qw}, firstFrame, lastFrame, [&](int i) {
    const auto f = static_cast<float>(i);
    keys_.push_back(
        Key{f, Normalize(Quaternion{qx.Evaluate(f), qy.Evaluate(f), qz.Evaluate(f), qw.Evaluate(f)})});
  });
}

void QuaternionCurve::Insert(const Key& key) {
  const auto place = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                      [](float t, const Key& k) { return t < k.time; });
  keys_.insert(place, key);
}

QuaternionCurve::QuaternionCurve(const char* name, const std::vector<Key>& keys, float tolerance,
                                 bool keepSecond)
    : QuaternionValuedCurve(name) {
  for (const Key& key : keys) Insert(key);
  // Each candidate is judged against the keys left at its turn.
  for (std::size_t i = keepSecond ? 2 : 1; i < keys_.size();) {
    const Key candidate = keys_[i];
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    Quaternion value;
    EvaluateQuaternion(&value, candidate.time);
    if (Within(value, candidate.value, tolerance)) continue;
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(i), candidate);
    ++i;
  }
  if (keys_.size() == 2 && Within(keys_[1].value, keys_[0].value, tolerance)) keys_.pop_back();
}

void QuaternionCurve::EvaluateQuaternion(Quaternion* out, float frame) const {
  if (keys_.empty() || out == nullptr) return;
  if (frame <= keys_.front().time) {
    *out = keys_.front().value;
    return;
  }
  if (frame >= keys_.back().time) {
    *out = keys_.back().value;
    return;
  }
  std::size_t i = 0;
  while (i + 2 < keys_.size() && !(frame < keys_[i + 1].time)) ++i;
  const float f = (frame - keys_[i].time) / (keys_[i + 1].time - keys_[i].time);
  *out = Slerp(keys_[i].value, keys_[i + 1].value, f);
}

QuantizedQuaternionCurve::QuantizedQuaternionCurve(const char* name, const QuaternionCurve& source)
    : QuaternionValuedCurve(name) {
  const std::vector<QuaternionCurve::Key>& keys = source.GetKeys();
  if (keys.empty()) return;
  const int lastFrame = std::max(0, static_cast<int>(ToFrame16(keys.back().time)));
  blocks_.resize(static_cast<std::size_t>(lastFrame / kQuantizedBlockFrames + 1));
  for (const QuaternionCurve::Key& key : keys) {
    const int frame = std::max(0, static_cast<int>(ToFrame16(key.time)));
    Quaternion q = Normalize(key.value);
    if (q.w < 0.0f) ScaleQuaternion(&q, -1.0f);
    PackedKey packed{};
    EncodeQuantizedKey(q, frame % kQuantizedBlockFrames, false, packed.data());
    blocks_[static_cast<std::size_t>(frame / kQuantizedBlockFrames)].push_back(packed);
  }
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (!blocks_[b].empty()) continue;
    Quaternion q;
    source.EvaluateQuaternion(&q, static_cast<float>(b * kQuantizedBlockFrames));
    PackedKey packed{};
    EncodeQuantizedKey(q, 0, false, packed.data());
    blocks_[b].push_back(packed);
  }
}

void QuantizedQuaternionCurve::EvaluateQuaternion(Quaternion* out, float frame) const {
  if (blocks_.empty() || out == nullptr) return;
  const auto frameOf = [](std::size_t block, const PackedKey& key) {
    return static_cast<float>(block * kQuantizedBlockFrames +
                              static_cast<std::size_t>(QuantizedKeyFrame(key.data())));
  };
  const PackedKey& first = blocks_.front().front();
  if (frame <= frameOf(0, first)) {
    *out = DecodeQuantizedKey(first.data(), false);
    return;
  }
  const std::size_t lastBlock = blocks_.size() - 1;
  const PackedKey& last = blocks_.back().back();
  if (frame >= frameOf(lastBlock, last)) {
    *out = DecodeQuantizedKey(last.data(), false);
    return;
  }
  const PackedKey* previous = &first;
  float previousFrame = frameOf(0, first);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    for (const PackedKey& key : blocks_[b]) {
      const float keyFrame = frameOf(b, key);
      if (keyFrame > frame) {
        const float f = (frame - previousFrame) / (keyFrame - previousFrame);
        *out = Slerp(DecodeQuantizedKey(previous->data(), false), DecodeQuantizedKey(key.data(), false), f);
        return;
      }
      previous = &key;
      previousFrame = keyFrame;
    }
  }
  *out = DecodeQuantizedKey(last.data(), false);
}

Float3Curve::Float3Curve(const char* name, const ICurve& x, const ICurve& y, const ICurve& z,
                         float firstFrame, float lastFrame)
    : name_(name) {
  ForKeyedFrames({&x, &y, &z}, firstFrame, lastFrame, [&](int i) {
    const auto f = static_cast<float>(i);
    frames_.push_back(ToFrame16(f));
    x_.push_back(x.Evaluate(f));
    y_.push_back(y.Evaluate(f));
    z_.push_back(z.Evaluate(f));
  });
}

void Float3Curve::EvaluateFloat3(float* x, float* y, float* z, float frame) const {
  const int n = static_cast<int>(frames_.size());
  const auto put = [&](float a, float b, float c) {
    if (x) *x = a;
    if (y) *y = b;
    if (z) *z = c;
  };
  if (n == 0) return put(0.0f, 0.0f, 0.0f);
  if (frame <= frames_[0]) return put(x_[0], y_[0], z_[0]);
  if (frame >= frames_[n - 1]) return put(x_[n - 1], y_[n - 1], z_[n - 1]);
  const int a = FindPair(n, frame, [&](int i) { return static_cast<double>(frames_[i]); });
  if (a < 0) return put(x_[0], y_[0], z_[0]);
  const float s = (frame - frames_[a]) / static_cast<float>(frames_[a + 1] - frames_[a]);
  put(x_[a] + (x_[a + 1] - x_[a]) * s, y_[a] + (y_[a + 1] - y_[a]) * s, z_[a] + (z_[a + 1] - z_[a]) * s);
}

CompressedCurve::CompressedCurve(const char* name, const ICurve& source, float threshold)
    : ScalarCurve(name) {
  std::vector<std::int16_t> frames;
  std::vector<float> values;
  if (!WholeFrameKeys(source, &frames, &values) || frames.empty()) return;
  float low = kRangeStart, high = -kRangeStart;
  for (float v : values) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  center_ = (high + low) * 0.5f;
  halfRange_ = (high - low) * 0.5f;
  if (high == low) return;
  wide_ = high - low > threshold;
  const int lastFrame = std::max(0, static_cast<int>(frames.back()));
  segments_.resize(static_cast<std::size_t>(lastFrame / kCompressedSegmentFrames + 1));
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const int frame = std::max(0, static_cast<int>(frames[k]));
    Segment& segment = segments_[static_cast<std::size_t>(frame / kCompressedSegmentFrames)];
    segment.offsets.push_back(static_cast<std::uint8_t>(frame % kCompressedSegmentFrames));
    segment.values.push_back(Encode(values[k]));
  }
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    if (!segments_[s].offsets.empty()) continue;
    segments_[s].offsets.push_back(0);
    segments_[s].values.push_back(Encode(source.Evaluate(static_cast<float>(s * kCompressedSegmentFrames))));
  }
}

std::uint16_t CompressedCurve::Encode(float value) const {
  const float t = std::clamp((value - center_) / halfRange_, -1.0f, 1.0f);
  const float magnitude = std::fabs(t) * (wide_ ? kWideScale : kNarrowScale);
  auto stored = static_cast<std::uint16_t>(magnitude);
  if (t < 0.0f) stored |= wide_ ? kWideSign : kNarrowSign;
  return stored;
}

CompressedQuatCurve::CompressedQuatCurve(const char* name, const ICurve& x, const ICurve& y, const ICurve& z,
                                         const ICurve& w, float threshold)
    : QuaternionValuedCurve(name) {
  const ICurve* sources[4] = {&x, &y, &z, &w};
  for (int i = 0; i < 4; ++i)
    parts_[static_cast<std::size_t>(i)] = new CompressedCurve(name, *sources[i], threshold);
}

CompressedQuatCurve::~CompressedQuatCurve() {
  for (CompressedCurve* part : parts_) delete part;
}

void CompressedQuatCurve::EvaluateQuaternion(Quaternion* out, float frame) const {
  if (out == nullptr) return;
  Quaternion q{0.0f, 0.0f, 0.0f, 0.0f};
  float* components[4] = {&q.x, &q.y, &q.z, &q.w};
  for (int i = 0; i < 4; ++i) {
    if (parts_[static_cast<std::size_t>(i)] != nullptr)
      *components[i] = parts_[static_cast<std::size_t>(i)]->Evaluate(frame);
  }
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // No rotation to normalise: the parts answer no value, so neither does the curve.
  *out = length > 0.0f ? Normalize(q) : Quaternion{};
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
