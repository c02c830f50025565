#include "src/Dw/Animation/AnimationStartUp.h"

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/BlendCurveTable.h"
#include "src/Dw/Animation/ConvertibleCurves.h"
#include "src/Dw/Animation/FixedCurves.h"
#include "src/Dw/SceneGraph/ResourceManager.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr const char* kFactoryCategory = "Ulka.Engine.Dw.Animation";

template <class... Classes>
void CreateHeaps() {
  (Classes::GetHeap(), ...);
}
template <class... Classes>
void DestroyHeaps() {
  (Classes::DestroyHeap(), ...);
}
template <class... Classes>
bool Released() {
  return ((Classes::CurrentHeap() == nullptr) && ...);
}

#define CURVE_HEAPS                                                                                     \
  UnitHeapTObject<CompressedCurve, 100>, UnitHeapTObject<CompressedQuatCurve, 100>,                     \
      UnitHeapTObject<Float3Curve, 100>, UnitHeapTObject<QuantizedQuaternionCurve, 1>,                  \
      UnitHeapTObject<QuaternionCurve, 100>, UnitHeapTObject<FixedCurve, 100>,                          \
      UnitHeapTObject<FixedCurve16, 100>, UnitHeapTObject<LinearCurve16, 100>,                          \
      UnitHeapTObject<FixedQuantizedQuaternionCurve, 300>, UnitHeapTObject<FixedQuaternionCurve, 1000>, \
      UnitHeapTObject<FixedCompressedQuatCurve, 100>, UnitHeapTObject<ConstantCurve, 500>,              \
      UnitHeapTObject<StepCurve, 10>, UnitHeapTObject<FixedFloat3Curve, 100>,                           \
      UnitHeapTObject<FixedCompressedCurve, 100>
}  // namespace

void InitializeAnimation() {
  CreateHeaps<CURVE_HEAPS>();
  BlendCurveTable::GetInstance();
  auto* registry = SceneGraph::Resource::ResourceManager::GetInstance();
  if (registry != nullptr) {
    auto* factory = new (kFactoryCategory) AnimationResourceNodeFactory();
    if (factory != nullptr) registry->GetRegistry().Register(kTypeAnimation, factory);
  }
}

void FinalizeAnimation() {
  BlendCurveTable::Release();
  DestroyHeaps<CURVE_HEAPS>();
}

bool AllCurveHeapsReleased() {
  return Released<CURVE_HEAPS>();
}

#undef CURVE_HEAPS

}  // namespace YORB::Ulka::Engine::Dw::Animation
