#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"

#include "src/Vfx/Vek/Core/Context.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

namespace {

// The context as its screen manager sees it.
class ContextScreenOwner final : public Draw::IScreenOwner {
 public:
  ContextScreenOwner(Vfx::Vek::Context& context,
                     std::shared_ptr<const EffectsDrawSide::DebugCameraSource> debugCamera)
      : context_(context), debugCamera_(std::move(debugCamera)) {}
  void SetCameras(Draw::EffectsCamera* camera) override { context_.SetCameras(camera); }
  void BuildDrawData() override { context_.BuildDrawData(); }
  std::uint8_t GetDrawAllScreens() const override { return context_.GetDrawAllScreens(); }
  // The adapter's world keeps no engine cameras the screens could follow.
  Draw::IEngineCameraList* GetEngineWorld() const override { return nullptr; }
  const Draw::EffectsCamera* GetDebugCamera() const override {
    return debugCamera_ != nullptr && *debugCamera_ ? (*debugCamera_)() : nullptr;
  }

 private:
  Vfx::Vek::Context& context_;
  std::shared_ptr<const EffectsDrawSide::DebugCameraSource> debugCamera_;
};

// The texture objects whose word the adapter clears when it takes the
// shader manager over.
constexpr std::int32_t kClearedTextureWords[] = {0, 32, 64};

}  // namespace

EffectsDrawSide::EffectsDrawSide() : graphics_(shared_->slot, shaders_) {}

EffectsDrawSide::~EffectsDrawSide() = default;

void EffectsDrawSide::SetContext(Vfx::Vek::Context* context) {
  context_ = context;
  if (context == nullptr) {
    shaders_.ReleaseDeviceResources();
    return;
  }
  for (std::int32_t index : kClearedTextureWords) shaders_.GetTexture(index)->word = 0;
  (void)shaders_.CreateDeviceResources();
  context->SetScreenManagerMaker(
      [shared = shared_](Vfx::Vek::Context& owner) -> std::unique_ptr<Vfx::IVfxObject::IScreenManager> {
        auto screens = std::make_unique<Draw::ScreenManager>(
            std::make_unique<ContextScreenOwner>(owner, shared->debugCamera));
        if (shared->width > 0) screens->SetScreenSizes(shared->width, shared->height);
        screens->Publish(shared->slot);
        return screens;
      });
}

void EffectsDrawSide::SetScreenSizes(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return;
  shared_->width = width;
  shared_->height = height;
  if (Draw::ScreenManager* screens = GetScreens()) screens->SetScreenSizes(width, height);
}

Vfx::IVfxObject::ICamera* EffectsDrawSide::GetCurrentCamera() const {
  return context_ != nullptr ? context_->GetDrawCamera() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
