#include "src/Dw/Animation/FixedCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "src/Dw/Animation/ByteReader.h"
#include "src/Dw/Animation/CurveSearch.h"
#include "src/Dw/Animation/EditableCurve.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {

// Brings a cyclic curve's frame back into its period. A period that is not
// positive has nothing to repeat: the frame is used as it is.
float Cycle(float frame, float period) {
  if (period > 0.0f && frame >= period) return std::fmod(frame, period);
  return frame;
}

double Slope16(std::int16_t s) {
  return static_cast<double>(s) / 32767.0 * kSlopeUnit;
}

template <class T>
T Field(const std::uint8_t* p) {
  return LoadUnaligned<T>(p);
}

std::uint16_t CountAt(const std::uint8_t* cursor) {
  return Field<std::uint16_t>(cursor + 1);
}

}  // namespace

std::size_t MeasureCurveRecord(std::uint8_t code, const std::uint8_t* cursor, const std::uint8_t* end) {
  const auto avail = static_cast<std::size_t>(end - cursor);
  const auto fits = [&](std::size_t n) { return n <= avail ? n : 0; };
  const auto countedRecord = [&](std::size_t perKey) -> std::size_t {
    if (avail < 3) return 0;
    return fits(3 + perKey * CountAt(cursor));
  };
  switch (code) {
    case kCurveConstant:
      return fits(7);
    case kCurveUnnamed: {
      ByteReader r(cursor, end);
      std::uint32_t c = 0;
      if (!r.Skip(3) || !r.Read(&c) || !r.Has(std::size_t{c} * 4) || !r.Skip(std::size_t{c} * 4)) return 0;
      if (!r.Read(&c) || !r.Has(std::size_t{c} * 4) || !r.Skip(std::size_t{c} * 4) || !r.Read(&c)) return 0;
      for (std::uint32_t b = 0; b < c; ++b) {
        std::uint32_t length = 0;
        if (!r.Read(&length) || !r.Skip(length)) return 0;
      }
      return static_cast<std::size_t>(r.Position() - cursor);
    }
    case kCurveFixed:
      return countedRecord(16);
    case kCurveFixed16:
    case kCurveLinear16:
    case kCurveStep:
      return countedRecord(8);
    case kCurveFixedQuaternion:
      return countedRecord(20);
    case kCurveQuantizedQuaternion:
    case kCurveQuantizedQuaternionAlt: {
      const std::size_t n = QuantizedChannel::Measure(cursor - 1, end);
      return n == 0 ? 0 : n - 1;
    }
    case kCurveFloat3: {
      if (avail < 3) return 0;
      const std::size_t n = CountAt(cursor);
      return fits(3 + 2 * n + (n % 2) * 2 + 12 * n);
    }
    case kCurveCompressed: {
      if (avail < 1) return 0;
      const std::size_t n = CompressedChannel::Measure(cursor + 1, end);
      return n == 0 ? 0 : 1 + n;
    }
    case kCurveCompressedQuat: {
      std::size_t length = 1;
      for (int c = 0; c < 4; ++c) {
        if (c > 0) length += 2;
        if (length > avail) return 0;
        const std::size_t n = CompressedChannel::Measure(cursor + length, end);
        if (n == 0) return 0;
        length += n;
      }
      return length;
    }
    default:
      return 0;
  }
}

ICurve* CreateCurve(std::uint8_t code, const char* name, const std::uint8_t* cursor) {
  switch (code) {
    case kCurveConstant:
      return new ConstantCurve(name, Field<float>(cursor + 3));
    case kCurveFixed: {
      std::vector<HermiteKey> keys(CountAt(cursor));
      if (!keys.empty()) std::memcpy(keys.data(), cursor + 3, keys.size() * sizeof(HermiteKey));
      return new FixedCurve(name, std::move(keys));
    }
    case kCurveFixed16:
    case kCurveLinear16: {
      const std::size_t n = CountAt(cursor);
      std::vector<float> values(n);
      std::vector<std::int16_t> frames(n), slopes(n);
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* key = cursor + 3 + 8 * i;
        values[i] = Field<float>(key);
        frames[i] = Field<std::int16_t>(key + 4);
        slopes[i] = Field<std::int16_t>(key + 6);
      }
      if (code == kCurveLinear16) return new LinearCurve16(name, std::move(values), std::move(frames));
      return new FixedCurve16(name, std::move(values), std::move(frames), std::move(slopes), cursor[0] != 0);
    }
    case kCurveStep: {
      std::vector<StepCurve::Key> keys(CountAt(cursor));
      for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i].time = Field<float>(cursor + 3 + 8 * i);
        keys[i].value = Field<float>(cursor + 7 + 8 * i);
      }
      return new StepCurve(name, std::move(keys), cursor[0] != 0);
    }
    case kCurveFixedQuaternion:
      return new FixedQuaternionCurve(name, cursor);
    case kCurveQuantizedQuaternion:
    case kCurveQuantizedQuaternionAlt: {
      const std::uint8_t* c = cursor;
      return new FixedQuantizedQuaternionCurve(name, &c);
    }
    case kCurveCompressed:
      return new FixedCompressedCurve(name, cursor + 1);
    case kCurveCompressedQuat:
      return new FixedCompressedQuatCurve(name, cursor);
    default:
      return nullptr;
  }
}

void ConstantCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  value_ = Field<float>(*cursor + 3);
  *cursor += 7;
}

float FixedCurve::Evaluate(float frame) const {
  const int n = static_cast<int>(keys_.size());
  if (n == 0) return 0.0f;
  if (frame <= keys_[0].time) return keys_[0].value;
  if (frame >= keys_[n - 1].time) return keys_[n - 1].value;
  const int a = FindPair(n, frame, [&](int i) { return static_cast<double>(keys_[i].time); });
  if (a < 0) return keys_[0].value;
  const HermiteKey& ka = keys_[a];
  const HermiteKey& kb = keys_[a + 1];
  const double d = static_cast<double>(frame) - ka.time;
  const double s = d / (static_cast<double>(kb.time) - ka.time);
  return static_cast<float>(Hermite(ka.value, kb.value, ka.outSlope, kb.inSlope, d, s));
}

void FixedCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  *cursor += 3 + 16 * std::size_t{CountAt(*cursor)};
}

float FixedCurve16::Evaluate(float frame) const {
  const int n = static_cast<int>(values_.size());
  if (n == 0) return 0.0f;
  if (cyclic_) frame = Cycle(frame, frames_[n - 1]);
  if (frame <= frames_[0]) return values_[0];
  if (frame >= frames_[n - 1]) return values_[n - 1];
  const int a = FindPair(n, frame, [&](int i) { return static_cast<double>(frames_[i]); });
  if (a < 0) return values_[0];
  const double d = static_cast<double>(frame) - frames_[a];
  const double s = d / (static_cast<double>(frames_[a + 1]) - frames_[a]);
  return static_cast<float>(
      Hermite(values_[a], values_[a + 1], Slope16(slopes_[a]), Slope16(slopes_[a + 1]), d, s));
}

void FixedCurve16::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  *cursor += 3 + 8 * std::size_t{CountAt(*cursor)};
}

void FixedCurve16::SetSlopes() {
  const std::size_t n = values_.size();
  if (n < 2) return;
  const auto chord = [&](std::size_t a, std::size_t b, double* dt, double* dv) {
    *dt = static_cast<double>(frames_[b]) - frames_[a];
    *dv = static_cast<double>(values_[b]) - values_[a];
    const double length = std::sqrt(*dt * *dt + *dv * *dv);
    if (length > 0.0) {
      *dt /= length;
      *dv /= length;
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    double dt = 0, dv = 0;
    if (i == 0) {
      chord(0, 1, &dt, &dv);
    } else if (i == n - 1) {
      chord(n - 2, n - 1, &dt, &dv);
    } else {
      double t1 = 0, v1 = 0, t2 = 0, v2 = 0;
      chord(i, i + 1, &t1, &v1);
      chord(i - 1, i, &t2, &v2);
      dt = (t1 + t2) * 0.5;
      dv = (v1 + v2) * 0.5;
    }
    const double slope = dt != 0.0 ? dv / dt : 0.0;
    slopes_[i] = static_cast<std::int16_t>(
        std::trunc(std::fmax(-32768.0, std::fmin(32767.0, slope / kSlopeUnit * 32767.0))));
  }
}

float LinearCurve16::Evaluate(float frame) const {
  const int n = static_cast<int>(values_.size());
  if (n == 0) return 0.0f;
  if (frame <= frames_[0]) return values_[0];
  if (frame >= frames_[n - 1]) return values_[n - 1];
  int a = 0;
  if (ascending_ && !std::isnan(frame)) {
    // The one pair around the frame by branch-free halving over keys 0 to
    // n - 2: the last whose frame is at or before it (key 0's is).
    for (int length = n - 1; length > 1;) {
      const int half = length / 2;
      a = frames_[static_cast<std::size_t>(a + half)] <= frame ? a + half : a;
      length -= half;
    }
  } else {
    a = FindPair(n, frame, [&](int i) { return static_cast<double>(frames_[i]); });
    if (a < 0) return values_[0];
  }
  const double s =
      (static_cast<double>(frame) - frames_[a]) / (static_cast<double>(frames_[a + 1]) - frames_[a]);
  return static_cast<float>(values_[a] + (static_cast<double>(values_[a + 1]) - values_[a]) * s);
}

bool LinearCurve16::Ascending() const {
  if (frames_.size() != values_.size()) return false;
  for (std::size_t i = 1; i < frames_.size(); ++i)
    if (!(frames_[i - 1] < frames_[i])) return false;
  return true;
}

void LinearCurve16::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  *cursor += 3 + 8 * std::size_t{CountAt(*cursor)};
}

float StepCurve::Evaluate(float frame) const {
  const int n = static_cast<int>(keys_.size());
  if (n == 0) return 0.0f;
  if (cyclic_) frame = Cycle(frame, keys_[n - 1].time);
  if (frame <= keys_[0].time) return keys_[0].value;
  if (frame >= keys_[n - 1].time) return keys_[n - 1].value;
  const int a = FindPair(n, frame, [&](int i) { return static_cast<double>(keys_[i].time); });
  return a < 0 ? keys_[0].value : keys_[a].value;
}

void StepCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  *cursor += 3 + 8 * std::size_t{CountAt(*cursor)};
}

void FixedQuaternionCurve::Point(const std::uint8_t* cursor) {
  record_ = cursor;
  count_ = CountAt(cursor);
}

void FixedQuaternionCurve::EvaluateQuaternion(Quaternion* out, float frame) const {
  const int n = count_;
  if (n == 0) {
    IdentityQuaternion(out);
    return;
  }
  const std::uint8_t* times = record_ + 3;
  const auto t = [&](int i) { return static_cast<double>(Field<float>(times + 4 * i)); };
  const auto key = [&](int i) {
    const std::uint8_t* base = times + 4 * std::size_t(n);
    return Quaternion{Field<float>(base + 4 * i), Field<float>(base + 4 * (n + i)),
                      Field<float>(base + 4 * (2 * n + i)), Field<float>(base + 4 * (3 * n + i))};
  };
  if (frame < t(0)) {
    *out = key(0);
    return;
  }
  if (frame >= t(n - 1)) {
    *out = key(n - 1);
    return;
  }
  const int a = FindPair(n, frame, t);
  if (a < 0) {
    *out = key(0);
    return;
  }
  const float s = static_cast<float>((frame - t(a)) / (t(a + 1) - t(a)));
  *out = Slerp(key(a), key(a + 1), s);
}

void FixedQuaternionCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  Point(*cursor);
  *cursor += 3 + 20 * std::size_t{count_};
}

void FixedQuantizedQuaternionCurveBase::EvaluateQuaternion(Quaternion* out, float frame) const {
  *out = channel_.Evaluate(frame);
}

void FixedQuantizedQuaternionCurveBase::EvaluateQuaternionCached(Quaternion* out, float frame,
                                                                 QuantizedKeyPairCache* cache) const {
  *out = channel_.Evaluate(frame, cache);
}

void FixedQuantizedQuaternionCurveBase::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  const std::uint8_t* code = *cursor - 1;
  channel_ = QuantizedChannel::FromRecord(code);
  const std::size_t keysEnd =
      static_cast<std::size_t>(channel_.keys - code) + 6 * std::size_t{channel_.KeyCount()};
  *cursor = code + ((keysEnd + 3) & ~std::size_t{3});
}

void FixedCompressedCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  channel_ = CompressedChannel::FromBlock(*cursor + 1);
  *cursor += 1 + channel_.BlockLength();
}

void FixedCompressedQuatCurve::Point(const std::uint8_t** cursor) {
  const std::uint8_t* p = *cursor + 1;
  for (int c = 0; c < 4; ++c) {
    if (c > 0) p += 2;
    channels_[c] = CompressedChannel::FromBlock(p);
    p += channels_[c].BlockLength();
  }
  *cursor = p;
}

void FixedCompressedQuatCurve::EvaluateQuaternion(Quaternion* out, float frame) const {
  *out = Quaternion{channels_[0].Evaluate(frame, false), channels_[1].Evaluate(frame, false),
                    channels_[2].Evaluate(frame, false), channels_[3].Evaluate(frame, false)};
}

void FixedCompressedQuatCurve::Rebind(const char* name, const std::uint8_t** cursor) {
  name_ = name;
  Point(cursor);
}

FixedFloat3Curve::FixedFloat3Curve(const char* name, const std::uint8_t* cursor)
    : name_(name), record_(cursor), count_(CountAt(cursor)) {}

void FixedFloat3Curve::EvaluateFloat3(float* x, float* y, float* z, float frame) const {
  const int n = count_;
  if (n == 0) {
    *x = *y = *z = 0.0f;
    return;
  }
  const std::uint8_t* frames = record_ + 3;
  const std::uint8_t* values = frames + 2 * n + (n % 2) * 2;
  const auto t = [&](int i) { return static_cast<double>(Field<std::int16_t>(frames + 2 * i)); };
  const auto v = [&](int c, int i) { return Field<float>(values + 4 * (c * n + i)); };
  int a = 0;
  double s = 0.0;
  if (frame <= t(0)) {
    a = 0;
  } else if (frame >= t(n - 1)) {
    a = n - 1;
  } else {
    a = FindPair(n, frame, t);
    if (a < 0)
      a = 0;
    else
      s = (frame - t(a)) / (t(a + 1) - t(a));
  }
  const int b = a + 1 < n ? a + 1 : a;
  *x = static_cast<float>(v(0, a) + (v(0, b) - v(0, a)) * s);
  *y = static_cast<float>(v(1, a) + (v(1, b) - v(1, a)) * s);
  *z = static_cast<float>(v(2, a) + (v(2, b) - v(2, a)) * s);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {

// Frames from start, one a frame, as whole-frame counts: the integer parts of
// the ends bound the sampling.
int FrameSpan(float start, float end) {
  return static_cast<int>(std::floor(end)) - static_cast<int>(std::floor(start));
}

// Drops the inner samples the curve reproduces within the tolerance: each is
// removed and put back when the curve without it misses it.
template <class Error>
void DropReproducedSamples(EditableCurve& curve, const std::vector<HermiteKey>& samples, Error error) {
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    curve.RemoveKey(samples[i]);
    if (error(samples[i])) curve.InsertKey(samples[i]);
  }
  if (curve.GetKeyCount() == 0 && !samples.empty()) curve.InsertKey(samples[0]);
}

}  // namespace

FixedCurve::FixedCurve(const char* name, const ICurve& source, float start, float end, float tolerance)
    : ScalarCurve(name) {
  const int count = std::max(0, FrameSpan(start, end));
  std::vector<HermiteKey> samples(static_cast<std::size_t>(count));
  EditableCurve curve(samples.size());
  for (int i = 0; i < count; ++i) {
    const float t = start + static_cast<float>(i);
    samples[static_cast<std::size_t>(i)] = HermiteKey{t, source.Evaluate(t), 0.0f, 0.0f};
    curve.InsertKey(samples[static_cast<std::size_t>(i)]);
  }
  curve.SetSmoothSlopes();
  // The slopes stay those of the full sampling.
  std::copy(curve.GetKeys().begin(), curve.GetKeys().end(), samples.begin());
  DropReproducedSamples(curve, samples, [&](const HermiteKey& sample) {
    return std::fabs(curve.Evaluate(sample.time) - sample.value) > tolerance;
  });
  keys_ = curve.GetKeys();
}

void FixedCurve::SetSmoothSlopes() {
  Animation::SetSmoothSlopes(keys_);
}

bool FixedCurve::IsConstant(float epsilon) const {
  return keys_.empty() || IsConstant(epsilon, keys_.front().value);
}

bool FixedCurve::IsConstant(float epsilon, float reference) const {
  return std::all_of(keys_.begin(), keys_.end(),
                     [&](const HermiteKey& k) { return std::fabs(k.value - reference) <= epsilon; });
}

bool FixedCurve16::IsConstant(float epsilon) const {
  return IsConstantValues(values_, epsilon);
}

bool FixedCurve16::IsConstant(float epsilon, float reference) const {
  return IsConstantValues(values_, epsilon, reference);
}

void FixedCurve16::RecentreAngles() {
  Animation::RecentreAngles(values_);
}

LinearCurve16::LinearCurve16(const char* name, const ICurve& source, float start, float end, float tolerance)
    : ScalarCurve(name) {
  const int count = std::max(0, FrameSpan(start, end) + 1);
  std::vector<HermiteKey> samples(static_cast<std::size_t>(count));
  EditableCurve curve(samples.size());
  for (int i = 0; i < count; ++i) {
    const auto relative = static_cast<float>(i);
    samples[static_cast<std::size_t>(i)] =
        HermiteKey{relative, source.Evaluate(start + relative), 0.0f, 0.0f};
    curve.InsertKey(samples[static_cast<std::size_t>(i)]);
  }
  DropReproducedSamples(curve, samples, [&](const HermiteKey& sample) {
    return std::fabs(sample.value - curve.EvaluateLinear(sample.time)) > tolerance;
  });
  if (curve.GetKeyCount() == 2 && std::fabs(curve.GetKey(0)->value - curve.GetKey(1)->value) <= tolerance) {
    curve.RemoveKey(*curve.GetKey(1));
  }
  for (const HermiteKey& key : curve.GetKeys()) {
    values_.push_back(key.value);
    frames_.push_back(ToFrame16(key.time));
  }
  ascending_ = Ascending();
}

bool LinearCurve16::IsConstant(float epsilon) const {
  return IsConstantValues(values_, epsilon);
}

bool LinearCurve16::IsConstant(float epsilon, float reference) const {
  return IsConstantValues(values_, epsilon, reference);
}

void LinearCurve16::RecentreAngles() {
  Animation::RecentreAngles(values_);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
