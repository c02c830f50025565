#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"

#include "Application/Scene/Actor/Window/Renderer/SparkleFileCache.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

namespace {

constexpr std::string_view kAtlasSuffix = ".win32.gtex";

}  // namespace

void RenderSparkle::Load(std::string_view name) {
  Unload();
  if (env_.styleKeys != nullptr) name_ = env_.styleKeys->Acquire(name);
  if (name.empty() || env_.sparkleFiles == nullptr) return;
  const std::span<const std::uint8_t> bytes = env_.sparkleFiles->Acquire(name);
  if (bytes.empty()) return;
  file_ = Sparkle::SparkleFile::Open(bytes);
  if (!file_) {
    env_.sparkleFiles->Release(name);
    return;
  }
  loadedName_ = std::string(name);
  root_ = std::make_unique<Sparkle::TimelineInstance>(*file_, 0);
  const std::string base(name.substr(0, name.find('.')));
  atlasName_ = Yorb::Misc::Utf8String(env_.sparkleFiles->ResourcePath(base + std::string(kAtlasSuffix)));
  if (env_.textures != nullptr) env_.textures->LoadNamed(atlasName_);
  clockStarted_ = false;
  framePeriod_ = file_->FramePeriod();
}

void RenderSparkle::Unload() {
  root_.reset();
  if (file_) {
    file_.reset();
    if (env_.sparkleFiles != nullptr) env_.sparkleFiles->Release(loadedName_);
    loadedName_.clear();
  }
  if (env_.styleKeys != nullptr) env_.styleKeys->Release(name_);
  name_ = nullptr;
  if (!atlasName_.IsEmpty()) {
    if (env_.textures != nullptr) env_.textures->ReleaseNamed(atlasName_);
    atlasName_ = Yorb::Misc::Utf8String();
  }
}

void RenderSparkle::GotoLabel(std::string_view label) {
  if (root_ && root_->GotoLabel(label)) clockStarted_ = false;
}

void RenderSparkle::SetPlaying(bool playing) {
  if (root_) root_->SetStopped(!playing);
}

void RenderSparkle::Render(const RenderParameter& parameter) {
  if (!root_ || env_.target == nullptr) return;
  const std::uint64_t now = env_.sparkleClock ? env_.sparkleClock() : SteadyMilliseconds();
  if (!clockStarted_) {
    nextFrame_ = now;
    clockStarted_ = true;
  }
  for (std::uint32_t steps = 0; now >= nextFrame_; ++steps) {
    if (steps == kMaxSparkleCatchUpSteps) {
      nextFrame_ = now + framePeriod_;
      break;
    }
    root_->Advance();
    nextFrame_ += framePeriod_;
  }
  const Cmd::TextureObject* texture =
      env_.textures != nullptr ? env_.textures->FindNamed(atlasName_) : nullptr;
  const float scale = env_.UiScale();
  const Matrix4 base = Matrix4::Scaling(scale, scale, 1.0f) * parameter.matrix;
  Cmd::WindowDrawTarget& target = *env_.target;
  target.SetLinearFilter(true);
  target.SetAdditiveBlend(blendMode_ != 0);
  root_->Draw(base, parameter.colour, target, texture);
  target.SetAdditiveBlend(false);
}

}  // namespace Application::Scene::Actor::Window::Renderer
