#pragma once

// Builds sparkle animation files: objects (timelines, shapes, regions) in
// table order, object 0 being the root timeline.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace SparkleData {

using Bytes = std::vector<std::uint8_t>;

// Placement values as stored: scales, off-diagonals and colours in 1/1024,
// translations in 1/20 pixel. Absent groups are not written.
struct PlaceValues {
  std::optional<std::array<std::int16_t, 2>> scale;
  std::optional<std::array<std::int16_t, 2>> skew;
  std::optional<std::array<std::int16_t, 2>> translate;
  std::optional<std::array<std::int16_t, 4>> colour;
};

class Frame {
 public:
  Frame& Place(std::uint16_t depth, std::uint16_t object, const PlaceValues& values = {});
  Frame& Play() { return Control(0, 0); }
  Frame& Stop() { return Control(1, 0); }
  // keepPlaying false stops at the target.
  Frame& GoTo(std::uint16_t frame, bool keepPlaying);
  // For the next go-to of the frame.
  Frame& LoopCount(std::uint16_t count) { return Control(3, count); }
  Frame& Control(std::uint16_t type, std::uint16_t value);
  // A command written as given (its size word included).
  Frame& Raw(Bytes command);

  const std::vector<Bytes>& Commands() const { return commands_; }

 private:
  std::vector<Bytes> commands_;
};

struct Timeline {
  std::uint16_t depths = 1;
  std::vector<Frame> frames;
  // (frame, name)
  std::vector<std::pair<std::uint16_t, std::string>> labels;
};

struct ShapePart {
  std::uint32_t region = 0;
  float m00 = 1.0f, m11 = 1.0f, m01 = 0.0f, m10 = 0.0f, tx = 0.0f, ty = 0.0f;
};

struct Shape {
  std::vector<ShapePart> parts;
};

struct Region {
  std::uint16_t x = 0, y = 0, width = 0, height = 0;
};

using Object = std::variant<Timeline, Shape, Region>;

class SparkleWriter {
 public:
  std::uint16_t framesPerSecond = 30;
  // The header's size of the animation in pixels (bytes 8-9 and 10-11).
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  // The object's index.
  std::uint32_t Add(Object object);
  Object& At(std::uint32_t index) { return objects_.at(index); }
  Bytes Build() const;

 private:
  std::vector<Object> objects_;
};

// A small animation: a root of 4 frames at 30 per second with labels
// "start" (0) and "end" (3), a loop count of 2 on a go-to back to frame 1,
// one shape of one 16 x 16 atlas region placed at depth 0 moving 2 pixels a
// frame, and a nested two-frame timeline at depth 1.
Bytes SampleAnimation();

}  // namespace SparkleData
