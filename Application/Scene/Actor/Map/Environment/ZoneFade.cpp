#include "Application/Scene/Actor/Map/Environment/ZoneFade.h"

#include <algorithm>

#include "Application/Scene/Environment/WeatherBlend.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

bool IsOutdoorZone(const std::string& name) {
  return Contains(name, "dwev_0");
}

bool IsInteriorZone(const std::string& name) {
  return Contains(name, "dwev_1") || Contains(name, "dwev_2");
}

void FogFadeTable::Evaluate(float step, Renderer::DrawEnvFogSet& out) const {
  const float t = step / kZoneFadeFrames;
  out.count = base.count;
  for (int i = 0; i < 4; ++i) out.header[i] = Weather::Blend(target.header[i], base.header[i], t);
  const std::int32_t count = std::clamp(base.count, 0, Renderer::DrawEnvFogSet::kEntries);
  for (std::int32_t i = 0; i < count; ++i)
    Weather::BlendFog(out.entries[i], target.entries[i], base.entries[i], t);
}

void ZoneFade::ChangeZone(const std::string& newName, const std::string& oldName,
                          const WeatherOutputs& outputs) {
  currentZone_ = newName;
  cameraZone_ = newName;
  if (newName == oldName) return;
  direction_ = kNone;
  if (IsOutdoorZone(newName) && IsInteriorZone(oldName)) {
    direction_ = kToOutdoor;
  } else if (IsInteriorZone(newName) && IsOutdoorZone(oldName)) {
    direction_ = kIntoInterior;
    currentZone_ = oldName;
  } else {
    return;
  }
  const auto& records = outputs.GetDrawEnvironments();
  auto outdoor = records.find(currentZone_);
  if (outdoor == records.end()) return;
  progress_ = 0.0f;
  for (const auto& [name, record] : records) {
    const Weather::DrawEnv* source = record.outputs[0].get();
    if (source == nullptr || source->GetName() == nullptr || !IsInteriorZone(source->GetName())) continue;
    const OutputDrawEnvRecord& target = direction_ == kIntoInterior ? record : outdoor->second;
    if (!record.outputs[3] || !record.outputs[4] || !target.outputs[0] || !target.outputs[1]) continue;
    auto& pair = tables_[name];
    pair[0].base = *record.outputs[3]->GetFogBlock();
    pair[0].target = *target.outputs[0]->GetFogBlock();
    pair[1].base = *record.outputs[4]->GetFogBlock();
    pair[1].target = *target.outputs[1]->GetFogBlock();
  }
}

void ZoneFade::Step(WeatherOutputs& outputs, const WeatherLayoutRecords& newer,
                    const WeatherLayoutRecords& older, float x,
                    YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const bool outdoorCamera = IsOutdoorZone(cameraZone_);
  auto& records = outputs.GetDrawEnvironments();
  if (progress_ < 1.0f) {
    const float frames = TicksToFrames(elapsed);
    progress_ = std::min(progress_ + frames / kZoneFadeFrames, 1.0f);
    const float step = progress_ * kZoneFadeFrames;
    for (const auto& [name, pair] : tables_) {
      auto it = records.find(name);
      if (it == records.end() || !it->second.outputs[3] || !it->second.outputs[4]) continue;
      pair[0].Evaluate(step, *it->second.outputs[3]->GetFogBlock());
      pair[1].Evaluate(step, *it->second.outputs[4]->GetFogBlock());
    }
  }
  if (currentZone_.empty() || progress_ < 1.0f) return;
  outputs.BlendZoneOutputs(newer, older, x);
  tables_.clear();
  if (!outdoorCamera) return;
  const DrawEnvRecord* a = newer.FindDrawEnvironmentRecord(currentZone_.c_str());
  const DrawEnvRecord* b = older.FindDrawEnvironmentRecord(currentZone_.c_str());
  if (a == nullptr || b == nullptr || a->copies[0] == nullptr || b->copies[0] == nullptr) return;
  for (auto& [name, record] : records) {
    if (!IsInteriorZone(name) || !record.outputs[3] || !record.outputs[4]) continue;
    const std::int32_t count = std::min(a->source->GetFogCount(), Renderer::DrawEnvFogSet::kEntries);
    for (std::int32_t i = 0; i < count; ++i) {
      // Fog entries beyond what an output or the old zone holds are left.
      if (i >= record.outputs[3]->GetFogCount() || i >= record.outputs[4]->GetFogCount() ||
          i >= b->source->GetFogCount() || i >= a->copies[0]->GetFogCount() ||
          i >= b->copies[0]->GetFogCount()) {
        break;
      }
      Weather::BlendFog(*record.outputs[3]->GetFog(i), *a->source->GetFog(i), *b->source->GetFog(i), x);
      Weather::BlendFog(*record.outputs[4]->GetFog(i), *a->copies[0]->GetFog(i), *b->copies[0]->GetFog(i), x);
    }
  }
}

void ZoneFade::UpdateInteriorFade(float frames) {
  interiorFade_ += (inInterior_ ? -kInteriorFadePerFrame : kInteriorFadePerFrame) * frames;
  interiorFade_ = std::clamp(interiorFade_, 0.0f, 1.0f);
}

}  // namespace Application::Scene::Actor::Map::Environment
