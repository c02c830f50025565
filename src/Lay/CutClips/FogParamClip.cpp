#include "src/Lay/CutClips/FogParamClip.h"

#include <cstring>

#include "src/Cut/Plugins/Listeners/ClipListeners.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

namespace CutData = Cut::Scheduler::CutData;
using Cut::Plugins::CharacterListenerOf;
using Cut::Plugins::CurveList;
using Cut::Plugins::CurveSource;
using Cut::Scheduler::ClipParameter;

namespace {
enum DirectionMode : std::int32_t { kForward = 0, kDown = 1, kUp = 2, kFromCurves = 3 };
}  // namespace

FogParamClip::~FogParamClip() = default;

std::int32_t FogParamClip::GetEndFrame() const {
  return IsComplete() ? CutData::I32(data_ + kEndOffset) : GetStartFrame();
}

void FogParamClip::OnEnter(const ClipParameter& parameter) {
  ClipBase::OnEnter(parameter);
  // The node of an earlier run goes first: a cut that loops enters the clip
  // again and again.
  curves_.Close();
  environments_.clear();
  if (!IsComplete()) {
    SetFinishRequest(true);
    return;
  }
  if (CharacterListenerOf(*this) == nullptr) return;
  curves_.OpenLocal(parameter.scheduler, CutData::I32(data_ + kResourceOffset));
  const char* name = reinterpret_cast<const char*>(data_ + kSourceOffset);
  const std::size_t length = strnlen(name, kSourceSize);
  if (layout_ == nullptr || length == kSourceSize) return;  // no layout, or a name without end
  const Lay::Parvel::LayoutDrawEnvContainer* objects = layout_->GetDrawEnvContainer();
  if (objects == nullptr) return;
  for (auto at = objects->Begin(); objects->IsValid(at); objects->Next(at)) {
    const Lay::Parvel::LayoutDrawEnvObject* object = objects->GetValue(at);
    DrawEnv* environment = object != nullptr ? object->GetDrawEnv() : nullptr;
    // The renderer keeps the fog source as a word; a layout's is its name text.
    const char* source =
        environment != nullptr ? static_cast<const char*>(environment->GetFogSource()) : nullptr;
    if (source != nullptr && std::strcmp(source, name) == 0) environments_.insert(environment);
  }
}

void FogParamClip::OnIdle(const ClipParameter& parameter) {
  ClipBase::OnIdle(parameter);
  // Without curves there is nothing to sample and no environment to write.
  if (!IsComplete() || !curves_.IsOpen()) return;
  const float d = static_cast<float>(GetLocalTime()) / static_cast<float>(parameter.GetTicksPerFrame());
  const CurveList* color = curves_.FindTrack("Color");
  const CurveList* fog = curves_.FindTrack("Fog");
  const auto value = [d](const CurveList* track, const char* name, float fallback) {
    float out = fallback;
    CurveSource::Sample(track, name, d, &out);
    return out;
  };
  fog_[0] = value(color, "tx", 0.0f) * value(color, "sx", 1.0f);
  fog_[1] = value(color, "ty", 0.0f) * value(color, "sy", 1.0f);
  fog_[2] = value(color, "tz", 0.0f) * value(color, "sz", 1.0f);
  fog_[3] = value(color, "rx", 0.0f);
  fog_[4] = value(fog, "tx", 0.0f);
  fog_[5] = value(fog, "ty", 0.0f);
  fog_[6] = value(fog, "tz", 0.0f);
  const float direction[4][3] = {
      {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  const std::int32_t mode = CutData::I32(data_ + kDirectionOffset);
  if (mode >= kForward && mode <= kFromCurves) {
    if (mode == kFromCurves) {
      fog_[8] = value(fog, "rx", 0.0f);
      fog_[9] = value(fog, "ry", 0.0f);
      fog_[10] = value(fog, "rz", 0.0f);
    } else {
      fog_[8] = direction[mode][0];
      fog_[9] = direction[mode][1];
      fog_[10] = direction[mode][2];
    }
    fog_[11] = 1.0f;
  }
  for (DrawEnv* environment : environments_) {
    environment->SetFogCount(1);
    Dw::Renderer::DrawEnvFog* entry = environment->GetFog(0);
    if (entry == nullptr) continue;
    entry->colour = {fog_[0], fog_[1], fog_[2], fog_[3]};
    entry->nearDistance = fog_[4];
    entry->farDistance = fog_[5];
    entry->parameter = fog_[6];
    std::memcpy(&entry->spare, &fog_[7], sizeof(entry->spare));  // carried bit for bit
    entry->direction = {fog_[8], fog_[9], fog_[10], fog_[11]};
  }
}

void FogParamClip::OnFinish(const ClipParameter& parameter) {
  ClipBase::OnFinish(parameter);
  curves_.Close();
}

}  // namespace YORB::Ulka::Engine::Lay::CutClips
