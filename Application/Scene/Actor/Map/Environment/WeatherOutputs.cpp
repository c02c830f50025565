#include "Application/Scene/Actor/Map/Environment/WeatherOutputs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlend.h"
#include "Application/Scene/Actor/Map/Environment/WindBlend.h"
#include "Application/Scene/Environment/WeatherBlend.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

const char* LightNameOf(const Renderer::LightNode* light) {
  const char* name = light != nullptr ? light->GetName() : nullptr;
  return name != nullptr ? name : "";
}

}  // namespace

void WeatherOutputs::Build(const WeatherLayoutRecords& records) {
  pairing_.valid = false;
  for (const auto& [name, triple] : records.GetLights()) {
    auto& out = lights_[name];
    for (int k = 0; k < 3; ++k) {
      const Renderer::LightNode* source = triple.lights[static_cast<std::size_t>(k)];
      out[static_cast<std::size_t>(k)] = source != nullptr ? Weather::CloneLightNode(*source) : nullptr;
      if (out[static_cast<std::size_t>(k)]) out[static_cast<std::size_t>(k)]->SetName(name.c_str());
    }
  }
  for (const auto& [name, triple] : records.GetLightSets()) {
    auto& out = lightSets_[name];
    out[0] = Weather::CloneLightSet(triple.source);
    out[1] = Weather::CloneLightSet(triple.cloneA.get());
    out[2] = Weather::CloneLightSet(triple.cloneB.get());
  }
  for (const auto& [name, record] : records.GetDrawEnvironments()) {
    auto& out = drawEnvs_[name];
    for (int k = 0; k < kDrawEnvEntries; ++k) {
      const Renderer::DrawEnv* entry = record.Entry(k);
      out.outputs[static_cast<std::size_t>(k)] =
          entry != nullptr ? Weather::CloneDrawEnvironment(*entry) : nullptr;
      if (Weather::DrawEnv* env = out.outputs[static_cast<std::size_t>(k)].get()) OwnWindPowerSets(*env);
    }
  }
}

// A clone shares its source's wind power sets, which go with the source's
// layout while the outputs live on (and would be advanced once per sharing
// output each frame): each output gets copies of its own, kept here.
void WeatherOutputs::OwnWindPowerSets(Weather::DrawEnv& env) {
  Renderer::WindParameter& wind = *env.GetWindParameter();
  if (wind.OwnsPowerSets()) return;
  for (std::uint32_t i = 0; i < wind.GetPowerSetCount(); ++i) {
    const Renderer::WindPowerSet* shared = wind.GetPowerSet(i);
    if (shared == nullptr) continue;
    windSets_.emplace_back(shared->Clone());
    wind.SetPowerSet(i, windSets_.back().get(), false);
  }
}

void WeatherOutputs::Bind() {
  for (auto& [name, sets] : lightSets_) {
    for (std::size_t k = 0; k < sets.size(); ++k) {
      Renderer::LightSet* set = sets[k].get();
      if (set == nullptr) continue;
      std::vector<std::string> names;
      for (std::uint32_t i = 0; i < set->GetLightCount(); ++i)
        names.emplace_back(LightNameOf(set->GetLight(i)));
      set->ClearLights();
      for (const std::string& lightName : names) {
        if (auto it = lights_.find(lightName); it != lights_.end() && it->second[k]) {
          set->AddLight(it->second[k].get(), false);
        }
      }
    }
  }
  for (auto& [name, record] : drawEnvs_) {
    for (int k = 0; k < 3; ++k) {
      Weather::DrawEnv* out = record.outputs[static_cast<std::size_t>(k)].get();
      if (out == nullptr || out->GetLightSet() == nullptr) continue;
      if (auto it = lightSets_.find(out->GetLightSet()->GetName()); it != lightSets_.end()) {
        out->SetLightSet(it->second[static_cast<std::size_t>(k)].get());
      }
    }
    if (record.outputs[3] && record.outputs[0])
      record.outputs[3]->SetLightSet(record.outputs[0]->GetLightSet());
    if (record.outputs[4] && record.outputs[1])
      record.outputs[4]->SetLightSet(record.outputs[1]->GetLightSet());
    for (int k = 0; k < kDrawEnvEntries; ++k) {
      Weather::DrawEnv* out = record.outputs[static_cast<std::size_t>(k)].get();
      if (out == nullptr) continue;
      const auto lightIndex = static_cast<std::size_t>(kOutputLightIndex[static_cast<std::size_t>(k)]);
      Renderer::LightEnv& env = *out->GetLightEnv();
      for (int kind = 0; kind < kLightKinds; ++kind) {
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < env.GetLightCount(kind); ++i)
          names.emplace_back(LightNameOf(env.GetLight(kind, i)));
        env.ClearSlot(kind);
        for (const std::string& lightName : names) {
          if (auto it = lights_.find(lightName); it != lights_.end() && it->second[lightIndex]) {
            env.AddLight(kind, it->second[lightIndex].get());
          }
        }
      }
      BindEnvironmentMapSlots(*out);
    }
  }
}

void WeatherOutputs::BuildEnvironmentMaps(const EnvMapClips& clips, EnvMapTargetMaker make) {
  if (make == nullptr) return;
  for (const auto& [name, clip] : clips) {
    if (clip == nullptr) continue;
    // The descriptor list names the textures; one without a descriptor
    // gets no target.
    const std::size_t count =
        EnvMapOutputCount(clip->GetEnvMapTextureCount(0), clip->GetEnvMapDescriptorCount());
    std::vector<std::unique_ptr<Renderer::TextureResourceNode>> targets;
    for (std::size_t i = 0; i < count; ++i) {
      const Renderer::TextureResourceNode* source = clip->GetEnvMapTexture(0, i);
      std::unique_ptr<Renderer::TextureResourceNode> target = source != nullptr ? make(*source) : nullptr;
      if (target != nullptr) {
        if (const ResourceUid* id = clip->GetEnvMapDescriptor(i)) target->SetResourceId(*id);
      }
      targets.push_back(std::move(target));
    }
    envMaps_[name] = std::move(targets);
  }
}

void WeatherOutputs::BindEnvironmentMapSlots(Renderer::DrawEnv& env) const {
  for (const auto& [name, textures] : envMaps_) {
    bool matches = true;
    for (std::int32_t j = 0; j < Renderer::DrawEnv::kCubeMapSlots && matches; ++j) {
      const Renderer::TextureResourceNode* slot = env.GetCubeMap(j);
      if (slot == nullptr) continue;
      const auto index = static_cast<std::size_t>(j);
      matches = index < textures.size() && textures[index] != nullptr &&
                std::memcmp(slot->GetResourceId().bytes, textures[index]->GetResourceId().bytes,
                            sizeof(ResourceUid::bytes)) == 0;
    }
    if (!matches) continue;
    const std::size_t n =
        std::min(textures.size(), static_cast<std::size_t>(Renderer::DrawEnv::kCubeMapSlots));
    for (std::size_t j = 0; j < n; ++j) env.SetCubeMap(static_cast<std::int32_t>(j), textures[j].get());
    return;
  }
}

void WeatherOutputs::ReplaceCubeMapsOf(const WeatherLayoutRecords& going,
                                       const WeatherLayoutRecords* staying) {
  for (auto& [name, record] : drawEnvs_) {
    const DrawEnvRecord* from = going.FindDrawEnvironmentRecord(name.c_str());
    if (from == nullptr) continue;
    const DrawEnvRecord* to = staying != nullptr ? staying->FindDrawEnvironmentRecord(name.c_str()) : nullptr;
    for (int k = 0; k < kDrawEnvEntries; ++k) {
      Weather::DrawEnv* out = record.outputs[static_cast<std::size_t>(k)].get();
      const Renderer::DrawEnv* old = from->Entry(k);
      const Renderer::DrawEnv* next = to != nullptr ? to->Entry(k) : nullptr;
      if (out == nullptr || old == nullptr) continue;
      for (std::int32_t j = 0; j < Renderer::DrawEnv::kCubeMapSlots; ++j) {
        Renderer::TextureResourceNode* slot = out->GetCubeMap(j);
        if (slot != nullptr && slot == old->GetCubeMap(j))
          out->SetCubeMap(j, next != nullptr ? next->GetCubeMap(j) : nullptr);
      }
    }
  }
}

namespace {

BaseTexture* TextureOfNode(const Renderer::TextureResourceNode* node) {
  return node != nullptr && node->GetRecord() != nullptr ? node->GetRecord()->GetTexture() : nullptr;
}

std::vector<BaseTexture*> TexturesOf(const IWeatherClip& clip, int list) {
  std::vector<BaseTexture*> out;
  for (std::size_t i = 0; i < clip.GetEnvMapTextureCount(list); ++i)
    out.push_back(TextureOfNode(clip.GetEnvMapTexture(list, i)));
  return out;
}

EnvMapSources SourcesOf(const WeatherOutputs::EnvMapClips& clips) {
  EnvMapSources sources;
  for (const auto& [name, clip] : clips) {
    if (clip == nullptr) continue;
    sources[name] = EnvMapSource{TexturesOf(*clip, 0), TexturesOf(*clip, 1), clip->GetEnvMapWeight()};
  }
  return sources;
}

}  // namespace

std::size_t WeatherOutputs::BlendEnvironmentMaps(const EnvMapClips& newer, const EnvMapClips& older, float x,
                                                 FourWayTextureBlend blend) const {
  if (envMaps_.empty() || blend == nullptr) return 0;
  EnvMapOutputs outputs;
  for (const auto& [name, textures] : envMaps_) {
    std::vector<BaseTexture*>& targets = outputs[name];
    for (const auto& texture : textures) targets.push_back(TextureOfNode(texture.get()));
  }
  return Environment::BlendEnvironmentMaps(outputs, SourcesOf(newer), SourcesOf(older), x, blend);
}

void WeatherOutputs::Clear() {
  pairing_ = Pairing{};
  // Draw environments refer to the light sets, lights and environment maps:
  // they go first.
  drawEnvs_.clear();
  windSets_.clear();
  envMaps_.clear();
  // Targets belong to the sky layout: the table owns nothing.
  screenEnvs_.clear();
  lightSets_.clear();
  lights_.clear();
}

WeatherOutputs::Pairing& WeatherOutputs::PairWith(const WeatherLayoutRecords& newer,
                                                  const WeatherLayoutRecords& older) {
  if (pairing_.valid && pairing_.newer == &newer && pairing_.older == &older &&
      pairing_.newGeneration == newer.GetGeneration() && pairing_.oldGeneration == older.GetGeneration()) {
    return pairing_;
  }
  pairing_ = Pairing{&newer, &older, newer.GetGeneration(), older.GetGeneration(), true, {}, {}, {}};
  for (auto& [name, record] : drawEnvs_) {
    const DrawEnvRecord* a = newer.FindDrawEnvironmentRecord(name.c_str());
    const DrawEnvRecord* b = older.FindDrawEnvironmentRecord(name.c_str());
    if (a == nullptr || b == nullptr) continue;
    for (int k = 0; k < kDrawEnvEntries; ++k) {
      Weather::DrawEnv* out = record.outputs[static_cast<std::size_t>(k)].get();
      const int entry = k < 3 ? k : k - 3;
      const Renderer::DrawEnv* first = a->Entry(entry);
      const Renderer::DrawEnv* second = b->Entry(entry);
      if (out != nullptr && first != nullptr && second != nullptr)
        pairing_.envs.push_back(EnvPair{out, first, second, k >= 3});
    }
  }
  const auto& newLights = newer.GetLights();
  const auto& oldLights = older.GetLights();
  for (auto& [name, out] : lights_) {
    auto a = newLights.find(name);
    auto b = oldLights.find(name);
    if (a == newLights.end() || b == oldLights.end()) continue;
    for (std::size_t k = 0; k < out.size(); ++k) {
      const Renderer::LightNode* first = a->second.lights[k];
      const Renderer::LightNode* second = b->second.lights[k];
      if (out[k] != nullptr && first != nullptr && second != nullptr)
        pairing_.lights.push_back(LightPair{out[k].get(), first, second});
    }
  }
  const auto& newScreens = newer.GetScreenEnvironments();
  const auto& oldScreens = older.GetScreenEnvironments();
  for (const auto& [name, out] : screenEnvs_) {
    if (out.target == nullptr) continue;
    auto a = newScreens.find(name);
    auto b = oldScreens.find(name);
    if (a == newScreens.end() || b == oldScreens.end() || a->second == nullptr || b->second == nullptr)
      continue;
    pairing_.screens.push_back(ScreenPair{out.target, ScreenEnvBlockView(*out.target),
                                          ScreenEnvBlockView(*a->second), ScreenEnvBlockView(*b->second)});
  }
  return pairing_;
}

void WeatherOutputs::BlendDrawEnvironments(const WeatherLayoutRecords& newer,
                                           const WeatherLayoutRecords& older, float x,
                                           YORB::Ulka::Engine::Common::FrameTicks elapsed, bool keepZoneFog) {
  for (auto& [name, record] : drawEnvs_) {
    for (auto& out : record.outputs) {
      if (out) out->UpdateWind(elapsed);
    }
  }
  for (const EnvPair& pair : PairWith(newer, older).envs)
    Weather::BlendDrawEnvironment(*pair.out, *pair.newer, *pair.older, x, pair.zone && keepZoneFog,
                                  &BlendWindParameter);
}

void WeatherOutputs::BlendZoneOutputs(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older,
                                      float x) {
  for (const EnvPair& pair : PairWith(newer, older).envs) {
    if (pair.zone)
      Weather::BlendDrawEnvironment(*pair.out, *pair.newer, *pair.older, x, false, &BlendWindParameter);
  }
}

void WeatherOutputs::BlendLights(const WeatherLayoutRecords& newer, const WeatherLayoutRecords& older,
                                 float x) {
  for (const LightPair& pair : PairWith(newer, older).lights)
    Weather::BlendLight(*pair.out, *pair.newer, *pair.older, x);
}

void WeatherOutputs::BlendScreenEnvironments(const WeatherLayoutRecords& newer,
                                             const WeatherLayoutRecords& older, float x) {
  for (ScreenPair& pair : PairWith(newer, older).screens) {
    BlendScreenEnvironment(pair.out, pair.newer, pair.older, x);
    pair.target->NotifyParametersChanged();
  }
}

ScreenEnvObject* WeatherOutputs::FindScreenEnvironment(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = screenEnvs_.find(name);
  return it == screenEnvs_.end() ? nullptr : it->second.target;
}

Renderer::DrawEnv* WeatherOutputs::FindDrawEnvironment(const char* name, int index) const {
  if (name == nullptr || index < 0 || index >= kDrawEnvEntries) return nullptr;
  auto it = drawEnvs_.find(name);
  return it == drawEnvs_.end() ? nullptr : it->second.outputs[static_cast<std::size_t>(index)].get();
}

Weather::LightNode* WeatherOutputs::FindLight(const char* name, int k) const {
  if (name == nullptr || k < 0 || k >= 3) return nullptr;
  auto it = lights_.find(name);
  return it == lights_.end() ? nullptr : it->second[static_cast<std::size_t>(k)].get();
}

}  // namespace Application::Scene::Actor::Map::Environment
