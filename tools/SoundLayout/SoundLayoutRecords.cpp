#include "tools/SoundLayout/SoundLayoutRecords.h"

#include <algorithm>
#include <cstring>

namespace Tools::SoundLayout {

namespace {
constexpr std::size_t kMaxVertices = 16;
constexpr std::size_t kSlot = 16;

class Out {
 public:
  Out(std::size_t size, std::uint8_t kind, const Header& h) : bytes_(size) {
    U16(0, static_cast<std::uint16_t>(size));
    U8(2, kind);
    U8(3, h.version);
    U8(4, h.flags1);
    U8(5, h.group);
    U16(6, h.localId);
    I32(8, h.bankId);
    U8(12, h.flags2);
    U8(13, h.spare);
    U16(14, h.abGroup);
    for (std::size_t i = 0; i < 4; ++i) F(16 + 4 * i, h.volumeSets[i]);
  }
  void U8(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
  void U16(std::size_t at, std::uint16_t v) { std::memcpy(&bytes_[at], &v, sizeof v); }
  void I32(std::size_t at, std::int32_t v) { std::memcpy(&bytes_[at], &v, sizeof v); }
  void F(std::size_t at, float v) { std::memcpy(&bytes_[at], &v, sizeof v); }
  void P(std::size_t at, const Point3& p) {
    F(at, p.x);
    F(at + 4, p.y);
    F(at + 8, p.z);
    F(at + 12, 1.0f);
  }
  // count slots from at: the given points, then (0, 0, 0, 1).
  void Slots(std::size_t at, const Point3* points, std::size_t given, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) P(at + kSlot * i, i < given ? points[i] : Point3{});
  }
  void Range(std::size_t at, const SoundLayout::Range& r) {
    const float values[] = {r.inner,  r.outer, r.above,  r.below,  r.rangeVolume,
                            r.volume, r.pitch, r.reverb, r.doppler};
    for (std::size_t i = 0; i < std::size(values); ++i) F(at + 4 * i, values[i]);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};
}  // namespace

std::vector<std::uint8_t> WriteRecord(const AmbientRecord& r) {
  Out out(80, 1, r.header);
  out.F(32, r.volume);
  out.F(36, r.pitch);
  out.F(40, r.reverb);
  for (std::size_t i = 0; i < r.carried.size(); ++i) out.F(44 + 4 * i, r.carried[i]);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const DirectionRecord& r) {
  Out out(64, 2, r.header);
  out.F(32, r.volume);
  out.F(36, r.pitch);
  out.F(40, r.reverb);
  out.F(44, r.direction);
  out.F(48, r.speed);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const PointRecord& r) {
  Out out(128, 3, r.header);
  out.P(32, r.position);
  out.Range(48, r.range);
  out.F(84, r.centre);
  out.F(88, r.interior);
  out.F(92, r.direction);
  out.F(96, r.fadeOuter);
  out.F(100, r.fadeInner);
  out.F(104, r.carried);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const PointDirRecord& r) {
  Out out(128, 4, r.header);
  out.P(32, r.position);
  out.F(48, r.direction.x);
  out.F(52, r.direction.y);
  out.F(56, r.direction.z);
  out.F(64, r.rangeX);
  out.F(68, r.rangeY);
  out.Range(72, r.range);
  out.F(108, r.filterRange);
  out.F(112, r.fixedAngle);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const LineRecord& r) {
  Out out(112, 5, r.header);
  out.Slots(32, r.points.data(), 2, 2);
  out.Range(64, r.range);
  out.F(100, r.filterRange);
  out.F(104, r.fixedAngle);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const PolyLineRecord& r) {
  Out out(336, 6, r.header);
  const std::size_t count = std::min(r.points.size(), kMaxVertices);
  out.Slots(32, r.points.data(), count, kMaxVertices);
  out.Range(288, r.range);
  out.U8(324, static_cast<std::uint8_t>(count));
  out.F(328, r.filterRange);
  out.F(332, r.fixedAngle);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const SurfaceRecord& r) {
  Out out(160, 7, r.header);
  out.Slots(32, r.corners.data(), 4, 4);
  out.Range(96, r.range);
  out.F(132, r.filterRange);
  out.F(136, r.fixedAngle);
  out.U8(140, r.subMode);
  out.F(144, r.speed);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const BoardRecord& r) {
  Out out(112, 8, r.header);
  out.Slots(32, r.corners.data(), 4, 4);
  out.F(96, r.obstacle);
  out.F(100, r.hicut);
  out.U8(104, r.blockade);
  out.U16(108, r.words[0]);
  out.U16(110, r.words[1]);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const BoxRecord& r) {
  Out out(128, 9, r.header);
  out.Slots(32, r.corners.data(), 4, 4);
  out.F(96, r.above);
  out.F(100, r.below);
  out.F(104, r.obstacle);
  out.F(108, r.hicut);
  out.U8(112, r.blockade);
  out.F(116, r.fadeRange);
  out.U16(120, r.words[0]);
  out.U16(122, r.words[1]);
  return out.Take();
}

std::vector<std::uint8_t> WriteRecord(const PolyLineObstructionRecord& r) {
  Out out(320, 10, r.header);
  const std::size_t count = std::min(r.points.size(), kMaxVertices);
  out.Slots(32, r.points.data(), count, kMaxVertices);
  out.F(288, r.above);
  out.F(292, r.below);
  out.F(296, r.obstacle);
  out.F(300, r.hicut);
  out.U8(304, r.blockade);
  out.U8(305, static_cast<std::uint8_t>(count));
  out.F(308, r.width);
  out.F(312, r.fadeRange);
  out.U16(316, r.words[0]);
  out.U16(318, r.words[1]);
  return out.Take();
}

std::vector<std::uint8_t> WriteSampleLayout() {
  std::vector<std::uint8_t> out;
  auto append = [&out](const std::vector<std::uint8_t>& record) {
    out.insert(out.end(), record.begin(), record.end());
  };
  append(WriteRecord(AmbientRecord{}));
  DirectionRecord direction;
  direction.speed = 0.5f;
  append(WriteRecord(direction));
  PointRecord point;
  point.position = {5, 0, 5};
  append(WriteRecord(point));
  PointDirRecord pointDir;
  pointDir.position = {-5, 0, 5};
  append(WriteRecord(pointDir));
  LineRecord line;
  line.points = {Point3{-10, 0, 10}, Point3{10, 0, 10}};
  append(WriteRecord(line));
  PolyLineRecord poly;
  for (int i = 0; i < 16; ++i) poly.points.push_back({static_cast<float>(i * 2 - 15), 0, -10});
  append(WriteRecord(poly));
  SurfaceRecord surface;
  surface.corners = {Point3{20, 0, 20}, Point3{30, 0, 20}, Point3{30, 0, 30}, Point3{20, 0, 30}};
  append(WriteRecord(surface));
  BoardRecord board;
  board.corners = {Point3{-2, 0, 3}, Point3{2, 0, 3}, Point3{2, 4, 3}, Point3{-2, 4, 3}};
  append(WriteRecord(board));
  BoxRecord box;
  box.header.flags1 = 0x04 | 0x08 | 0x10;  // 3D, open up and down
  box.corners = {Point3{-3, 0, -3}, Point3{3, 0, -3}, Point3{3, 0, 3}, Point3{-3, 0, 3}};
  box.obstacle = 0.5f;
  append(WriteRecord(box));
  PolyLineObstructionRecord tube;
  for (int i = 0; i < 16; ++i) tube.points.push_back({static_cast<float>(i), 1, static_cast<float>(i % 2)});
  tube.width = 0.5f;
  append(WriteRecord(tube));
  return out;
}

}  // namespace Tools::SoundLayout
