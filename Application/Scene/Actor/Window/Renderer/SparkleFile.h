#pragma once

// A sparkle animation file, read in place (little-endian): a header with the
// frame rate and the object table, timelines of frames whose commands place
// objects at depths or steer the timeline, shapes made of atlas regions.
//
// Open checks, once, everything the player later reads without checks:
// every offset, size, depth, object index and frame number against the
// file, and the timelines' go-to chains and nesting (see Open).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Application::Scene::Actor::Window::Renderer::Sparkle {

inline constexpr std::size_t kFramesPerSecondOffset = 12;
inline constexpr std::size_t kObjectTableOffset = 20;

inline constexpr std::uint16_t kShapeKind = 1;
inline constexpr std::uint16_t kTimelineKind = 2;

// Timeline object.
inline constexpr std::size_t kTimelineDepthsOffset = 4;
inline constexpr std::size_t kTimelineFramesOffset = 6;
inline constexpr std::size_t kTimelineLabelsOffset = 8;
inline constexpr std::size_t kTimelineFrameTableOffset = 12;
// Frame: command count, two unread bytes, commands.
inline constexpr std::size_t kFrameHeaderSize = 4;
// Command: size, flags, a, b.
inline constexpr std::size_t kCommandHeaderSize = 8;
inline constexpr std::uint16_t kControlFlag = 0x80;
inline constexpr std::uint16_t kScaleFlag = 0x01;
inline constexpr std::uint16_t kSkewFlag = 0x02;
inline constexpr std::uint16_t kTranslateFlag = 0x04;
inline constexpr std::uint16_t kColourFlag = 0x08;
enum class Control : std::uint16_t { Play = 0, Stop = 1, GoTo = 2, LoopCount = 3 };
// A go-to's keep-playing word follows the header.
inline constexpr std::size_t kGoToCommandSize = kCommandHeaderSize + 2;
// Placement values: i16 / 1024 for scales, off-diagonals and colours, / 20 for pixels.
inline constexpr float kUnitScale = 1024.0f;
inline constexpr float kTwipsPerPixel = 20.0f;
// Labels: table of u16 count, two unread bytes, u32 offsets; label of u16
// frame, two unread bytes, zero-terminated name.
inline constexpr std::size_t kLabelHeaderSize = 4;
// Shape: u16 kind, u16 part count, parts of u32 region index and six floats.
inline constexpr std::size_t kShapePartsOffset = 4;
inline constexpr std::size_t kShapePartSize = 28;
// Region: u16 x, y, width, height from offset 4.
inline constexpr std::size_t kRegionRectOffset = 4;
inline constexpr std::size_t kRegionSize = 12;

// Timelines nest at most this deep (each level is a recursion of the player).
inline constexpr std::uint32_t kMaxNesting = 32;
// The frame period is 1000 / frames per second in whole milliseconds; rates
// above 1000 would make it 0.
inline constexpr std::uint32_t kMaxFramesPerSecond = 1000;

struct PlacementValues {
  float scaleX = 1.0f, scaleY = 1.0f;
  // Row 0 column 1, row 1 column 0.
  float skew01 = 0.0f, skew10 = 0.0f;
  float x = 0.0f, y = 0.0f;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct ShapePart {
  std::uint32_t region;
  // Rows (m00, m01), (m10, m11), translation (tx, ty).
  float m00, m11, m01, m10, tx, ty;
};

struct RegionRect {
  std::uint16_t x, y, width, height;
};

class SparkleFile {
 public:
  // The file over bytes that must outlive it; nothing when it is outside
  // the format (why in *error): a header or table past the end, no frame
  // rate or one above 1000, object 0 not a timeline, a timeline of no
  // frames, a command shorter than its values or running past the file, a
  // depth beyond its timeline's depths, an object index beyond the table, a
  // go-to or label beyond the frames, a label without its terminator, a
  // shape's region past the end, timelines that contain themselves or nest
  // deeper than kMaxNesting, and a chain of go-tos without a loop count that
  // comes back to a frame of the chain (it would never end).
  static std::optional<SparkleFile> Open(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

  std::uint32_t FramePeriod() const { return 1000u / U16(kFramesPerSecondOffset); }
  std::uint32_t ObjectCount() const { return objectCount_; }
  std::size_t ObjectOffset(std::uint32_t index) const {
    return U32(kObjectTableOffset + std::size_t{index} * 4);
  }
  std::uint16_t KindOf(std::uint32_t index) const { return U16(ObjectOffset(index)); }

  // Timelines.
  std::uint16_t DepthCount(std::uint32_t timeline) const {
    return U16(ObjectOffset(timeline) + kTimelineDepthsOffset);
  }
  std::uint16_t FrameCount(std::uint32_t timeline) const {
    return U16(ObjectOffset(timeline) + kTimelineFramesOffset);
  }
  std::size_t FrameOffset(std::uint32_t timeline, std::uint32_t frame) const {
    const std::size_t object = ObjectOffset(timeline);
    return object + U32(object + kTimelineFrameTableOffset + std::size_t{frame} * 4);
  }
  // The frame a label of exactly this name stands for.
  std::optional<std::uint16_t> FindLabel(std::uint32_t timeline, std::string_view name) const;

  // Commands of a frame: the first at FirstCommand, the next at NextCommand.
  std::uint16_t CommandCount(std::size_t frame) const { return U16(frame); }
  static std::size_t FirstCommand(std::size_t frame) { return frame + kFrameHeaderSize; }
  std::size_t NextCommand(std::size_t command) const { return command + U16(command); }
  std::uint16_t CommandFlags(std::size_t command) const { return U16(command + 2); }
  std::uint16_t CommandA(std::size_t command) const { return U16(command + 4); }
  std::uint16_t CommandB(std::size_t command) const { return U16(command + 6); }
  std::uint16_t KeepPlaying(std::size_t command) const { return U16(command + kCommandHeaderSize); }
  PlacementValues Placement(std::size_t command) const;

  // Shapes and regions.
  std::uint16_t PartCount(std::uint32_t shape) const { return U16(ObjectOffset(shape) + 2); }
  ShapePart Part(std::uint32_t shape, std::uint32_t part) const;
  RegionRect Region(std::uint32_t region) const;

  std::uint16_t U16(std::size_t offset) const { return Read<std::uint16_t>(offset); }
  std::uint32_t U32(std::size_t offset) const { return Read<std::uint32_t>(offset); }

 private:
  explicit SparkleFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  T Read(std::size_t offset) const {
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::uint32_t objectCount_ = 0;

  friend class SparkleFileCheck;
};

}  // namespace Application::Scene::Actor::Window::Renderer::Sparkle
