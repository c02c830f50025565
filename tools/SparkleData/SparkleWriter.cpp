#include "tools/SparkleData/SparkleWriter.h"

#include <cstring>

namespace SparkleData {

namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kWidthOffset = 8;
constexpr std::size_t kHeightOffset = 10;
constexpr std::size_t kFramesPerSecondOffset = 12;
constexpr std::uint16_t kShapeKind = 1;
constexpr std::uint16_t kTimelineKind = 2;
constexpr std::uint16_t kRegionKind = 3;
constexpr std::uint16_t kControlFlag = 0x80;

template <typename T>
void Put(Bytes& out, T value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}
template <typename T>
void PutAt(Bytes& out, std::size_t offset, T value) {
  std::memcpy(out.data() + offset, &value, sizeof value);
}
void Align4(Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

Bytes Command(std::uint16_t flags, std::uint16_t a, std::uint16_t b, const Bytes& values) {
  Bytes out;
  Put(out, static_cast<std::uint16_t>(8 + values.size()));
  Put(out, flags);
  Put(out, a);
  Put(out, b);
  out.insert(out.end(), values.begin(), values.end());
  return out;
}

Bytes TimelineBytes(const Timeline& timeline) {
  Bytes out;
  Put(out, kTimelineKind);
  Put<std::uint16_t>(out, 0);
  Put(out, timeline.depths);
  Put(out, static_cast<std::uint16_t>(timeline.frames.size()));
  const std::size_t labelsAt = out.size();
  Put<std::uint32_t>(out, 0);
  const std::size_t tableAt = out.size();
  out.resize(out.size() + timeline.frames.size() * 4);
  for (std::size_t i = 0; i < timeline.frames.size(); ++i) {
    Align4(out);
    PutAt(out, tableAt + i * 4, static_cast<std::uint32_t>(out.size()));
    const auto& commands = timeline.frames[i].Commands();
    Put(out, static_cast<std::uint16_t>(commands.size()));
    Put<std::uint16_t>(out, 0);
    for (const Bytes& command : commands) out.insert(out.end(), command.begin(), command.end());
  }
  if (!timeline.labels.empty()) {
    Align4(out);
    const std::size_t table = out.size();
    PutAt(out, labelsAt, static_cast<std::uint32_t>(table));
    Put(out, static_cast<std::uint16_t>(timeline.labels.size()));
    Put<std::uint16_t>(out, 0);
    const std::size_t offsetsAt = out.size();
    out.resize(out.size() + timeline.labels.size() * 4);
    for (std::size_t i = 0; i < timeline.labels.size(); ++i) {
      Align4(out);
      PutAt(out, offsetsAt + i * 4, static_cast<std::uint32_t>(out.size() - table));
      Put(out, timeline.labels[i].first);
      Put<std::uint16_t>(out, 0);
      out.insert(out.end(), timeline.labels[i].second.begin(), timeline.labels[i].second.end());
      out.push_back(0);
    }
  }
  return out;
}

Bytes ShapeBytes(const Shape& shape) {
  Bytes out;
  Put(out, kShapeKind);
  Put(out, static_cast<std::uint16_t>(shape.parts.size()));
  for (const ShapePart& part : shape.parts) {
    Put(out, part.region);
    for (float value : {part.m00, part.m11, part.m01, part.m10, part.tx, part.ty}) Put(out, value);
  }
  return out;
}

Bytes RegionBytes(const Region& region) {
  Bytes out;
  Put(out, kRegionKind);
  Put<std::uint16_t>(out, 0);
  for (std::uint16_t value : {region.x, region.y, region.width, region.height}) Put(out, value);
  return out;
}

}  // namespace

Frame& Frame::Place(std::uint16_t depth, std::uint16_t object, const PlaceValues& values) {
  std::uint16_t flags = 0;
  Bytes data;
  const auto group = [&](std::uint16_t bit, const auto& field) {
    if (!field) return;
    flags |= bit;
    for (std::int16_t value : *field) Put(data, value);
  };
  group(0x01, values.scale);
  group(0x02, values.skew);
  group(0x04, values.translate);
  group(0x08, values.colour);
  commands_.push_back(Command(flags, depth, object, data));
  return *this;
}

Frame& Frame::GoTo(std::uint16_t frame, bool keepPlaying) {
  Bytes data;
  Put<std::uint16_t>(data, keepPlaying ? 1 : 0);
  Put<std::uint16_t>(data, 0);
  commands_.push_back(Command(kControlFlag, 2, frame, data));
  return *this;
}

Frame& Frame::Control(std::uint16_t type, std::uint16_t value) {
  commands_.push_back(Command(kControlFlag, type, value, {}));
  return *this;
}

Frame& Frame::Raw(Bytes command) {
  commands_.push_back(std::move(command));
  return *this;
}

std::uint32_t SparkleWriter::Add(Object object) {
  objects_.push_back(std::move(object));
  return static_cast<std::uint32_t>(objects_.size() - 1);
}

Bytes SparkleWriter::Build() const {
  Bytes out(kHeaderSize, 0);
  PutAt(out, kWidthOffset, width);
  PutAt(out, kHeightOffset, height);
  PutAt(out, kFramesPerSecondOffset, framesPerSecond);
  const std::size_t tableAt = out.size();
  out.resize(out.size() + objects_.size() * 4);
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    Align4(out);
    PutAt(out, tableAt + i * 4, static_cast<std::uint32_t>(out.size()));
    const Bytes body = std::visit(
        [](const auto& object) -> Bytes {
          using T = std::decay_t<decltype(object)>;
          if constexpr (std::is_same_v<T, Timeline>)
            return TimelineBytes(object);
          else if constexpr (std::is_same_v<T, Shape>)
            return ShapeBytes(object);
          else
            return RegionBytes(object);
        },
        objects_[i]);
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

Bytes SampleAnimation() {
  SparkleWriter writer;
  const std::uint32_t root = writer.Add(Timeline{});
  const std::uint32_t region = writer.Add(Region{16, 0, 16, 16});
  const std::uint32_t shape = writer.Add(Shape{{ShapePart{region}}});
  Timeline nested;
  nested.frames.resize(2);
  nested.frames[0].Place(0, static_cast<std::uint16_t>(shape));
  nested.frames[1].Place(0, static_cast<std::uint16_t>(shape), PlaceValues{{}, {}, {{40, 0}}, {}});
  const std::uint32_t child = writer.Add(std::move(nested));
  Timeline main;
  main.depths = 2;
  main.frames.resize(4);
  for (std::uint16_t f = 0; f < 4; ++f) {
    PlaceValues values;
    values.translate = std::array<std::int16_t, 2>{static_cast<std::int16_t>(40 * f), 0};
    main.frames[f].Place(0, static_cast<std::uint16_t>(shape), values);
    if (f < 3) main.frames[f].Place(1, static_cast<std::uint16_t>(child));
  }
  main.frames[2].LoopCount(2).GoTo(1, true);
  main.labels = {{0, "start"}, {3, "end"}};
  std::get<Timeline>(writer.At(root)) = std::move(main);
  return writer.Build();
}

}  // namespace SparkleData
