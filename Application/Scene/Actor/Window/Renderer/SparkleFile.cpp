#include "Application/Scene/Actor/Window/Renderer/SparkleFile.h"

#include <algorithm>
#include <vector>

namespace Application::Scene::Actor::Window::Renderer::Sparkle {

namespace {

std::size_t PlacementSize(std::uint16_t flags) {
  std::size_t size = kCommandHeaderSize;
  if ((flags & kScaleFlag) != 0) size += 4;
  if ((flags & kSkewFlag) != 0) size += 4;
  if ((flags & kTranslateFlag) != 0) size += 4;
  if ((flags & kColourFlag) != 0) size += 8;
  return size;
}

}  // namespace

// Walks what the player can reach from the root timeline and checks it.
class SparkleFileCheck {
 public:
  SparkleFileCheck(SparkleFile& file, std::string* error) : file_(file), error_(error) {}

  bool Run() {
    const std::size_t size = file_.bytes_.size();
    if (size < kObjectTableOffset + 4) return Fail("header past the end");
    const std::uint16_t rate = file_.U16(kFramesPerSecondOffset);
    if (rate == 0 || rate > kMaxFramesPerSecond) return Fail("frame rate 0 or above 1000");
    // The table runs up to the first object it points at (or the end).
    std::size_t limit = size;
    std::uint32_t count = 0;
    while (kObjectTableOffset + (std::size_t{count} + 1) * 4 <= limit) {
      const std::size_t entryEnd = kObjectTableOffset + (std::size_t{count} + 1) * 4;
      const std::size_t offset = file_.U32(entryEnd - 4);
      if (offset < entryEnd || offset + 2 > size) return Fail("object offset outside the file");
      limit = std::min(limit, offset);
      ++count;
    }
    file_.objectCount_ = count;
    state_.assign(count, kUnvisited);
    if (file_.KindOf(0) != kTimelineKind) return Fail("object 0 is not a timeline");
    return CheckTimeline(0, 1);
  }

 private:
  enum : std::uint8_t { kUnvisited, kOnPath, kChecked, kShapeChecked };

  bool Fail(const char* why) {
    if (error_ != nullptr) *error_ = why;
    return false;
  }
  bool Inside(std::size_t offset, std::size_t length) const {
    return offset <= file_.bytes_.size() && length <= file_.bytes_.size() - offset;
  }

  bool CheckTimeline(std::uint32_t index, std::uint32_t nesting) {
    if (state_[index] == kChecked) return true;
    if (state_[index] == kOnPath) return Fail("a timeline contains itself");
    if (nesting > kMaxNesting) return Fail("timelines nest too deep");
    state_[index] = kOnPath;
    const std::size_t object = file_.ObjectOffset(index);
    if (!Inside(object, kTimelineFrameTableOffset)) return Fail("timeline past the end");
    const std::uint16_t depths = file_.DepthCount(index);
    const std::uint16_t frames = file_.FrameCount(index);
    if (frames == 0) return Fail("timeline without frames");
    if (!Inside(object + kTimelineFrameTableOffset, std::size_t{frames} * 4))
      return Fail("frame table past the end");
    // Per frame, the frame its first go-to without a loop count leads to.
    std::vector<std::int32_t> jump(frames, -1);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
      const std::size_t frameOffset = object + file_.U32(object + kTimelineFrameTableOffset + frame * 4);
      if (!Inside(frameOffset, kFrameHeaderSize)) return Fail("frame past the end");
      std::size_t command = SparkleFile::FirstCommand(frameOffset);
      std::uint16_t loopCount = 0;
      const std::uint16_t commands = file_.CommandCount(frameOffset);
      for (std::uint32_t i = 0; i < commands; ++i) {
        if (!Inside(command, kCommandHeaderSize)) return Fail("command past the end");
        const std::uint16_t commandSize = file_.U16(command);
        const std::uint16_t flags = file_.CommandFlags(command);
        const std::uint16_t a = file_.CommandA(command);
        const std::uint16_t b = file_.CommandB(command);
        if (commandSize < kCommandHeaderSize || !Inside(command, commandSize))
          return Fail("command size outside the file");
        if ((flags & kControlFlag) == 0) {
          if (commandSize < PlacementSize(flags)) return Fail("placement shorter than its values");
          if (a >= depths) return Fail("placement depth beyond the timeline's depths");
          if (b >= state_.size()) return Fail("placement object beyond the object table");
          if (!CheckPlaced(b, nesting)) return false;
        } else if (a == static_cast<std::uint16_t>(Control::LoopCount)) {
          loopCount = b;
        } else if (a == static_cast<std::uint16_t>(Control::GoTo)) {
          if (commandSize < kGoToCommandSize) return Fail("go-to without its keep-playing word");
          if (b >= frames) return Fail("go-to beyond the frames");
          const bool counted = file_.KeepPlaying(command) != 0 && loopCount > 0;
          if (!counted && jump[frame] < 0) jump[frame] = b;
        }
        command += commandSize;
      }
    }
    if (!CheckJumps(jump)) return false;
    if (!CheckLabels(object, frames)) return false;
    state_[index] = kChecked;
    return true;
  }

  // Each frame has at most one uncounted jump that is taken; a chain of them
  // that comes back to one of its frames never ends.
  bool CheckJumps(const std::vector<std::int32_t>& jump) {
    enum : std::uint8_t { kOpen, kWalking, kDone };
    std::vector<std::uint8_t> mark(jump.size(), kOpen);
    for (std::size_t start = 0; start < jump.size(); ++start) {
      std::int32_t frame = static_cast<std::int32_t>(start);
      while (frame >= 0 && mark[static_cast<std::size_t>(frame)] == kOpen) {
        mark[static_cast<std::size_t>(frame)] = kWalking;
        frame = jump[static_cast<std::size_t>(frame)];
      }
      if (frame >= 0 && mark[static_cast<std::size_t>(frame)] == kWalking)
        return Fail("a go-to without a loop count comes back to its own frame");
      for (frame = static_cast<std::int32_t>(start);
           frame >= 0 && mark[static_cast<std::size_t>(frame)] == kWalking;
           frame = jump[static_cast<std::size_t>(frame)])
        mark[static_cast<std::size_t>(frame)] = kDone;
    }
    return true;
  }

  bool CheckLabels(std::size_t object, std::uint16_t frames) {
    const std::uint32_t labels = file_.U32(object + kTimelineLabelsOffset);
    if (labels == 0) return true;
    const std::size_t table = object + labels;
    if (!Inside(table, kLabelHeaderSize)) return Fail("label table past the end");
    const std::uint16_t count = file_.U16(table);
    if (!Inside(table + kLabelHeaderSize, std::size_t{count} * 4)) return Fail("label table past the end");
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t label = table + file_.U32(table + kLabelHeaderSize + i * 4);
      if (!Inside(label, kLabelHeaderSize)) return Fail("label past the end");
      if (file_.U16(label) >= frames) return Fail("label beyond the frames");
      const auto name = file_.bytes_.subspan(label + kLabelHeaderSize);
      if (std::find(name.begin(), name.end(), std::uint8_t{0}) == name.end())
        return Fail("label name without its terminator");
    }
    return true;
  }

  bool CheckPlaced(std::uint32_t index, std::uint32_t nesting) {
    switch (file_.KindOf(index)) {
      case kTimelineKind:
        return CheckTimeline(index, nesting + 1);
      case kShapeKind:
        return CheckShape(index);
      default:
        return true;
    }
  }

  bool CheckShape(std::uint32_t index) {
    if (state_[index] == kShapeChecked) return true;
    const std::size_t object = file_.ObjectOffset(index);
    if (!Inside(object, kShapePartsOffset)) return Fail("shape past the end");
    const std::uint16_t parts = file_.PartCount(index);
    if (!Inside(object + kShapePartsOffset, std::size_t{parts} * kShapePartSize))
      return Fail("shape past the end");
    for (std::uint32_t part = 0; part < parts; ++part) {
      const std::uint32_t region = file_.U32(object + kShapePartsOffset + part * kShapePartSize);
      if (region >= state_.size()) return Fail("shape region beyond the object table");
      if (!Inside(file_.ObjectOffset(region), kRegionSize)) return Fail("region past the end");
    }
    state_[index] = kShapeChecked;
    return true;
  }

  SparkleFile& file_;
  std::string* error_;
  // Per object: how far it has been checked.
  std::vector<std::uint8_t> state_;
};

std::optional<SparkleFile> SparkleFile::Open(std::span<const std::uint8_t> bytes, std::string* error) {
  SparkleFile file(bytes);
  if (!SparkleFileCheck(file, error).Run()) return std::nullopt;
  return file;
}

std::optional<std::uint16_t> SparkleFile::FindLabel(std::uint32_t timeline, std::string_view name) const {
  const std::size_t object = ObjectOffset(timeline);
  const std::uint32_t labels = U32(object + kTimelineLabelsOffset);
  if (labels == 0) return std::nullopt;
  const std::size_t table = object + labels;
  const std::uint16_t count = U16(table);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t label = table + U32(table + kLabelHeaderSize + i * 4);
    const char* text = reinterpret_cast<const char*>(bytes_.data() + label + kLabelHeaderSize);
    if (std::string_view(text) == name) return U16(label);
  }
  return std::nullopt;
}

PlacementValues SparkleFile::Placement(std::size_t command) const {
  PlacementValues values;
  const std::uint16_t flags = CommandFlags(command);
  std::size_t at = command + kCommandHeaderSize;
  const auto next = [&] {
    const auto value = static_cast<float>(Read<std::int16_t>(at));
    at += 2;
    return value;
  };
  if ((flags & kScaleFlag) != 0) {
    values.scaleX = next() / kUnitScale;
    values.scaleY = next() / kUnitScale;
  }
  if ((flags & kSkewFlag) != 0) {
    values.skew01 = next() / kUnitScale;
    values.skew10 = next() / kUnitScale;
  }
  if ((flags & kTranslateFlag) != 0) {
    values.x = next() / kTwipsPerPixel;
    values.y = next() / kTwipsPerPixel;
  }
  if ((flags & kColourFlag) != 0)
    for (float& channel : values.colour) channel = next() / kUnitScale;
  return values;
}

ShapePart SparkleFile::Part(std::uint32_t shape, std::uint32_t part) const {
  const std::size_t at = ObjectOffset(shape) + kShapePartsOffset + std::size_t{part} * kShapePartSize;
  ShapePart result;
  result.region = U32(at);
  result.m00 = Read<float>(at + 4);
  result.m11 = Read<float>(at + 8);
  result.m01 = Read<float>(at + 12);
  result.m10 = Read<float>(at + 16);
  result.tx = Read<float>(at + 20);
  result.ty = Read<float>(at + 24);
  return result;
}

RegionRect SparkleFile::Region(std::uint32_t region) const {
  const std::size_t at = ObjectOffset(region) + kRegionRectOffset;
  return RegionRect{U16(at), U16(at + 2), U16(at + 4), U16(at + 6)};
}

}  // namespace Application::Scene::Actor::Window::Renderer::Sparkle
