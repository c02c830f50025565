#pragma once

// A small vector-style animation as a window's frame (command 15), driven
// by commands 16 (jump to a label), 17 (play or stop) and 18 (blend mode).
//
// The animation player is not built yet: the renderer keeps the interned
// animation name and the values of the commands and draws nothing.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

class RenderSparkle final : public RenderBase {
 public:
  explicit RenderSparkle(const RenderEnvironment& environment) : RenderBase(environment) {}
  ~RenderSparkle() override { Unload(); }

  void Load(std::string_view name);
  void Unload();
  void GotoLabel(std::string_view label) { lastLabel_ = std::string(label); }
  void SetPlaying(bool playing) { playing_ = playing; }
  void SetBlendMode(std::uint32_t mode) { blendMode_ = mode; }

  NameRegistry::Name GetName() const { return name_; }
  bool IsPlaying() const { return playing_; }
  std::uint32_t GetBlendMode() const { return blendMode_; }
  const std::string& GetLastLabel() const { return lastLabel_; }

 private:
  NameRegistry::Name name_ = nullptr;
  std::string lastLabel_;
  bool playing_ = true;
  std::uint32_t blendMode_ = 0;
};

}  // namespace Application::Scene::Actor::Window::Renderer
