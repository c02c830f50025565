#include "src/Dw/Display/SceneServices.h"

#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace D3D = Platform::D3D9;

std::uint32_t GetTargetMultisampleIndex() {
  const Surface* target = RenderTargetSet::Current().colour[0];
  return target ? target->GetDescriptor().multisample : 0;
}

bool SetMultipleRenderTargets(Surface* target1, Surface* target2, Surface* target3) {
  RenderTargetSet& targets = RenderTargetSet::Current();
  Surface* const slots[3] = {target1, target2, target3};
  RenderStateCache* cache = RenderStateCache::GetInstance();
  for (int i = 0; i < 3; ++i) {
    targets.colour[i + 1] = slots[i];
    if (cache)
      cache->SetRenderTarget(static_cast<D3D::DWORD>(i + 1),
                             slots[i] ? slots[i]->GetDeviceSurface() : nullptr);
  }
  return true;
}

Math::Vector& GetViewCameraPosition(Math::Vector& out) {
  Math::Matrix inverse;
  GetTransform(kView).InverseAffine(inverse);
  out.x = inverse.m[3][0];
  out.y = inverse.m[3][1];
  out.z = inverse.m[3][2];
  out.w = 1.0f;
  return out;
}

void NotifyBucketSetCreated(int index) {
  NotifyRenderInterfaceListeners([index](RenderInterfaceListener& l) { l.OnBucketSetCreated(index); });
}

void NotifyBucketSetDestroyed(int index) {
  NotifyRenderInterfaceListeners([index](RenderInterfaceListener& l) { l.OnBucketSetDestroyed(index); });
}

void NotifyBucketSetBegin(int index) {
  NotifyRenderInterfaceListeners([index](RenderInterfaceListener& l) { l.OnBucketSetBegin(index); });
}

void NotifyBucketSetEnd(int index) {
  NotifyRenderInterfaceListeners([index](RenderInterfaceListener& l) { l.OnBucketSetEnd(index); });
}

void NotifyExtraPrimitives(int count) {
  NotifyRenderInterfaceListeners([count](RenderInterfaceListener& l) { l.OnExtraPrimitives(count); });
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
