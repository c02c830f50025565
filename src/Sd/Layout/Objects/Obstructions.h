#pragma once

#include <cstdint>

#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Layout/Objects/LayoutObject.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// What the three obstruction kinds share: bounds, the strength that scales
// every attenuation, and the frame (the strength steps, nothing plays).
class Obstruction : public LayoutObject {
 public:
  // Recomputes the bounds from the record (after Translate, LoadData or
  // ReadKey they keep their old values until this runs).
  void UpdateBounds() override = 0;
  bool OverlapsBox(const Vec4& min, const Vec4& max) const override;
  bool Update(std::int32_t elapsedMs) override;
  bool UpdateSound() override { return false; }
  float GetStrength() const { return strength_.GetValue(); }
  DynamicValue& Strength() { return strength_; }
  Vec4 GetBoundsMin() const { return min_; }
  Vec4 GetBoundsMax() const { return max_; }
  // The four corners (box and board) or the used vertices (polyline).
  virtual std::int32_t GetPointCount() const = 0;
  Vec4 GetPoint(std::int32_t index) const { return P(kPoints + 16 * static_cast<std::size_t>(index)); }

  static constexpr std::size_t kPoints = 32;

 protected:
  using LayoutObject::LayoutObject;

  // The closed outline of the corners in listener space for the debug view;
  // false without a listener matrix.
  bool TransformedPoints(Vec4* out, std::int32_t count) const;

  DynamicValue strength_{1.0f};
  // Zero until the first UpdateBounds of an object made without data.
  Vec4 min_{};
  Vec4 max_{};
};

// A tube of radius Width around an open polyline.
class PolyLineObstruction final : public Obstruction {
 public:
  static constexpr std::size_t kSize = 320;
  static constexpr std::size_t kHeight = 288;
  static constexpr std::size_t kObstacleFac = 296;
  static constexpr std::size_t kHicutFac = 300;
  static constexpr std::size_t kBlockade = 304;
  static constexpr std::size_t kVertexCount = 305;
  static constexpr std::size_t kWidth = 308;
  static constexpr std::size_t kFadeRange = 312;

  // copy: own a copy of the record's 320 bytes. A vertex count above 16 is
  // clamped in the record in use.
  PolyLineObstruction(void* record, SoundPage* page, std::int32_t id, bool copy);
  PolyLineObstruction(SoundPage* page, std::int32_t id);

  void UpdateBounds() override;
  float IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing, std::int32_t& flag) override;
  float GetAttenuation(float value, bool ignoreDistance) const override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  std::int32_t GetPointCount() const override;

  // Whether p lies strictly inside the tube.
  bool IsInside(const Vec4& p) const;
  // The smallest distance from p to a segment's foot point within the
  // segment; 0 when no segment has one.
  float PerpendicularDistance(const Vec4& p) const;
  std::int32_t GetStartClass() const { return startClass_; }
  std::int32_t GetEndClass() const { return endClass_; }

 private:
  std::int32_t startClass_ = 0;
  std::int32_t endClass_ = 0;
};

// A vertical prism over a convex quadrilateral floor; also a room.
class BoxObstruction final : public Obstruction {
 public:
  static constexpr std::size_t kSize = 128;
  static constexpr std::size_t kHeight = 96;
  static constexpr std::size_t kObstacleFac = 104;
  static constexpr std::size_t kHicutFac = 108;
  static constexpr std::size_t kBlockade = 112;
  static constexpr std::size_t kFadeRange = 116;
  static constexpr std::uint8_t kAllWallsClosed = 15;

  BoxObstruction(void* record, SoundPage* page, std::int32_t id, bool copy);
  BoxObstruction(SoundPage* page, std::int32_t id);

  void UpdateBounds() override;
  float IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing, std::int32_t& flag) override;
  bool FindDetour(const Vec4& crossing, Vec4& detour, const Vec4& source, const Vec4& listener) override;
  float GetAttenuation(float value, bool ignoreDistance) const override;
  std::int32_t Classify(const Vec4& point) const override;
  float GetWallDistance(const Vec4& point) const override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  std::int32_t GetPointCount() const override { return 4; }

  std::int32_t GetStartClass() const { return startClass_; }
  std::int32_t GetEndClass() const { return endClass_; }
  std::int32_t GetCrossedWall() const { return wall_; }
  // Whether the straight path from p to s crosses the floor outline
  // strictly inside a wall (corners and ends do not count).
  bool PathCrossesOutline(const Vec4& p, const Vec4& s) const;

 private:
  float SideCrossing(const Vec4& a, const Vec4& d, Vec4& crossing);
  Vec4 Corner(std::int32_t k) const { return GetPoint(k & 3); }

  std::int32_t startClass_ = 0;
  std::int32_t endClass_ = 0;
  std::int32_t wall_ = 0;
};

// A flat convex quadrilateral panel.
class BoardObstruction final : public Obstruction {
 public:
  static constexpr std::size_t kSize = 112;
  static constexpr std::size_t kObstacleFac = 96;
  static constexpr std::size_t kHicutFac = 100;
  static constexpr std::size_t kBlockade = 104;

  BoardObstruction(void* record, SoundPage* page, std::int32_t id, bool copy);
  BoardObstruction(SoundPage* page, std::int32_t id);

  void UpdateBounds() override;
  float IntersectSegment(const Vec4& start, const Vec4& path, Vec4& crossing, std::int32_t& flag) override;
  bool FindDetour(const Vec4& crossing, Vec4& detour, const Vec4& source, const Vec4& listener) override;
  float GetAttenuation(float value, bool ignoreDistance) const override;
  void Translate(const Vec4& offset) override;
  void WriteText(std::string& out) const override;
  bool ReadKey(std::string_view key, KeyValues& values) override;
  void DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) override;
  std::int32_t GetPointCount() const override { return 4; }
  Vec4 GetNormal() const { return normal_; }

 private:
  Vec4 normal_{};
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
