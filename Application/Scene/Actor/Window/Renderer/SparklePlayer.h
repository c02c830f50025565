#pragma once

// The sparkle player: one instance per playing timeline, one display node
// per depth, nested timelines as nested instances. Frames are read from the
// file in place at every step.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "Application/Scene/Actor/Window/Renderer/SparkleFile.h"
#include "Application/Scene/Command/Window/WindowDrawTarget.h"

namespace Application::Scene::Actor::Window::Renderer::Sparkle {

// Go-tos taken within one step of one instance. Loop counts can chain into
// very long (though finite) runs; past this many the step ends where it is.
inline constexpr std::uint32_t kMaxFramesPerStep = 4096;

class TimelineInstance;

struct DisplayNode {
  Command::Window::Matrix4 matrix;
  Command::Window::SColor colour = Command::Window::kWhite;
  std::int32_t object = -1;
  std::unique_ptr<TimelineInstance> nested;
  std::int32_t shape = -1;
  bool present = false;
};

class TimelineInstance {
 public:
  // The file must be checked (SparkleFile::Open) and outlive the instance.
  TimelineInstance(const SparkleFile& file, std::uint32_t timeline);

  // One step: the current frame's commands, then the next frame, then the
  // nested timelines.
  void Advance();
  void Draw(const Command::Window::Matrix4& matrix, const Command::Window::SColor& colour,
            Command::Window::WindowDrawTarget& target, const Command::Window::TextureObject* texture) const;
  // Plays on from the label's frame; false (nothing changed) without such a label.
  bool GotoLabel(std::string_view label);

  bool IsStopped() const { return stopped_; }
  void SetStopped(bool stopped) { stopped_ = stopped; }
  std::int32_t CurrentFrame() const { return current_; }
  const std::vector<DisplayNode>& Nodes() const { return nodes_; }
  std::size_t LoopCounterCount() const { return loops_.size(); }

 private:
  void ProcessFrame();
  void ApplyRemovals(std::int32_t frame);
  void Seek(std::int32_t frame);
  void Take(DisplayNode& node, std::uint16_t object);
  static void Reset(DisplayNode& node);

  const SparkleFile& file_;
  std::uint32_t timeline_;
  std::int32_t frameCount_;
  bool stopped_ = false;
  std::int32_t current_ = 0;
  std::vector<DisplayNode> nodes_;
  // Remaining repeats per go-to command (its offset in the file).
  std::map<std::size_t, std::int32_t> loops_;
};

}  // namespace Application::Scene::Actor::Window::Renderer::Sparkle
