#include "src/Sd/Layout/Objects/ShapeSounds.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr RangeLayout kLineLayout{64, 100, 104};
constexpr RangeLayout kPolyLineLayout{288, 328, 332};
constexpr RangeLayout kSurfaceLayout{96, 132, 136};
constexpr std::size_t kShapeSlot = 16;
constexpr float kSurfaceRadius = 20.0f;
constexpr std::uint8_t kSurfaceFrontPair = 0x02;

std::size_t SlotAt(std::size_t first, std::int32_t index) {
  return first + kShapeSlot * static_cast<std::size_t>(index);
}

void WriteShapePositions(const LayoutObject& object, std::string& out, std::size_t first,
                         std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const Vec4 p = object.P(SlotAt(first, i));
    AppendFormat(out, "Position[%d] = %f %f %f\n", i, p.x, p.y, p.z);
  }
}

// Whether a candidate beats the best so far: louder, or as loud and nearer.
bool Beats(float gain, const Vec4& point, float bestGain, const Vec4& bestPoint) {
  return gain > bestGain || (gain == bestGain && Length3(point) < Length3(bestPoint));
}
}  // namespace

// LineSound.

LineSound::LineSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kLineLayout) {}

LineSound::LineSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kLine), kSize, page, id, kLineLayout) {}

bool LineSound::ComputeEmission(float& gain) {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return false;
  Vec4 p0 = P(kPoints);
  Vec4 p1 = P(kPoints + kShapeSlot);
  if (!Is3D()) {
    float height = 0.0f;
    float reference = p0.y;
    if (!GetListenerHeight(height) || !ClampToHeightBand(height, reference, Above(), Below())) return false;
    p0.y = p1.y = reference;
  }
  listenerPoints_[0] = Transform(matrix, p0);
  listenerPoints_[1] = Transform(matrix, p1);
  emission_ = pan_ = NearestToOrigin(listenerPoints_[0], listenerPoints_[1]);
  if (!RangeGain(Length3(emission_), Inner(), Outer(), RangeVolume(), gain)) {
    gain_ = 0.0f;
    return false;
  }
  filter_ = 1.0f;
  emissionWorld_ = Manager()->ListenerToWorld(emission_);
  ComputePositionalGains(emissionWorld_, &gain, &filter_, Outer(), Inner(), RangeVolume(), FilterRange());
  gain *= Volume();
  if ((Flags2() & RecordHeader::kPanFromFirstPoint) != 0) pan_ = listenerPoints_[0];
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

void LineSound::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, 2, offset);
}

void LineSound::WriteText(std::string& out) const {
  WriteShapePositions(*this, out, kPoints, 2);
  WriteRangeText(out);
  out += kEndOfObject;
}

bool LineSound::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, 2);
  bool handled = false;
  const bool read = ReadRangeKey(key, values, handled);
  if (handled) return read;
  return SoundObject::ReadKey(key, values);
}

// PolyLineSound.

PolyLineSound::PolyLineSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kPolyLineLayout) {
  if (U8(kVertexCount) > kMaxCandidates) SetU8(kVertexCount, kMaxPolyVertices);
}

PolyLineSound::PolyLineSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kPolyLine), kSize, page, id, kPolyLineLayout) {}

std::int32_t PolyLineSound::GetVertexCount() const {
  return std::min<std::int32_t>(U8(kVertexCount), kMaxPolyVertices);
}

bool PolyLineSound::ComputeEmission(float& gain) {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return false;
  const std::int32_t count = GetVertexCount();
  float reference = P(kPoints).y;
  if (!Is3D()) {
    float height = 0.0f;
    if (!GetListenerHeight(height) || !ClampToHeightBand(height, reference, Above(), Below())) return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    Vec4 p = P(SlotAt(kPoints, i));
    if (!Is3D()) p.y = reference;
    listenerPoints_[i] = Transform(matrix, p);
  }
  candidateCount_ = 0;
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const Vec4 p = NearestToOrigin(listenerPoints_[i], listenerPoints_[i + 1]);
    float g = 0.0f;
    if (!RangeGain(Length3(p), Inner(), Outer(), RangeVolume(), g)) continue;
    candidates_[candidateCount_++] = {p, g, i};
  }
  gain_ = 0.0f;
  if (candidateCount_ == 0) return false;
  previous_ = chosen_;
  float bestGain = 0.0f;
  Vec4 best = emission_;
  for (std::int32_t i = 0; i < candidateCount_; ++i) {
    if (!Beats(candidates_[i].gain, candidates_[i].point, bestGain, best)) continue;
    bestGain = candidates_[i].gain;
    best = candidates_[i].point;
    chosen_ = candidates_[i].segment;
  }
  emission_ = pan_ = best;
  gain = bestGain;
  filter_ = 1.0f;
  emissionWorld_ = Manager()->ListenerToWorld(emission_);
  ComputePositionalGains(emissionWorld_, &gain, &filter_, Outer(), Inner(), RangeVolume(), FilterRange());
  gain *= Volume();
  if ((Flags2() & RecordHeader::kPanFromFirstPoint) != 0) pan_ = listenerPoints_[0];
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

void PolyLineSound::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, GetVertexCount(), offset);
}

void PolyLineSound::WriteText(std::string& out) const {
  WriteShapePositions(*this, out, kPoints, GetVertexCount());
  WriteRangeText(out);
  AppendFormat(out, "VertexCount = %d\n", U8(kVertexCount));
  out += kEndOfObject;
}

bool PolyLineSound::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, kMaxPolyVertices);
  if (key == "VertexCount") {
    std::int32_t count = 0;
    if (!values.NextInt(count) || count < 0 || count > kMaxPolyVertices) return false;
    SetU8(kVertexCount, static_cast<std::uint8_t>(count));
    return true;
  }
  bool handled = false;
  const bool read = ReadRangeKey(key, values, handled);
  if (handled) return read;
  return SoundObject::ReadKey(key, values);
}

// SurfaceSound.

SurfaceSound::SurfaceSound(void* record, SoundPage* page, std::int32_t id, bool copy)
    : LayoutSound(record, kSize, page, id, copy, kSurfaceLayout) {
  if (copy && U8(RecordHeader::kVersion) == 0) SetF(kSpeed, 0.0f);
  angle_ = FixedAngle();
}

SurfaceSound::SurfaceSound(SoundPage* page, std::int32_t id)
    : LayoutSound(MakeDefaultRecord(ObjectKind::kSurface), kSize, page, id, kSurfaceLayout) {
  angle_ = FixedAngle();
}

bool SurfaceSound::Update(std::int32_t elapsedMs) {
  if (!IsGivenUp()) Rotate(elapsedMs, F(kSpeed));
  return LayoutSound::Update(elapsedMs);
}

bool SurfaceSound::ComputeEmission(float& gain) {
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return false;
  float height = 0.0f;
  if (!GetListenerHeight(height)) return false;
  float factor = 1.0f;
  float reference = P(kPoints).y;
  const bool inBand =
      Is3D() ? GetHeightBandGain(height, reference, Above(), Below(), Inner(), Outer(), RangeVolume(), factor)
             : ClampToHeightBand(height, reference, Above(), Below());
  if (!inBand) return false;
  Vec4* c = listenerPoints_;
  for (std::int32_t k = 0; k < 4; ++k) {
    Vec4 p = P(SlotAt(kPoints, k));
    p.y = reference;
    c[k] = Transform(matrix, p);
  }
  const Vec4 m = Cross3(c[0], c[1]);
  if (Dot3(m, Cross3(c[1], c[2])) >= 0.0f && Dot3(m, Cross3(c[2], c[3])) >= 0.0f &&
      Dot3(m, Cross3(c[3], c[0])) >= 0.0f) {
    gain = Volume() * factor;
    if (gain == 0.0f) return false;
    gain_ = gain;
    emission_ = pan_ = Point(0.0f, 0.0f, 0.0f);
    closeness_ = 1.0f;
    return true;
  }
  float bestGain = 0.0f;
  Vec4 best = emission_;
  bool any = false;
  for (std::int32_t k = 0; k < 4; ++k) {
    // A zero-length edge's nearest point is its start.
    const Vec4 p = NearestToOrigin(c[k], c[(k + 1) % 4]);
    float g = 0.0f;
    if (!RangeGain(Length3(p), Inner(), Outer(), RangeVolume(), g)) continue;
    any = true;
    if (!Beats(g, p, bestGain, best)) continue;
    bestGain = g;
    best = p;
  }
  if (!any) {
    gain_ = 0.0f;
    return false;
  }
  emission_ = pan_ = best;
  gain = bestGain;
  filter_ = 1.0f;
  const std::uint8_t mode = GetSubMode();
  if (mode == 0) {
    emissionWorld_ = Manager()->ListenerToWorld(pan_);
    ComputePositionalGains(emissionWorld_, &gain, &filter_, Outer(), Inner(), RangeVolume(), FilterRange());
    if ((Flags2() & RecordHeader::kPanFromFirstPoint) != 0) pan_ = c[0];
  } else if (mode == 1 || mode == 2) {
    AttenuateForRooms(&gain, &filter_);
  }
  gain *= Volume() * factor;
  ApplyRear(gain);
  gain_ = gain;
  return gain != 0.0f;
}

PanResult SurfaceSound::ComputePan() {
  PanResult result;
  const std::uint8_t mode = GetSubMode();
  if (mode == 1) {
    pan_ = Point(0.0f, 0.0f, 0.0f);
    return result;
  }
  if (mode == 2) {
    Math::Matrix matrix;
    if (!HasListenerMatrix(matrix)) return result;
    emission_ = pan_ =
        Transform(matrix, Point(kSurfaceRadius * std::cos(angle_), 0.0f, kSurfaceRadius * std::sin(angle_)));
    closeness_ = 0.0f;
  }
  if (nonPositional_) {
    result.flags = kSurfaceFrontPair;
    gain_ = 1.0f;
    return result;
  }
  float angle = 0.0f;
  if ((Flags1() & RecordHeader::kFixedDirection) != 0) {
    closeness_ = 0.0f;
    angle = FixedPanAngle();
  } else if (mode <= 2) {
    angle = std::atan2(pan_.z, pan_.x);
    result.closeness = mode == 2 ? 0.0f : closeness_;
  }
  FinishPan(result, angle, 0.0f);
  return result;
}

void SurfaceSound::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, 4, offset);
}

void SurfaceSound::WriteText(std::string& out) const {
  WriteShapePositions(*this, out, kPoints, 4);
  WriteRangeText(out);
  out += kEndOfObject;
}

bool SurfaceSound::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, 4);
  if (key == "SubSoundType") {
    std::int32_t mode = 0;
    if (!values.NextInt(mode)) return false;
    SetU8(kSubMode, static_cast<std::uint8_t>(mode));
    return true;
  }
  bool handled = false;
  const bool read = ReadRangeKey(key, values, handled);
  if (handled) return read;
  return SoundObject::ReadKey(key, values);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
