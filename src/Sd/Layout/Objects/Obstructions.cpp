#include "src/Sd/Layout/Objects/Obstructions.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr std::size_t kSlot = 16;
constexpr std::uint8_t kLowBits = 0x0F;

Vec4 Flat(const Vec4& v) {
  return {v.x, 0.0f, v.z, v.w};
}

void Widen(Vec4& min, Vec4& max, const Vec4& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z), 1.0f};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z), 1.0f};
}

// Whether a point relative to the corners (r_k = corner k - point, or
// point - corner k) lies inside the convex outline, edges included.
bool InsideOutline(const Vec4* r) {
  const Vec4 m = Cross3(r[0], r[1]);
  return !(Dot3(m, Cross3(r[1], r[2])) < 0.0f || Dot3(m, Cross3(r[2], r[3])) < 0.0f ||
           Dot3(m, Cross3(r[3], r[0])) < 0.0f);
}

float FadedAttenuation(float strength, float factor, float fadeRange, float x, bool ignore) {
  const float v = strength * factor;
  if (fadeRange == 0.0f || ignore) return v;
  if (x == 0.0f) return 0.0f;
  return v * std::min(x / fadeRange, 1.0f);
}

bool ReadBlockade(LayoutObject& object, std::size_t offset, KeyValues& values) {
  std::int32_t value = 0;
  if (!values.NextInt(value)) return false;
  object.SetU8(offset, static_cast<std::uint8_t>((object.U8(offset) & ~kLowBits) | (value & kLowBits)));
  return true;
}

void WritePositions(const LayoutObject& object, std::string& out, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const Vec4 p = object.P(Obstruction::kPoints + kSlot * static_cast<std::size_t>(i));
    AppendFormat(out, "Position[%d] = %f %f %f\n", i, p.x, p.y, p.z);
  }
}
}  // namespace

// Obstruction.

bool Obstruction::OverlapsBox(const Vec4& min, const Vec4& max) const {
  return max_.x >= min.x && max.x >= min_.x && max_.y >= min.y && max.y >= min_.y && max_.z >= min.z &&
         max.z >= min_.z;
}

bool Obstruction::Update(std::int32_t elapsedMs) {
  const LayoutManager* manager = Manager();
  if (manager == nullptr || !manager->IsAnimationPaused()) strength_.Advance(elapsedMs);
  return true;
}

bool Obstruction::TransformedPoints(Vec4* out, std::int32_t count) const {
  const LayoutManager* manager = Manager();
  Math::Matrix matrix;
  if (manager == nullptr || !manager->GetListenerMatrix(matrix)) return false;
  const bool flat = (Flags1() & RecordHeader::k3D) == 0;
  for (std::int32_t i = 0; i < count; ++i) {
    out[i] = Transform(matrix, GetPoint(i));
    if (flat) out[i].y = 0.0f;
  }
  return true;
}

// PolyLineObstruction.

PolyLineObstruction::PolyLineObstruction(void* record, SoundPage* page, std::int32_t id, bool copy)
    : Obstruction(record, kSize, page, id, copy) {
  if (U8(kVertexCount) > kMaxPolyVertices) SetU8(kVertexCount, kMaxPolyVertices);
  UpdateBounds();
}

PolyLineObstruction::PolyLineObstruction(SoundPage* page, std::int32_t id)
    : Obstruction(MakeDefaultRecord(ObjectKind::kPolyLineObstruction), kSize, page, id) {}

std::int32_t PolyLineObstruction::GetPointCount() const {
  return std::min<std::int32_t>(U8(kVertexCount), kMaxPolyVertices);
}

void PolyLineObstruction::UpdateBounds() {
  Vec4 min = GetPoint(0);
  Vec4 max = min;
  for (std::int32_t i = 1; i < kMaxPolyVertices; ++i) Widen(min, max, GetPoint(i));
  const float width = F(kWidth);
  min_ = {min.x - width, min.y - width, min.z - width, 1.0f};
  max_ = {max.x + width, max.y + width, max.z + width, 1.0f};
}

bool PolyLineObstruction::IsInside(const Vec4& p) const {
  const float width = F(kWidth);
  const std::int32_t count = GetPointCount();
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    if (width > Length3(NearestToOrigin(GetPoint(i) - p, GetPoint(i + 1) - p))) return true;
  }
  return false;
}

float PolyLineObstruction::PerpendicularDistance(const Vec4& p) const {
  float best = 0.0f;
  bool found = false;
  const std::int32_t count = GetPointCount();
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const Vec4 a = GetPoint(i) - p;
    const Vec4 g = GetPoint(i + 1) - p - a;
    const float gg = Dot3(g, g);
    if (gg == 0.0f) continue;
    const float t = -Dot3(a, g) / gg;
    if (t < 0.0f || t > 1.0f) continue;
    const float d = Length3(a + g * t);
    if (!found || d < best) best = d;
    found = true;
  }
  return best;
}

float PolyLineObstruction::IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing,
                                            std::int32_t& flag) {
  const Vec4 end = start + path;
  startClass_ = IsInside(start) ? 1 : 0;
  endClass_ = IsInside(end) ? 1 : 0;
  flag = 0;
  if (startClass_ == endClass_) return -1.0f;
  const float width = F(kWidth);
  const std::int32_t count = GetPointCount();
  Vec4 x;
  float n = 0.0f;
  float bestError = 0.0f;
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const Vec4 nearest = NearestToOrigin(GetPoint(i) - start, GetPoint(i + 1) - start);
    const float length = Length3(nearest);
    const float error = std::fabs(width - length);
    if (i == 0 || error < bestError) {
      bestError = error;
      x = nearest;
      n = length;
    }
  }
  // The nearest tube point at the listener itself: no scale can be had; the
  // crossing is the listener's position and the value 0.
  float k = 0.0f;
  if (n != 0.0f) {
    k = width / n;
    x = x * k;
  }
  crossing = start + x;
  return k;
}

float PolyLineObstruction::GetAttenuation(float value, bool ignoreDistance) const {
  return FadedAttenuation(GetStrength(), F(kObstacleFac), F(kFadeRange), value, ignoreDistance);
}

void PolyLineObstruction::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, kMaxPolyVertices, offset);
}

void PolyLineObstruction::WriteText(std::string& out) const {
  WritePositions(*this, out, kMaxPolyVertices);
  AppendFormat(out, "Height[%d] = %f\n", 0, F(kHeight));
  AppendFormat(out, "Height[%d] = %f\n", 1, F(kHeight + 4));
  AppendFormat(out, "ObstacleFac = %f\n", F(kObstacleFac));
  AppendFormat(out, "HicutFac = %f\n", F(kHicutFac));
  AppendFormat(out, "BlockadeFlag = %d\n", U8(kBlockade) & kLowBits);
  AppendFormat(out, "FadeRange = %f\n", F(kFadeRange));
  AppendFormat(out, "VertexCount = %d\n", U8(kVertexCount));
  AppendFormat(out, "Width = %f\n", F(kWidth));
  out += kEndOfObject;
}

bool PolyLineObstruction::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, kMaxPolyVertices);
  if (key == "Height") return ReadHeight(values, kHeight);
  if (key == "ObstacleFac") return ReadFloat(values, kObstacleFac);
  if (key == "HicutFac") return ReadFloat(values, kHicutFac);
  if (key == "BlockadeFlag") return ReadBlockade(*this, kBlockade, values);
  if (key == "FadeRange") return ReadFloat(values, kFadeRange);
  if (key == "Width") return ReadFloat(values, kWidth);
  if (key == "VertexCount") {
    std::int32_t count = 0;
    if (!values.NextInt(count) || count < 0 || count > kMaxPolyVertices) return false;
    SetU8(kVertexCount, static_cast<std::uint8_t>(count));
    return true;
  }
  return SoundObject::ReadKey(key, values);
}

// BoxObstruction.

BoxObstruction::BoxObstruction(void* record, SoundPage* page, std::int32_t id, bool copy)
    : Obstruction(record, kSize, page, id, copy) {
  UpdateBounds();
}

BoxObstruction::BoxObstruction(SoundPage* page, std::int32_t id)
    : Obstruction(MakeDefaultRecord(ObjectKind::kBox), kSize, page, id) {}

void BoxObstruction::UpdateBounds() {
  Vec4 min = Corner(0);
  Vec4 max = min;
  for (std::int32_t k = 1; k < 4; ++k) Widen(min, max, Corner(k));
  const float floor = Corner(0).y;
  min_ = {min.x, floor - F(kHeight + 4), min.z, 1.0f};
  max_ = {max.x, floor + F(kHeight), max.z, 1.0f};
}

std::int32_t BoxObstruction::Classify(const Vec4& point) const {
  const float dy = point.y - Corner(0).y;
  if (dy > 0.0f && (Flags1() & RecordHeader::kTopInfinity) == 0 && dy > F(kHeight)) return -1;
  if (dy < 0.0f && (Flags1() & RecordHeader::kBottomInfinity) == 0 && -dy > F(kHeight + 4)) return -2;
  Vec4 r[4];
  for (std::int32_t k = 0; k < 4; ++k) r[k] = Flat(point - Corner(k));
  return InsideOutline(r) ? 1 : 0;
}

float BoxObstruction::SideCrossing(const Vec4& a, const Vec4& d, Vec4& crossing) {
  bool found = false;
  float best = 0.0f;
  for (std::int32_t k = 0; k < 4; ++k) {
    const Vec4 e = Corner(k + 1) - Corner(k);
    const float den = d.x * e.z - d.z * e.x;
    if (den == 0.0f) continue;
    const Vec4 w = Corner(k) - a;
    const float s = (e.z * w.x - e.x * w.z) / den;
    const float u = (w.x * d.z - w.z * d.x) / den;
    if (s < 0.0f || s > 1.0f || u < 0.0f || u > 1.0f) continue;
    Vec4 candidate = a + d * s;
    candidate.w = 1.0f;
    const float distance = Length3(candidate - a);
    if (!found || distance < best) {
      best = distance;
      crossing = candidate;
      wall_ = k;
      found = true;
    }
  }
  return found ? best : -1.0f;
}

float BoxObstruction::IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing,
                                       std::int32_t& flag) {
  const Vec4 end = start + path;
  startClass_ = Classify(start);
  endClass_ = Classify(end);
  flag = 0;
  if (startClass_ >= 0 && endClass_ >= 0) {
    if (startClass_ == 1 && endClass_ == 1) return -1.0f;
    return SideCrossing(start, path, crossing);
  }
  const float floor = Corner(0).y;
  const float top = floor + F(kHeight);
  const float bottom = floor - F(kHeight + 4);
  float h = 0.0f;
  if (startClass_ == 1) {
    h = endClass_ == -1 ? top : bottom;
  } else if (endClass_ == 1) {
    h = startClass_ == -1 ? top : bottom;
  } else {
    return -1.0f;
  }
  flag = 1;
  if (h - start.y == 0.0f) {
    crossing = start;
    return 0.0f;
  }
  const float s = (h - start.y) / path.y;
  crossing = start + path * s;
  return Length3(path * s);
}

bool BoxObstruction::PathCrossesOutline(const Vec4& p, const Vec4& s) const {
  const Vec4 d = s - p;
  for (std::int32_t k = 0; k < 4; ++k) {
    const Vec4 e = Corner(k + 1) - Corner(k);
    const float den = e.z * d.x - e.x * d.z;
    if (den == 0.0f) continue;
    const Vec4 w = Corner(k) - p;
    const float along = (w.x * e.z - w.z * e.x) / den;
    const float u = (w.x * d.z - d.x * w.z) / den;
    if (along > 0.0f && along < 1.0f && u > 0.0f && u < 1.0f) return true;
  }
  return false;
}

bool BoxObstruction::FindDetour(const Vec4&, Vec4& detour, const Vec4& source, const Vec4& listener) {
  const std::uint8_t closed = U8(kBlockade) & kLowBits;
  if (startClass_ != 0 || endClass_ != 0 || closed == kAllWallsClosed) return false;
  const std::int32_t k = wall_;
  auto isClosed = [closed](std::int32_t wall) { return (closed >> wall & 1) != 0; };

  float lengthForward = Length3(listener - Corner(k + 1));
  std::int32_t cornerForward = -1;
  for (std::int32_t i = k, steps = 0;;) {
    i = (i + 1) % 4;
    if (isClosed(i)) break;
    if (!PathCrossesOutline(Corner(i), source)) {
      lengthForward += Length3(source - Corner(i));
      cornerForward = i;
      break;
    }
    lengthForward += Length3(Corner(i + 1) - Corner(i));
    if (++steps > 3) break;
  }

  float lengthBackward = Length3(listener - Corner(k));
  std::int32_t cornerBackward = -1;
  for (std::int32_t i = k, steps = 0;;) {
    i = i == 0 ? 3 : i - 1;
    if (isClosed(i)) break;
    const std::int32_t corner = (i + 1) % 4;
    if (!PathCrossesOutline(Corner(corner), source)) {
      lengthBackward += Length3(source - Corner(corner));
      cornerBackward = corner;
      break;
    }
    lengthBackward += Length3(Corner(i) - Corner(i + 1));
    if (++steps > 3) break;
  }

  if (cornerForward < 0 && cornerBackward < 0) return false;
  std::int32_t chosen = cornerBackward;
  if (cornerBackward < 0 || (cornerForward >= 0 && lengthBackward > lengthForward)) chosen = cornerForward;
  detour = Corner(chosen);
  return true;
}

float BoxObstruction::GetWallDistance(const Vec4& point) const {
  Vec4 r[4];
  for (std::int32_t k = 0; k < 4; ++k) r[k] = Flat(Corner(k) - point);
  static constexpr std::int32_t kWalls[4][2] = {{0, 1}, {0, 3}, {1, 2}, {3, 2}};
  bool found = false;
  float best = 0.0f;
  for (const auto& wall : kWalls) {
    const Vec4 first = r[wall[0]];
    const Vec4 g = r[wall[1]] - first;
    const float gg = Dot3(g, g);
    if (gg == 0.0f) continue;
    const float t = -Dot3(first, g) / gg;
    if (t < 0.0f || t > 1.0f) continue;
    const float d = Length3(first + g * t);
    if (!found || d < best) best = d;
    found = true;
  }
  return best;
}

float BoxObstruction::GetAttenuation(float value, bool ignoreDistance) const {
  return FadedAttenuation(GetStrength(), F(kObstacleFac), F(kFadeRange), value, ignoreDistance);
}

void BoxObstruction::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, 4, offset);
}

void BoxObstruction::WriteText(std::string& out) const {
  WritePositions(*this, out, 4);
  AppendFormat(out, "Height[%d] = %f\n", 0, F(kHeight));
  AppendFormat(out, "Height[%d] = %f\n", 1, F(kHeight + 4));
  AppendFormat(out, "ObstacleFac = %f\n", F(kObstacleFac));
  AppendFormat(out, "HicutFac = %f\n", F(kHicutFac));
  AppendFormat(out, "BlockadeFlag = %d\n", U8(kBlockade) & kLowBits);
  AppendFormat(out, "FadeRange = %f\n", F(kFadeRange));
  out += kEndOfObject;
}

bool BoxObstruction::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, 4);
  if (key == "Height") return ReadHeight(values, kHeight);
  if (key == "ObstacleFac") return ReadFloat(values, kObstacleFac);
  if (key == "HicutFac") return ReadFloat(values, kHicutFac);
  if (key == "BlockadeFlag") return ReadBlockade(*this, kBlockade, values);
  if (key == "FadeRange") return ReadFloat(values, kFadeRange);
  return SoundObject::ReadKey(key, values);
}

// BoardObstruction.

BoardObstruction::BoardObstruction(void* record, SoundPage* page, std::int32_t id, bool copy)
    : Obstruction(record, kSize, page, id, copy) {
  UpdateBounds();
}

BoardObstruction::BoardObstruction(SoundPage* page, std::int32_t id)
    : Obstruction(MakeDefaultRecord(ObjectKind::kBoard), kSize, page, id) {}

void BoardObstruction::UpdateBounds() {
  Vec4 min = GetPoint(0);
  Vec4 max = min;
  for (std::int32_t k = 1; k < 4; ++k) Widen(min, max, GetPoint(k));
  min_ = min;
  max_ = max;
  const Vec4 c0 = GetPoint(0);
  const Vec4 c2 = GetPoint(2);
  normal_ = Cross3(c2 - c0, GetPoint(1) - c0);
  normal_.w = c2.w - c0.w;
}

float BoardObstruction::IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing,
                                         std::int32_t& flag) {
  flag = 0;
  const float den = Dot3(normal_, path);
  if (den == 0.0f) return -1.0f;
  const float t = Dot3(GetPoint(0) - start, normal_) / den;
  if (t <= 0.0f || t >= 1.0f) return -1.0f;
  const Vec4 x = start + path * t;
  Vec4 u[4];
  for (std::int32_t k = 0; k < 4; ++k) u[k] = GetPoint(k) - x;
  if (!InsideOutline(u)) return -1.0f;
  crossing = x;
  return t;
}

bool BoardObstruction::FindDetour(const Vec4& crossing, Vec4& detour, const Vec4&, const Vec4&) {
  const std::uint8_t closed = U8(kBlockade) & kLowBits;
  bool found = false;
  float best = 0.0f;
  for (std::int32_t k = 0; k < 4; ++k) {
    if ((closed >> k & 1) != 0) continue;
    const Vec4 a = GetPoint(k);
    const Vec4 b = GetPoint((k + 1) % 4);
    // The edge's nearest point to the crossing (its start for a zero-length
    // edge).
    const Vec4 candidate = NearestToOrigin(a - crossing, b - crossing) + crossing;
    const float d = Length3(candidate - crossing);
    if (!found || d < best) {
      best = d;
      detour = candidate;
      found = true;
    }
  }
  return found;
}

float BoardObstruction::GetAttenuation(float, bool) const {
  return GetStrength() * F(kObstacleFac);
}

void BoardObstruction::Translate(const Vec4& offset) {
  TranslatePoints(kPoints, 4, offset);
}

void BoardObstruction::WriteText(std::string& out) const {
  WritePositions(*this, out, 4);
  AppendFormat(out, "ObstacleFac = %f\n", F(kObstacleFac));
  AppendFormat(out, "HicutFac = %f\n", F(kHicutFac));
  AppendFormat(out, "BlockadeFlag = %d\n", U8(kBlockade) & kLowBits);
  out += kEndOfObject;
}

bool BoardObstruction::ReadKey(std::string_view key, KeyValues& values) {
  if (key == "Position") return ReadPosition(values, kPoints, 4);
  if (key == "ObstacleFac") return ReadFloat(values, kObstacleFac);
  if (key == "HicutFac") return ReadFloat(values, kHicutFac);
  if (key == "BlockadeFlag") return ReadBlockade(*this, kBlockade, values);
  return SoundObject::ReadKey(key, values);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
