#include "src/Fw/Graphics/CrossFadeManager.h"

#include "src/Common/FrameTicks.h"
#include "src/Dw/Debug/ScreenDebug.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "src/Fw/SceneObject/MatrixCamera.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

namespace RI = ::YORB::Ulka::Engine::Dw::RenderInterface;

CrossFadeManager* g_instance = nullptr;

// Sampler codes of the render interface.
constexpr std::uint32_t kFilterLinear = 2;
constexpr std::uint32_t kFilterNone = 0;
constexpr std::uint32_t kAddressClamp = 2;
constexpr std::uint32_t kAddressWrap = 0;
constexpr std::uint32_t kBlendOne = 1;
constexpr std::uint32_t kBlendZero = 0;

SceneObject::ICameraContainer* Cameras(SceneObject::IWorld* world) {
  return world ? world->GetCameraContainer() : nullptr;
}

}  // namespace

CrossFadeManager::CrossFadeManager() {
  BindFrameTask<&CrossFadeManager::Update>(task_, this, FrameTaskPriority::UPDATE_FADE);
  g_instance = this;
}

CrossFadeManager::~CrossFadeManager() {
  task_.Unlink();
  if (g_instance == this) g_instance = nullptr;
}

CrossFadeManager* CrossFadeManager::Instance() {
  return g_instance;
}

void CrossFadeManager::Initialize(SceneObject::IWorld* world) {
  world_ = world;
  duration_ = elapsed_ = blend_ = startBlend_ = targetBlend_ = 0.0f;
  hasCamera_ = screenDrawn_ = finished_ = finishedDrawn_ = false;
  screen_ = 0;
  task_.Link();
}

void CrossFadeManager::Finalize() {
  task_.Unlink();
  RemoveCamera();
  world_ = nullptr;
  blend_ = 0.0f;
  duration_ = 0.0f;
}

void CrossFadeManager::RemoveCamera() {
  SceneObject::ICameraContainer* cameras = Cameras(world_);
  if (!cameras) return;
  if (SceneObject::ICamera* camera = cameras->FindCamera(kCameraName)) cameras->DestroyCamera(camera);
}

void CrossFadeManager::StartCrossFade(std::int64_t ticks, float targetBlend) {
  StartCrossFade("", ticks, targetBlend);
}

void CrossFadeManager::StartCrossFade(const char* cameraName, std::int64_t ticks, float targetBlend) {
  elapsed_ = 0.0f;
  elapsedTicks_ = 0;
  durationTicks_ = ticks > 0 ? ticks : 0;
  duration_ = static_cast<float>(Common::FrameTicks(ticks).GetSeconds());
  if (duration_ > 0.0f) {
    blend_ = startBlend_ = 1.0f;
  } else {
    duration_ = 0.0f;
    blend_ = startBlend_ = targetBlend;
  }
  targetBlend_ = targetBlend;
  cameraName_ = cameraName ? cameraName : "";
  hasCamera_ = !cameraName_.empty();
  if (screen_ == 0) {
    MultiScreenManager* screens = MultiScreenManager::Instance();
    // The cross fade is the only user of the second screen.
    const std::int32_t added = screens ? screens->AddScreen() : -1;
    screen_ = added > 0 ? added : 0;
    screenDrawn_ = false;
  }
  SetUpCamera();
  SetScreenVisibility();
  finished_ = finishedDrawn_ = false;
}

void CrossFadeManager::SetUpCamera() {
  SceneObject::ICameraContainer* cameras = Cameras(world_);
  if (!cameras) return;
  if (hasCamera_) RemoveCamera();
  if (cameras->FindCamera(kCameraName)) return;
  SceneObject::ICamera* camera = cameras->CreateCamera(kCameraName, screen_);
  if (!camera) return;
  if (hasCamera_) {
    if (SceneObject::ICamera* named = cameras->FindCamera(cameraName_.c_str())) {
      camera->SetMatrixA(*named->GetMatrixA());
      camera->SetMatrixB(*named->GetMatrixB());
      auto* from = dynamic_cast<SceneObject::MatrixCamera*>(named);
      auto* to = dynamic_cast<SceneObject::MatrixCamera*>(camera);
      if (from && to) to->SetCameraValue(from->GetCameraValue());
    }
  } else {
    // The frozen copy shows camera 0's view at the moment of the start.
    const std::int32_t saved = cameras->GetCurrentCameraId();
    cameras->SetCurrentCameraId(0);
    Math::Matrix view;
    Math::Matrix projection;
    cameras->GetViewMatrix(view);
    cameras->GetProjectionMatrix(projection);
    camera->SetMatrixA(view);
    camera->SetMatrixB(projection);
    camera->SetFlag(0);
    cameras->SetCurrentCameraId(saved);
  }
}

void CrossFadeManager::SetScreenVisibility() {
  MultiScreenManager* screens = MultiScreenManager::Instance();
  if (!screens || screen_ == 0) return;
  // A frozen copy is drawn exactly once and then kept in the screen texture.
  const bool fadeScreenVisible = hasCamera_ || !screenDrawn_;
  screens->SetScreenVisible(screen_, fadeScreenVisible);
  screens->SetScreenVisible(0, hasCamera_ ? blend_ < 1.0f : !fadeScreenVisible);
}

void CrossFadeManager::Update(Common::FrameTicks elapsedTicks) {
  MultiScreenManager* screens = MultiScreenManager::Instance();
  if (blend_ == 0.0f) {
    if (screen_ != 0 && screens) {
      screens->RemoveScreen(screen_);
      if (screens->GetVisibleScreenCount() == 0) screens->SetScreenVisible(0, true);
    }
    screen_ = 0;
    screenDrawn_ = false;
    RemoveCamera();
    finished_ = finishedDrawn_ = false;
  } else {
    SetUpCamera();
    SetScreenVisibility();
  }
  if (duration_ != 0.0f) {
    const std::int64_t ticks = elapsedTicks.GetTicks();
    if (ticks == 0) return;
    elapsedTicks_ += ticks;
    elapsed_ = static_cast<float>(Common::FrameTicks(elapsedTicks_).GetSeconds());
    const float f =
        static_cast<float>(static_cast<double>(elapsedTicks_) / static_cast<double>(durationTicks_));
    if (f < 1.0f) {
      blend_ = startBlend_ + (targetBlend_ - startBlend_) * f;
      return;
    }
    blend_ = targetBlend_;
    elapsed_ = 0.0f;
    duration_ = 0.0f;
    elapsedTicks_ = durationTicks_ = 0;
  }
  finished_ = true;
}

void CrossFadeManager::DrawComposite() {
  MultiScreenManager* screens = MultiScreenManager::Instance();
  if (!screens) return;
  const bool screen0Visible = screens->IsScreenVisible(0);
  if (screen_ != 0 && screens->IsScreenVisible(screen_)) screenDrawn_ = true;
  if (blend_ != 0.0f) {
    RI::GRC::SetDefaultVertexShader(kFullScreenPrograms);
    RI::GRC::SetDefaultPixelShader(kFullScreenPrograms);
    RI::BaseTexture* texture = screen_ != 0 ? screens->GetScreenTexture(screen_) : nullptr;
    RI::GRC::SetTexture(0, texture ? texture : RI::GRC::GetDefaultWhiteTexture());
    RI::GRC::SetSamplerFilter(0, kFilterLinear, kFilterLinear, kFilterNone, 0);
    RI::GRC::SetSamplerAddress(0, kAddressClamp, kAddressClamp, kAddressWrap, kAddressWrap);
    RI::GRC::SetSamplerMipAndAnisotropy(0, 0, 0, 1);
    if (blend_ < 1.0f && screenDrawn_ && screen0Visible) {
      RI::GRC::SetAlphaBlend(true);
      std::uint32_t rgba = 0;
      RI::GRC::PackColor(rgba, blend_, blend_, blend_, blend_);
      // Bytes R, G, B, A as the device's ARGB colour.
      const std::uint32_t argb =
          (rgba & 0xFF000000u) | ((rgba & 0xFFu) << 16) | (rgba & 0xFF00u) | ((rgba >> 16) & 0xFFu);
      RI::GRC::SetBlendFactorsConstant(kBlendFactor, kBlendInverseFactor, kBlendOne, kBlendZero, argb);
    } else {
      RI::GRC::SetAlphaBlend(false);
    }
    RI::GRC::SetLightingEnabled(false);
    RI::GRC::SetDepthTest(false);
    RI::GRC::SetAlphaTest(false);
    RI::GRC::DrawScreenQuad();
  } else if (finished_) {
    finishedDrawn_ = true;
  }
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
