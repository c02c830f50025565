#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"

#include <cstring>

#include "Application/Scene/Environment/WeatherBlend.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

// Draw-environment names are compared over at most this many characters.
constexpr std::size_t kNameCompareLength = 64;

const char* NameOf(const Renderer::LightNode* light) {
  const char* name = light != nullptr ? light->GetName() : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace

Renderer::DrawEnv* DrawEnvRecord::Entry(int k) const {
  if (k == 0) return source;
  if (k < 1 || k > static_cast<int>(copies.size())) return nullptr;
  return copies[static_cast<std::size_t>(k - 1)].get();
}

void WeatherLayoutRecords::Clear() {
  drawEnvs_.clear();
  lightSets_.clear();
  lights_.clear();
  screenEnvs_.clear();
  ++generation_;
}

void WeatherLayoutRecords::Collect(const std::vector<Renderer::DrawEnv*>& sources) {
  Clear();
  for (Renderer::DrawEnv* source : sources) {
    if (source == nullptr) continue;
    DrawEnvRecord record;
    record.source = source;
    for (auto& copy : record.copies) copy = Weather::CloneDrawEnvironment(*source);
    if (Renderer::LightSet* set = source->GetLightSet(); set == nullptr) {
      for (auto& copy : record.copies) copy->SetLightSet(nullptr);
    } else {
      auto [it, fresh] = lightSets_.try_emplace(set->GetName());
      LightSetTriple& triple = it->second;
      if (fresh) {
        triple.source = set;
        triple.cloneA = Weather::CloneLightSet(set);
        triple.cloneB = Weather::CloneLightSet(set);
        for (std::uint32_t i = 0; i < set->GetLightCount(); ++i) {
          Renderer::LightNode* light = set->GetLight(i);
          lights_.try_emplace(NameOf(light),
                              LightTriple{{light, triple.cloneA->GetLight(i), triple.cloneB->GetLight(i)}});
        }
      }
      record.copies[0]->SetLightSet(triple.cloneA.get());
      record.copies[1]->SetLightSet(triple.cloneB.get());
      record.copies[2]->SetLightSet(triple.source);
      record.copies[3]->SetLightSet(triple.cloneA.get());
    }
    const Renderer::LightEnv& env = *source->GetLightEnv();
    for (int kind = 0; kind < kLightKinds; ++kind) {
      for (std::uint32_t i = 0; i < env.GetLightCount(kind); ++i) {
        Renderer::LightNode* light = env.GetLight(kind, i);
        lights_.try_emplace(NameOf(light),
                            LightTriple{{light, record.copies[0]->GetLightEnv()->GetLight(kind, i),
                                         record.copies[1]->GetLightEnv()->GetLight(kind, i)}});
      }
    }
    const char* name = source->GetName() != nullptr ? source->GetName() : "";
    drawEnvs_[name] = std::move(record);
  }
}

void ReplaceLight(Renderer::DrawEnv& env, const char* name, Renderer::LightNode* to) {
  if (name == nullptr || to == nullptr) return;
  Renderer::LightEnv& lights = *env.GetLightEnv();
  for (int kind = 0; kind < kLightKinds; ++kind) {
    std::vector<Renderer::LightNode*> kept;
    bool found = false;
    for (std::uint32_t i = 0; i < lights.GetLightCount(kind); ++i) {
      Renderer::LightNode* light = lights.GetLight(kind, i);
      const bool match = std::strcmp(NameOf(light), name) == 0;
      found = found || match;
      kept.push_back(match ? to : light);
    }
    if (!found) continue;
    lights.ClearSlot(kind);
    for (Renderer::LightNode* light : kept) lights.AddLight(kind, light);
  }
  if (Renderer::LightSet* set = env.GetLightSet(); set != nullptr) ReplaceLight(*set, name, to);
}

void ReplaceLight(Renderer::LightSet& set, const char* name, Renderer::LightNode* to) {
  if (name == nullptr || to == nullptr) return;
  std::vector<Renderer::LightNode*> kept;
  bool found = false;
  for (std::uint32_t i = 0; i < set.GetLightCount(); ++i) {
    const bool match = std::strcmp(NameOf(set.GetLight(i)), name) == 0;
    found = found || match;
    kept.push_back(match ? to : set.GetLight(i));
  }
  if (!found) return;
  set.ClearLights();
  for (Renderer::LightNode* light : kept) set.AddLight(light, false);
}

void WeatherLayoutRecords::RegisterLightClip(const char* name, Renderer::LightNode* second,
                                             Renderer::LightNode* third) {
  if (name == nullptr || second == nullptr || third == nullptr) return;
  // Copy 1 and copy 2 take the clip's lights in place of every light of
  // that name; their light sets are the shared clones, so those follow.
  for (auto& [key, record] : drawEnvs_) {
    ReplaceLight(*record.copies[0], name, second);
    ReplaceLight(*record.copies[1], name, third);
  }
  if (auto it = lights_.find(name); it != lights_.end()) {
    it->second.lights[1] = second;
    it->second.lights[2] = third;
  }
  // Pairings hold the triples' lights.
  ++generation_;
}

void WeatherLayoutRecords::OnTimelinesPositioned() {
  for (auto& [name, record] : drawEnvs_) {
    Weather::DrawEnv& copy = *record.copies[0];
    copy.SetFogCount(record.source->GetFogCount());
    if (record.source->GetFogCount() != 0) Weather::CopyFog(*copy.GetFog(0), *record.source->GetFog(0));
  }
}

void WeatherLayoutRecords::SetFogForDrawEnvironment(const char* name, const Renderer::DrawEnvFog& fogA,
                                                    const Renderer::DrawEnvFog& fogB) {
  if (name == nullptr) return;
  for (auto& [key, record] : drawEnvs_) {
    const char* sourceName = record.source->GetName();
    if (sourceName == nullptr || std::strncmp(sourceName, name, kNameCompareLength) != 0) continue;
    for (auto& copy : record.copies) copy->SetFogCount(1);
    Weather::CopyFog(*record.copies[0]->GetFog(0), fogA);
    Weather::CopyFog(*record.copies[1]->GetFog(0), fogB);
    if (record.source->GetFogCount() > 0)
      Weather::CopyFog(*record.copies[2]->GetFog(0), *record.source->GetFog(0));
    Weather::CopyFog(*record.copies[3]->GetFog(0), fogA);
  }
}

void WeatherLayoutRecords::SetScreenEnvironment(const char* name, ScreenEnvObject* object) {
  if (name == nullptr) return;
  if (object == nullptr) {
    screenEnvs_.erase(name);
  } else {
    screenEnvs_[name] = object;
  }
  ++generation_;
}

const DrawEnvRecord* WeatherLayoutRecords::FindDrawEnvironmentRecord(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = drawEnvs_.find(name);
  return it == drawEnvs_.end() ? nullptr : &it->second;
}

}  // namespace Application::Scene::Actor::Map::Environment
