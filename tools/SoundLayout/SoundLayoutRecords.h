#pragma once

// Writer of the sound layout's object records: a 32-byte header (size,
// kind, version, flag bytes, group, ids, four volume-set factors) and each
// kind's fields, little-endian; point slots are x, y, z, 1.

#include <array>
#include <cstdint>
#include <vector>

namespace Tools::SoundLayout {

struct Point3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Header {
  std::uint8_t version = 1;
  std::uint8_t flags1 =
      0x04;  // bit 2: 3D; 3 TopInfinity; 4 BottomInfinity; 5 start inactive; 7 fixed direction
  std::uint8_t group = 0;
  std::uint16_t localId = 0;
  std::int32_t bankId = 0;
  std::uint8_t flags2 = 0;  // bit 1 first fixed direction; 2 no obstruction; 3 fixed volume; 4 no pan; 5 pan
                            // from the first point; 6 distance filters
  std::uint8_t spare = 0;
  std::uint16_t abGroup = 0;
  std::array<float, 4> volumeSets{1.0f, 1.0f, 1.0f, 1.0f};
};

// The range block of the positional kinds, in record order.
struct Range {
  float inner = 10.0f;  // MaxRange
  float outer = 20.0f;  // MinRange
  float above = 10.0f;
  float below = 0.0f;
  float rangeVolume = 1.0f;
  float volume = 1.0f;
  float pitch = 1.0f;
  float reverb = 1.0f;
  float doppler = 0.0f;
};

struct AmbientRecord {
  Header header;
  float volume = 1.0f, pitch = 1.0f, reverb = 1.0f;
  std::array<float, 8> carried{1, 1, 1, 1, 1, 1, 1, 1};
};
struct DirectionRecord {
  Header header;
  float volume = 1.0f, pitch = 1.0f, reverb = 1.0f, direction = 0.0f, speed = 0.0f;
};
struct PointRecord {
  Header header;
  Point3 position;
  Range range;
  float centre = 0.0f, interior = 1.0f, direction = 0.0f, fadeOuter = 0.0f, fadeInner = 0.0f, carried = 0.0f;
};
struct PointDirRecord {
  Header header;
  Point3 position;
  Point3 direction;
  float rangeX = 3.1415927f, rangeY = 3.1415927f;
  Range range;
  float filterRange = 1.0f, fixedAngle = 0.0f;
};
struct LineRecord {
  Header header;
  std::array<Point3, 2> points;
  Range range;
  float filterRange = 1.0f, fixedAngle = 0.0f;
};
struct PolyLineRecord {
  Header header;
  std::vector<Point3> points;  // at most 16 are written; the count is their number
  Range range;
  float filterRange = 1.0f, fixedAngle = 0.0f;
};
struct SurfaceRecord {
  Header header;
  std::array<Point3, 4> corners;
  Range range;
  float filterRange = 1.0f, fixedAngle = 0.0f;
  std::uint8_t subMode = 0;
  float speed = 0.0f;
};
struct BoardRecord {
  Header header;
  std::array<Point3, 4> corners;
  float obstacle = 1.0f, hicut = 1.0f;
  std::uint8_t blockade = 0;
  std::array<std::uint16_t, 2> words{};
};
struct BoxRecord {
  Header header;
  std::array<Point3, 4> corners;
  float above = 10.0f, below = 0.0f, obstacle = 1.0f, hicut = 1.0f;
  std::uint8_t blockade = 0;
  float fadeRange = 0.0f;
  std::array<std::uint16_t, 2> words{};
};
struct PolyLineObstructionRecord {
  Header header;
  std::vector<Point3> points;  // at most 16 are written
  float above = 10.0f, below = 0.0f, obstacle = 1.0f, hicut = 1.0f;
  std::uint8_t blockade = 0;
  float width = 0.0f, fadeRange = 0.0f;
  std::array<std::uint16_t, 2> words{};
};

std::vector<std::uint8_t> WriteRecord(const AmbientRecord& r);
std::vector<std::uint8_t> WriteRecord(const DirectionRecord& r);
std::vector<std::uint8_t> WriteRecord(const PointRecord& r);
std::vector<std::uint8_t> WriteRecord(const PointDirRecord& r);
std::vector<std::uint8_t> WriteRecord(const LineRecord& r);
std::vector<std::uint8_t> WriteRecord(const PolyLineRecord& r);
std::vector<std::uint8_t> WriteRecord(const SurfaceRecord& r);
std::vector<std::uint8_t> WriteRecord(const BoardRecord& r);
std::vector<std::uint8_t> WriteRecord(const BoxRecord& r);
std::vector<std::uint8_t> WriteRecord(const PolyLineObstructionRecord& r);

// One record of every kind, one after another (kinds 1 to 10), with a
// polyline of 16 vertices and a box open both up and down among them.
std::vector<std::uint8_t> WriteSampleLayout();

}  // namespace Tools::SoundLayout
