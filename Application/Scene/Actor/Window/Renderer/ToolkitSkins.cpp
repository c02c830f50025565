#include "Application/Scene/Actor/Window/Renderer/ToolkitSkins.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/StyleTable.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/StyleFileSet.h"
#include "yorb/Misc/NativePath.h"

namespace Application::Scene::Actor::Window::Renderer {

namespace TU = Tovi::Utility;

namespace {

// A style file as the renderers see it, on one thread.
class ToolkitSkinData final : public SkinData {
 public:
  ToolkitSkinData(std::string_view path, TU::AnimationClock clock) : set_(path, clock), clock_(clock) {
    Build();
  }

  const TU::StyleFileSet& Set() const { return set_; }
  const std::vector<std::string>& Textures() const { return textures_; }
  const SkinElement* ElementOf(const TU::Skin* skin) const {
    const auto found = elements_.find(skin);
    return found == elements_.end() ? nullptr : found->second.get();
  }
  const TU::Skin* AnimationOf(const SkinElement& element) const {
    const auto found = animations_.find(&element);
    return found == animations_.end() ? nullptr : found->second;
  }
  TU::AnimationClock Clock() const { return clock_; }

  std::int32_t uses = 0;

 private:
  void Build() {
    const TU::SkinResources* skins = set_.GetResources().GetSkins();
    if (skins == nullptr) {
      return;
    }
    for (const std::string& image : skins->GetImages()) {
      textures_.push_back(Yorb::Misc::ToNativePath(image));
    }
    // Every skin has its element before any is filled: merged skins may
    // name skins written after them.
    for (const auto& [name, skin] : skins->GetSkins()) {
      elements_.emplace(&skin, std::make_unique<SkinElement>());
    }
    for (const auto& [skin, element] : elements_) {
      Fill(*skin, *element);
    }
  }

  static SkinElementKind KindOf(TU::SkinKind kind) {
    switch (kind) {
      case TU::SkinKind::kCell:
        return SkinElementKind::Image;
      case TU::SkinKind::kMerged:
        return SkinElementKind::Group;
      case TU::SkinKind::kAnimation:
        return SkinElementKind::Reference;
      case TU::SkinKind::kImage:
        return SkinElementKind::FittedPicture;
      case TU::SkinKind::kGradient:
        return SkinElementKind::Gradient;
    }
    return SkinElementKind::Group;
  }

  // Bytes R, G, B, A (R lowest) as A, R, G, B from the top byte.
  static std::uint32_t GradientCorner(std::uint32_t rgba) {
    const std::uint32_t red = rgba & 0xFFu;
    const std::uint32_t green = (rgba >> 8) & 0xFFu;
    const std::uint32_t blue = (rgba >> 16) & 0xFFu;
    const std::uint32_t alpha = (rgba >> 24) & 0xFFu;
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
  }

  void Fill(const TU::Skin& skin, SkinElement& element) {
    element.kind = KindOf(skin.GetKind());
    const TU::SkinMargins& hit = skin.GetHitMargin();
    element.left = hit[0];
    element.top = hit[1];
    element.right = hit[2];
    element.bottom = hit[3];
    const TU::SkinMargins& margin = skin.GetSkinMargin();
    element.a = margin[0];
    element.b = margin[1];
    element.c = margin[2];
    element.d = margin[3];
    if (const TU::SkinCellTable* table = skin.GetCellTable()) {
      element.textureIndex = static_cast<std::uint32_t>(table->image);
      element.image.textureIndex = static_cast<std::uint32_t>(table->image);
      element.image.rows = static_cast<std::uint32_t>(table->rows > 0 ? table->rows : 0);
      element.image.columns = static_cast<std::uint32_t>(table->columns > 0 ? table->columns : 0);
      element.image.pixelExact = table->visualFilter != 0;
      for (const TU::SkinCell& cell : table->cells) {
        element.image.parts.push_back(SkinImagePart{static_cast<std::uint32_t>(cell.drawMode), cell.left,
                                                    cell.right, cell.top, cell.bottom});
      }
    }
    if (const TU::SkinGradient* gradient = skin.GetGradient()) {
      element.gradientColours = {GradientCorner(gradient->topLeft), GradientCorner(gradient->topRight),
                                 GradientCorner(gradient->bottomLeft), GradientCorner(gradient->bottomRight)};
      element.gradientMode = gradient->pattern;
    }
    for (const TU::SkinReference& reference : skin.GetReferences()) {
      if (const SkinElement* child = ElementOf(reference.skin)) {
        element.children.push_back(child);
      }
    }
    if (skin.GetKind() == TU::SkinKind::kAnimation) {
      animations_.emplace(&element, &skin);
    }
  }

  TU::StyleFileSet set_;
  std::vector<std::string> textures_;
  std::unordered_map<const TU::Skin*, std::unique_ptr<SkinElement>> elements_;
  std::unordered_map<const SkinElement*, const TU::Skin*> animations_;
  TU::AnimationClock clock_;
};

// One renderer's playback of one resource's animation skins (a renderer
// drops it when it loads another resource).
class RendererSkinPlayback final : public SkinPlayback {
 public:
  RendererSkinPlayback(const ToolkitSkinData* data, TU::AnimationClock clock) : data(data), states(clock) {}
  const ToolkitSkinData* const data;
  TU::AnimationSkinStates states;
};

// The key of the renderers' resources among the thread's caches.
constexpr char kToolkitSkinsKey = 0;

// The drawing thread's resources by name, each counted by its loads. They
// go before the thread's style files, which they release.
class SkinDataCache final : public Tovi::ThreadResourceCache {
 public:
  std::map<std::string, std::unique_ptr<ToolkitSkinData>, std::less<>> resources;
};

SkinDataCache* FindSkinDataCache() {
  Tovi::ThreadRegistries* registries = Tovi::ThreadRegistries::Get();
  return registries != nullptr ? static_cast<SkinDataCache*>(registries->FindCache(&kToolkitSkinsKey))
                               : nullptr;
}

// Every SkinData this toolkit sees is one it made.
const ToolkitSkinData& Own(const SkinData& data) {
  return static_cast<const ToolkitSkinData&>(data);
}

SkinEntry EntryOf(const ToolkitSkinData& data, const Tovi::StyleSkin* skin) {
  SkinEntry entry;
  const TU::PropertySkin* propertySkin = data.Set().AsPropertySkin(skin);
  if (propertySkin == nullptr) {
    return entry;
  }
  const TU::WidgetPartProperty& property = *propertySkin->property;
  entry.element = data.ElementOf(property.skin);
  entry.frameOffsetX = property.skinOffsetX;
  entry.frameOffsetY = property.skinOffsetY;
  entry.contentOffsetX = property.contentOffsetX;
  entry.contentOffsetY = property.contentOffsetY;
  const auto pack = [](const TU::WidgetColour& colour) {
    return static_cast<std::uint32_t>(colour.red) | (static_cast<std::uint32_t>(colour.green) << 8) |
           (static_cast<std::uint32_t>(colour.blue) << 16) | (static_cast<std::uint32_t>(colour.alpha) << 24);
  };
  entry.textColour = pack(property.fontColor);
  entry.edgeColour = pack(property.fontEdgeColor);
  return entry;
}

}  // namespace

ToolkitSkins::ToolkitSkins(TU::AnimationClock clock) : clock_(clock) {}

const SkinData* ToolkitSkins::LoadSkin(std::string_view name) {
  TU::CreateStyleResourcesCache();
  auto& cache = static_cast<SkinDataCache&>(
      *Tovi::ThreadRegistries::Get()->AddCache(&kToolkitSkinsKey, std::make_unique<SkinDataCache>()));
  auto found = cache.resources.find(name);
  if (found == cache.resources.end()) {
    found = cache.resources.emplace(std::string(name), std::make_unique<ToolkitSkinData>(name, clock_)).first;
  }
  ++found->second->uses;
  return found->second.get();
}

void ToolkitSkins::UnloadSkin(std::string_view name) {
  SkinDataCache* cache = FindSkinDataCache();
  if (cache == nullptr) {
    return;
  }
  const auto found = cache->resources.find(name);
  if (found != cache->resources.end() && --found->second->uses <= 0) {
    cache->resources.erase(found);
  }
}

bool ToolkitSkins::FindStyle(const SkinData& resource, std::string_view styleName, std::string_view styleKey,
                             std::string_view variant, SkinEntryTable& table) {
  const ToolkitSkinData& data = Own(resource);
  Tovi::StyleLookupResult result;
  if (!Tovi::StyleTable::Find(&data.Set(), variant, styleKey, styleName, result)) {
    return false;
  }
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    table.entries[i] = EntryOf(data, result.Skin(i));
  }
  table.fallback = SkinEntry{};
  table.originX = result.floats[0];
  table.originY = result.floats[1];
  return true;
}

std::span<const std::string> ToolkitSkins::TextureNames(const SkinData& data) {
  return Own(data).Textures();
}

const SkinElement* ToolkitSkins::Resolve(const SkinData& resource, const SkinElement& reference,
                                         std::unique_ptr<SkinPlayback>& playback, float offset[2]) {
  offset[0] = 0.0f;
  offset[1] = 0.0f;
  const ToolkitSkinData& data = Own(resource);
  const TU::Skin* animation = data.AnimationOf(reference);
  if (animation == nullptr) {
    return nullptr;
  }
  auto* own = dynamic_cast<RendererSkinPlayback*>(playback.get());
  if (own == nullptr || own->data != &data) {
    auto made = std::make_unique<RendererSkinPlayback>(&data, data.Clock());
    own = made.get();
    playback = std::move(made);
  }
  return data.ElementOf(TU::UpdateAnimationSkin(own->states, *animation, offset));
}

ToolkitSkins& ToolkitSkins::Shared() {
  static ToolkitSkins skins;
  return skins;
}

}  // namespace Application::Scene::Actor::Window::Renderer
