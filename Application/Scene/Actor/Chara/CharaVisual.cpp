#include "Application/Scene/Actor/Chara/CharaVisual.h"

#include <cstdio>

#include "Application/Scene/Actor/Chara/CharaActor.h"

namespace Application::Scene::Actor::Chara {

void CharaVisual::SetAppearance(const AppearanceRecord& record) {
  TraceCharaCall(owner_, "Visual.SetAppearance");
  record_ = record;
  loaded_ = false;
  // No phase requests a file: phases 0 to 3 complete inside the call.
  owner_->OnModelReady();
  owner_->SetScaleValue(0);
  loaded_ = true;
}

void CharaVisual::Unload() {
  TraceCharaCall(owner_, "Visual.Unload");
  loaded_ = false;
}

void CharaVisual::GetModelCode(char* out, std::size_t size) const {
  if (out == nullptr || size == 0) return;
  const char* format = kind_ == kPlayer    ? "c%03d"
                       : kind_ == kMonster ? "m%03d"
                       : kind_ == kWeapon  ? "w%03d"
                                           : nullptr;
  if (format == nullptr) {
    std::snprintf(out, size, "c000");
    return;
  }
  std::snprintf(out, size, format, number_);
}

}  // namespace Application::Scene::Actor::Chara
