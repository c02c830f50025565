#include "Application/Scene/Environment/WeatherBlend.h"

#include <algorithm>

#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/Surface.h"
#include "src/Dw/Texture.h"
#include "src/Dw/TextureBlend.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

constexpr const char* kCategory = "Tal.Weather";
// Engine texture codes of the blend target.
constexpr std::uint32_t kRenderTargetUsage = 1;
constexpr std::uint32_t kDefaultPool = 0;
constexpr std::uint32_t kCompressedFormats[] = {24, 25, 26};

// A texture node that can be handed the record it holds.
class BlendTargetNode : public Renderer::TextureResourceNode {
 public:
  void Adopt(Renderer::TextureRecord* record) { ReplaceRecord(record); }
};

RenderInterface::BaseTexture* TextureOf(const Renderer::TextureResourceNode& node) {
  return node.GetRecord() ? node.GetRecord()->GetTexture() : nullptr;
}

// Inline, so that the environment blend runs its eight entries without calls.
inline void BlendFogEntry(Renderer::DrawEnvFog& out, const Renderer::DrawEnvFog& first,
                          const Renderer::DrawEnvFog& second, float t) {
  out.colour = Blend(first.colour, second.colour, t);
  out.nearDistance = Blend(first.nearDistance, second.nearDistance, t);
  out.farDistance = Blend(first.farDistance, second.farDistance, t);
  out.parameter = Blend(first.parameter, second.parameter, t);
  out.direction = Blend(first.direction, second.direction, t);
  out.spread = Blend(first.spread, second.spread, t);
}

}  // namespace

void BlendWindDirection(Renderer::WindParameter& out, const Renderer::WindParameter& first,
                        const Renderer::WindParameter& second, float t) {
  out.SetDirection(Blend(first.GetDirection(), second.GetDirection(), t));
}

std::unique_ptr<DrawEnv> CloneDrawEnvironment(const Renderer::DrawEnv& source) {
  std::unique_ptr<DrawEnv> clone(new (kCategory) DrawEnv);
  clone->Copy(source);  // light environment and set, fogs, wind, cube maps, flags, vertical fog
  clone->SetFogSource(source.GetFogSource());
  clone->SetName(source.GetName());
  return clone;
}

void BlendFog(Renderer::DrawEnvFog& out, const Renderer::DrawEnvFog& first,
              const Renderer::DrawEnvFog& second, float t) {
  BlendFogEntry(out, first, second, t);
}

void CopyFog(Renderer::DrawEnvFog& out, const Renderer::DrawEnvFog& source) {
  out = source;
}

void BlendDrawEnvironment(Renderer::DrawEnv& out, const Renderer::DrawEnv& first,
                          const Renderer::DrawEnv& second, float t, bool alreadyBlended,
                          WindBlendFunction blendWind) {
  if (!alreadyBlended) {
    // The flags switch at the middle of the blend; they are not blended.
    out.SetFlags(t < 0.5f ? second.GetFlags() : first.GetFlags());
    if (out.GetFogCount() != first.GetFogCount() || out.GetFogCount() != second.GetFogCount()) return;
    Renderer::DrawEnvFogSet& fogs = *out.GetFogBlock();
    const Renderer::DrawEnvFogSet& a = *first.GetFogBlock();
    const Renderer::DrawEnvFogSet& b = *second.GetFogBlock();
    for (int i = 0; i < 4; ++i) fogs.header[i] = Blend(a.header[i], b.header[i], t);
    const std::int32_t count = std::min(fogs.count, Renderer::DrawEnvFogSet::kEntries);
    for (std::int32_t i = 0; i < count; ++i) BlendFogEntry(fogs.entries[i], a.entries[i], b.entries[i], t);
  }
  if (blendWind) blendWind(*out.GetWindParameter(), *first.GetWindParameter(), *second.GetWindParameter(), t);
  out.SetVerticalFogRange(Blend(*first.GetVerticalFogRange(), *second.GetVerticalFogRange(), t));
  out.SetVerticalFogTopColor(Blend(*first.GetVerticalFogTopColor(), *second.GetVerticalFogTopColor(), t));
  out.SetVerticalFogMidColor(Blend(*first.GetVerticalFogMidColor(), *second.GetVerticalFogMidColor(), t));
  out.SetVerticalFogBottomColor(
      Blend(*first.GetVerticalFogBottomColor(), *second.GetVerticalFogBottomColor(), t));
}

std::unique_ptr<LightNode> CloneLightNode(const Renderer::LightNode& source) {
  auto clone = std::make_unique<LightNode>();
  clone->CopyParameters(source);
  return clone;
}

std::unique_ptr<Renderer::LightSet> CloneLightSet(const Renderer::LightSet* source) {
  if (!source) return nullptr;
  std::unique_ptr<Renderer::LightSet> clone(new (kCategory) Renderer::LightSet);
  clone->CopyFrom(*source);
  return clone;
}

void BlendMaterialClips(IWeatherValueSink& weather, const LayoutValues& first, const LayoutValues& second,
                        float t) {
  for (const auto& [layout, objectsA] : first) {
    const auto objectsB = second.find(layout);
    if (objectsB == second.end()) continue;
    for (const auto& [object, namesA] : objectsA) {
      const auto namesB = objectsB->second.find(object);
      if (namesB == objectsB->second.end()) continue;
      for (const auto& [name, channelsA] : namesA) {
        const auto channelsB = namesB->second.find(name);
        if (channelsB == namesB->second.end()) continue;
        for (const auto& [channel, valueA] : channelsA) {
          const auto valueB = channelsB->second.find(channel);
          if (valueB == channelsB->second.end()) continue;
          weather.SetLayoutValue(layout, object, name, channel, Blend(valueA, valueB->second, t));
        }
      }
    }
  }
}

std::uint32_t BlendTargetFormat(std::uint32_t sourceFormat) {
  for (std::uint32_t compressed : kCompressedFormats)
    if (sourceFormat == compressed) return kBlendTargetFormat;
  return sourceFormat;
}

RenderInterface::CubeTexture* CreateBlendTargetTexture(const RenderInterface::BaseTexture& source) {
  // A render target: the device blend draws into nothing else.
  return RenderInterface::CubeTexture::Create(source.GetWidth(), source.GetHeight(), 1, kRenderTargetUsage,
                                              BlendTargetFormat(source.GetFormat()), kDefaultPool);
}

std::unique_ptr<Renderer::TextureResourceNode> CreateBlendTarget(
    const Renderer::TextureResourceNode& source) {
  RenderInterface::BaseTexture* texture = TextureOf(source);
  if (!texture) return nullptr;
  auto node = std::make_unique<BlendTargetNode>();
  auto* record = new (kCategory) Renderer::TextureRecord;
  BindTexture(*record, CreateBlendTargetTexture(*texture));
  node->Adopt(record);
  return node;
}

void BindTexture(Renderer::TextureRecord& record, RenderInterface::BaseTexture* texture) {
  record.SetTexture(texture);
}

void BlendCubeTextures(Renderer::TextureResourceNode& out, const Renderer::TextureResourceNode& first,
                       const Renderer::TextureResourceNode& second, float t) {
  RenderInterface::BaseTexture* target = TextureOf(out);
  if (!target) return;
  RenderInterface::GRC::BlendTexture(target, TextureOf(first), TextureOf(second), t);
  Renderer::Material::ResetCurrentMaterial();
}

}  // namespace Application::Scene::Actor::Map::Weather
