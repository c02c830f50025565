#include "src/Lay/CutScheduler/LayClips.h"

#include "src/Cut/Scheduler/Clip.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

namespace CutScheduler = Engine::Cut::Scheduler;

LayEnvMapClip::LayEnvMapClip(const std::uint8_t* data, const ClipType* type)
    : EnvMapClip(data, type), listened_(GetLayoutObjectManager()) {
  if (listened_ != nullptr) listened_->AddManagerListener(this);
}

LayEnvMapClip::~LayEnvMapClip() {
  if (listened_ != nullptr) listened_->RemoveManagerListener(this);
}

void LayEnvMapClip::OnFinalize(Parvel::Layout::ILayoutManager* manager) {
  if (manager != listened_) return;
  // The layout's objects go now: the lists found in it must not be used, and
  // the clip must not reach the layout again.
  manager->RemoveManagerListener(this);
  listened_ = nullptr;
  SetPending(true);
}

#define CORVANE_REGIST_LAYOUT_CLIP(Name)                           \
  void Regist##Name(CutScheduler::ClipFactory& registry) {         \
    registry.Regist(Name::kName, &CutScheduler::CreateClip<Name>); \
  }

CORVANE_REGIST_LAYOUT_CLIP(LayGetNumberClip)
CORVANE_REGIST_LAYOUT_CLIP(LayRandomClip)
CORVANE_REGIST_LAYOUT_CLIP(LayShowHideClip)
CORVANE_REGIST_LAYOUT_CLIP(LayMovePosClip)
CORVANE_REGIST_LAYOUT_CLIP(LaySetPosClip)
CORVANE_REGIST_LAYOUT_CLIP(LayTransformClip)
CORVANE_REGIST_LAYOUT_CLIP(LayAmbientLightClip)
CORVANE_REGIST_LAYOUT_CLIP(LayDirectionalLightClip)
CORVANE_REGIST_LAYOUT_CLIP(LayPointLightClip)
CORVANE_REGIST_LAYOUT_CLIP(LaySpotLightClip)
CORVANE_REGIST_LAYOUT_CLIP(LayEnvMapClip)
CORVANE_REGIST_LAYOUT_CLIP(LayFogParamClip)
CORVANE_REGIST_LAYOUT_CLIP(LayWindParamClip)

#undef CORVANE_REGIST_LAYOUT_CLIP

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip
