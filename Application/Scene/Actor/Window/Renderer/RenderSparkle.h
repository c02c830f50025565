#pragma once

// A small vector-style animation as a window's frame (command 15), driven
// by commands 16 (jump to a label), 17 (play or stop) and 18 (blend mode).
// The file comes from the sparkle file cache and is checked when loaded; a
// file outside the format is given back and nothing is drawn. Its atlas
// texture is the animation's name up to the first "." with ".win32.gtex".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"
#include "Application/Scene/Actor/Window/Renderer/SparkleFile.h"
#include "Application/Scene/Actor/Window/Renderer/SparklePlayer.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor::Window::Renderer {

// Steps run in one draw after a stall; the rest are dropped and the clock
// starts again from the draw (rather than racing through every missed step).
inline constexpr std::uint32_t kMaxSparkleCatchUpSteps = 10;
// Blend mode 1 draws additively.
inline constexpr std::uint32_t kAdditiveSparkleBlend = 1;

class RenderSparkle final : public RenderBase {
 public:
  explicit RenderSparkle(const RenderEnvironment& environment) : RenderBase(environment) {}
  ~RenderSparkle() override { Unload(); }

  void Render(const RenderParameter& parameter) override;

  void Load(std::string_view name);
  void Unload();
  void GotoLabel(std::string_view label);
  void SetPlaying(bool playing);
  void SetBlendMode(std::uint32_t mode) { blendMode_ = mode; }

  NameRegistry::Name GetName() const { return name_; }
  std::uint32_t GetBlendMode() const { return blendMode_; }
  bool HasFile() const { return file_.has_value(); }
  std::uint32_t GetFramePeriod() const { return framePeriod_; }
  const Yorb::Misc::Utf8String& GetAtlasName() const { return atlasName_; }
  const Sparkle::TimelineInstance* GetRoot() const { return root_.get(); }

 private:
  NameRegistry::Name name_ = nullptr;
  // The name the file was taken from the cache under.
  std::string loadedName_;
  std::optional<Sparkle::SparkleFile> file_;
  std::unique_ptr<Sparkle::TimelineInstance> root_;
  Yorb::Misc::Utf8String atlasName_;
  // Milliseconds of the sparkle clock; meaningful once started.
  std::uint64_t nextFrame_ = 0;
  bool clockStarted_ = false;
  std::uint32_t framePeriod_ = 0;
  std::uint32_t blendMode_ = 0;
};

}  // namespace Application::Scene::Actor::Window::Renderer
