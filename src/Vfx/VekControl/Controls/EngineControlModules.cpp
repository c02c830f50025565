#include "src/Vfx/VekControl/Controls/EngineControlModules.h"

#include <array>

#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/CameraShake.h"
#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"
#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ModelModule.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/ParticleModules.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "src/Vfx/VekControl/Controls/ValueReport.h"
#include "src/Vfx/VekControl/Controls/Wander.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

const ControlModuleTable& EngineControlModuleTable() {
  static const std::array<ControlModuleDescriptor, 21> descriptors = {AbstractLeafLifeDescriptor(),
                                                                      LeafLifeDescriptor(),
                                                                      AbstractMatrix3DDescriptor(),
                                                                      MatrixLeafDescriptor(),
                                                                      ColorRGBALeafDescriptor(),
                                                                      FilterRadialBlurDescriptor(),
                                                                      FilterRadialBlurCircleDescriptor(),
                                                                      CameraShakeDescriptor(),
                                                                      Position3DRootDescriptor(),
                                                                      Angle3DRootDescriptor(),
                                                                      Scale3DRootDescriptor(),
                                                                      ColorRGBARootDescriptor(),
                                                                      MatrixRootDescriptor(),
                                                                      JointMatrixDescriptor(),
                                                                      WanderDescriptor(),
                                                                      ParticleEmitterDescriptor(),
                                                                      BillboardDescriptor(),
                                                                      ParticleMotionDescriptor(),
                                                                      ParticleOverLifeDescriptor(),
                                                                      ValueReportDescriptor(),
                                                                      ModelDescriptor()};
  static const ControlModuleTable table{descriptors.data(), static_cast<std::uint32_t>(descriptors.size()),
                                        TransformFamilies(), kTransformFamilyCount};
  return table;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
