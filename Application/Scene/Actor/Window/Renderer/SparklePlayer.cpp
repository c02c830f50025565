#include "Application/Scene/Actor/Window/Renderer/SparklePlayer.h"

#include <algorithm>

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer::Sparkle {

namespace {

float Clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

TimelineInstance::TimelineInstance(const SparkleFile& file, std::uint32_t timeline)
    : file_(file),
      timeline_(timeline),
      frameCount_(file.FrameCount(timeline)),
      nodes_(file.DepthCount(timeline)) {}

void TimelineInstance::Advance() {
  if (!stopped_) {
    ProcessFrame();
    if (!stopped_) current_ = (current_ + 1) % frameCount_;
  }
  for (DisplayNode& node : nodes_)
    if (node.present && node.nested) node.nested->Advance();
}

void TimelineInstance::ProcessFrame() {
  for (std::uint32_t processed = 0; processed < kMaxFramesPerStep; ++processed) {
    ApplyRemovals(current_);
    const std::size_t frame = file_.FrameOffset(timeline_, static_cast<std::uint32_t>(current_));
    const std::uint16_t count = file_.CommandCount(frame);
    std::size_t command = SparkleFile::FirstCommand(frame);
    std::int32_t loopCount = 0;
    bool jumped = false;
    for (std::uint32_t i = 0; i < count && !jumped; ++i, command = file_.NextCommand(command)) {
      const std::uint16_t a = file_.CommandA(command);
      const std::uint16_t b = file_.CommandB(command);
      if ((file_.CommandFlags(command) & kControlFlag) == 0) {
        DisplayNode& node = nodes_[a];
        node.present = true;
        if (b != node.object) Take(node, b);
        const PlacementValues values = file_.Placement(command);
        node.matrix.At(0, 0) = values.scaleX;
        node.matrix.At(1, 1) = values.scaleY;
        node.matrix.At(0, 1) = values.skew01;
        node.matrix.At(1, 0) = values.skew10;
        node.matrix.SetTranslationRow(values.x, values.y, 0.0f);
        node.colour = Cmd::SColor{values.colour[0], values.colour[1], values.colour[2], values.colour[3]};
        continue;
      }
      switch (static_cast<Control>(a)) {
        case Control::Play:
          stopped_ = false;
          break;
        case Control::Stop:
          stopped_ = true;
          break;
        case Control::LoopCount:
          loopCount = b;
          break;
        case Control::GoTo:
          if (file_.KeepPlaying(command) == 0) {
            stopped_ = true;
            jumped = true;
          } else if (loopCount <= 0) {
            jumped = true;
          } else if (auto it = loops_.find(command); it == loops_.end()) {
            loops_.emplace(command, loopCount - 1);
            jumped = true;
          } else if (--it->second > 0) {
            jumped = true;
          } else {
            loops_.erase(it);
          }
          if (jumped) Seek(b);
          break;
        default:
          break;
      }
    }
    if (!jumped) return;
  }
}

void TimelineInstance::ApplyRemovals(std::int32_t frameNumber) {
  const std::size_t frame = file_.FrameOffset(timeline_, static_cast<std::uint32_t>(frameNumber));
  const std::uint16_t count = file_.CommandCount(frame);
  std::size_t command = SparkleFile::FirstCommand(frame);
  std::int32_t previous = -1;
  for (std::uint32_t i = 0; i < count; ++i, command = file_.NextCommand(command)) {
    if ((file_.CommandFlags(command) & kControlFlag) != 0) continue;
    const std::int32_t depth = file_.CommandA(command);
    for (std::int32_t skipped = previous + 1; skipped < depth; ++skipped)
      Reset(nodes_[static_cast<std::size_t>(skipped)]);
    previous = depth;
  }
  for (std::size_t beyond = static_cast<std::size_t>(previous + 1); beyond < nodes_.size(); ++beyond)
    Reset(nodes_[beyond]);
}

void TimelineInstance::Seek(std::int32_t frame) {
  for (std::int32_t between = current_ + 1; between < frame; ++between) ApplyRemovals(between);
  current_ = frame;
}

void TimelineInstance::Take(DisplayNode& node, std::uint16_t object) {
  node.nested.reset();
  node.object = object;
  switch (file_.KindOf(object)) {
    case kShapeKind:
      node.shape = object;
      break;
    case kTimelineKind:
      node.nested = std::make_unique<TimelineInstance>(file_, object);
      node.shape = -1;
      break;
    default:
      break;
  }
}

void TimelineInstance::Reset(DisplayNode& node) {
  if (!node.present) return;
  node.nested.reset();
  node.present = false;
  node.object = -1;
}

bool TimelineInstance::GotoLabel(std::string_view label) {
  const std::optional<std::uint16_t> frame = file_.FindLabel(timeline_, label);
  if (!frame) return false;
  stopped_ = false;
  loops_.clear();
  Seek(*frame);
  return true;
}

void TimelineInstance::Draw(const Cmd::Matrix4& matrix, const Cmd::SColor& colour,
                            Cmd::WindowDrawTarget& target, const Cmd::TextureObject* texture) const {
  for (const DisplayNode& node : nodes_) {
    if (!node.present) continue;
    const Cmd::Matrix4 world = node.matrix * matrix;
    const Cmd::SColor tint{Clamp01(node.colour.r * colour.r), Clamp01(node.colour.g * colour.g),
                           Clamp01(node.colour.b * colour.b), Clamp01(node.colour.a * colour.a)};
    if (node.nested) node.nested->Draw(world, tint, target, texture);
    if (node.shape < 0) continue;
    const auto shape = static_cast<std::uint32_t>(node.shape);
    const std::uint16_t parts = file_.PartCount(shape);
    for (std::uint32_t i = 0; i < parts; ++i) {
      const ShapePart part = file_.Part(shape, i);
      Cmd::Matrix4 local;
      local.At(0, 0) = part.m00;
      local.At(0, 1) = part.m01;
      local.At(1, 0) = part.m10;
      local.At(1, 1) = part.m11;
      local.SetTranslationRow(part.tx, part.ty, 0.0f);
      target.SetTransform(local * world);
      const RegionRect region = file_.Region(part.region);
      const auto width = static_cast<float>(region.width);
      const auto height = static_cast<float>(region.height);
      target.DrawRect(Cmd::Rect{0.0f, 0.0f, width, height},
                      Cmd::Rect{static_cast<float>(region.x), static_cast<float>(region.y), width, height},
                      tint, texture);
    }
  }
}

}  // namespace Application::Scene::Actor::Window::Renderer::Sparkle
