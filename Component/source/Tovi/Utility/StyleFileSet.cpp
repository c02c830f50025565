#include "Component/source/Tovi/Utility/StyleFileSet.h"

#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Utility {

// --- views ---

class StyleFileSet::PartView final : public StylePart {
 public:
  bool IsNested() const override { return nested_ != nullptr || nestedMissing_; }
  const StylePartGroup* NestedGroup() const override;
  const StyleSkin* FindSkin(std::string_view name) const override {
    const auto found = skins_.find(name);
    return found == skins_.end() ? nullptr : found->second;
  }

  std::map<std::string, const PropertySkin*, std::less<>> skins_;
  const RecordView* nested_ = nullptr;
  bool nestedMissing_ = false;
};

class StyleFileSet::RecordView final : public StyleRecord {
 public:
  const StylePart* FindPart(std::string_view name) const override {
    const auto found = parts_.find(name);
    return found == parts_.end() ? nullptr : found->second.get();
  }
  std::array<float, 2> Floats() const override { return floats_; }

  std::map<std::string, std::unique_ptr<PartView>, std::less<>> parts_;
  std::array<float, 2> floats_{};
};

class StyleFileSet::TableView final : public StyleRecordTable {
 public:
  const StyleRecord* FindRecord(std::string_view styleName) const override {
    const auto found = records_.find(styleName);
    return found == records_.end() ? nullptr : found->second;
  }
  const StyleRecord* FirstRecord() const override {
    return records_.empty() ? nullptr : records_.begin()->second;
  }

  std::map<std::string, const RecordView*, std::less<>> records_;
};

const StylePartGroup* StyleFileSet::PartView::NestedGroup() const {
  return nested_;
}

// --- the set ---

StyleFileSet::StyleFileSet(std::string_view path, AnimationClock clock)
    : path_(path),
      resources_(&AcquireStyleResources(path)),
      owner_(StyleResourcesCache::Get()),
      clock_(clock),
      animations_(clock) {
  BuildSkinParts();
  for (const auto& [type, table] : resources_->GetWidgets()) {
    auto view = std::make_unique<TableView>();
    for (const auto& [name, style] : table->GetStyles()) {
      view->records_.emplace(name, ViewOf(*style));
    }
    tables_.emplace(type, std::move(view));
  }
}

StyleFileSet::~StyleFileSet() {
  if (StyleResourcesCache* cache = StyleResourcesCache::Get(); cache != nullptr && cache == owner_) {
    cache->Release(path_);
  }
}

const StyleFileSet::RecordView* StyleFileSet::ViewOf(const WidgetStyle& style) {
  const auto found = records_.find(&style);
  if (found != records_.end()) {
    return found->second.get();
  }
  // Entered before its parts are read: references only reach styles of
  // widgets written earlier, so this never recurses into itself.
  RecordView& view = *records_.emplace(&style, std::make_unique<RecordView>()).first->second;
  view.floats_ = {style.GetCursorPointX(), style.GetCursorPointY()};
  for (const auto& [name, parts] : style.GetParts()) {
    auto part = std::make_unique<PartView>();
    if (parts->IsActual()) {
      const auto& actual = static_cast<const WidgetPartsActual&>(*parts);
      for (const auto& [condition, property] : actual.GetProperties()) {
        auto skin = std::make_unique<PropertySkin>();
        skin->property = &property;
        if (const SkinPart* layout = FindSkinPart(property.skin)) {
          static_cast<SkinPart&>(*skin) = *layout;
        } else {
          skin->kind = SkinPartKind::kGroup;
        }
        part->skins_.emplace(condition, skin.get());
        propertyIndex_.emplace(skin.get(), skin.get());
        propertySkins_.push_back(std::move(skin));
      }
    } else if (const WidgetStyle* referenced = parts->GetReferencedStyle()) {
      part->nested_ = ViewOf(*referenced);
    } else {
      part->nestedMissing_ = true;
    }
    view.parts_.emplace(name, std::move(part));
  }
  return &view;
}

void StyleFileSet::FillSkinPart(const Skin& skin, SkinPart& part) const {
  const SkinMargins& border = skin.GetBorderThickness();
  part.padding = Thickness{border[0], border[1], border[2], border[3]};
  switch (skin.GetKind()) {
    case SkinKind::kCell: {
      part.kind = SkinPartKind::kImage;
      const SkinCellTable* table = skin.GetCellTable();
      if (table != nullptr) {
        part.columns =
            static_cast<std::uint8_t>(table->columns > 0 && table->columns < 256 ? table->columns : 0);
        part.rows = static_cast<std::uint8_t>(table->rows > 0 && table->rows < 256 ? table->rows : 0);
        for (const SkinCell& cell : table->cells) {
          part.pieces.push_back(
              RectTemplate<float>{cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top});
        }
      }
      break;
    }
    case SkinKind::kMerged:
      part.kind = SkinPartKind::kGroup;
      for (const SkinReference& reference : skin.GetReferences()) {
        const auto found = skinParts_.find(reference.skin);
        part.members.push_back(SkinPart::Member{found != skinParts_.end() ? found->second.get() : nullptr,
                                                reference.isMinimumSize});
      }
      break;
    case SkinKind::kAnimation:
      // The name is set by the caller, which has it.
      part.kind = SkinPartKind::kReference;
      break;
    case SkinKind::kImage:
    case SkinKind::kGradient:
      // Their size comes from the drawing, not from the file.
      part.kind = SkinPartKind::kGroup;
      break;
  }
}

void StyleFileSet::BuildSkinParts() {
  const SkinResources* skins = resources_->GetSkins();
  if (skins == nullptr) {
    return;
  }
  // Every skin has its part before any is filled: merged skins may name
  // skins written after them.
  for (const auto& [name, skin] : skins->GetSkins()) {
    skinParts_.emplace(&skin, std::make_unique<SkinPart>());
  }
  for (const auto& [name, skin] : skins->GetSkins()) {
    SkinPart& part = *skinParts_.at(&skin);
    FillSkinPart(skin, part);
    if (skin.GetKind() == SkinKind::kAnimation) {
      part.reference = name;
    }
  }
}

const StyleRecordTable* StyleFileSet::FindStyleTable(std::string_view setName) const {
  const auto found = tables_.find(setName);
  return found == tables_.end() ? nullptr : found->second.get();
}

const StyleValue* StyleFileSet::FindValue(std::string_view) const {
  return nullptr;
}

const PropertySkin* StyleFileSet::AsPropertySkin(const StyleSkin* skin) const {
  const auto found = propertyIndex_.find(skin);
  return found == propertyIndex_.end() ? nullptr : found->second;
}

const SkinPart* StyleFileSet::AsSkinPart(const StyleSkin* skin) const {
  return AsPropertySkin(skin);
}

const SkinPart* StyleFileSet::FindSkinPart(const Skin* skin) const {
  if (skin == nullptr) {
    return nullptr;
  }
  const auto found = skinParts_.find(skin);
  return found == skinParts_.end() ? nullptr : found->second.get();
}

namespace {

// An owner's playback of one style file's animation skins. States are kept
// by skin id within the file, so a playback made for another file (by path)
// starts again rather than read that file's ids.
class StyleFileOwnerPlayback final : public SkinPlayback {
 public:
  StyleFileOwnerPlayback(std::string_view path, AnimationClock clock) : path(path), states(clock) {}
  const std::string path;
  AnimationSkinStates states;
};

}  // namespace

AnimationSkinStates& StyleFileSet::StatesFor(SkinPlaybackSlot* playback) const {
  if (playback == nullptr) {
    return animations_;
  }
  auto* own = dynamic_cast<StyleFileOwnerPlayback*>(playback->get());
  if (own == nullptr || own->path != path_) {
    auto made = std::make_unique<StyleFileOwnerPlayback>(path_, clock_);
    own = made.get();
    *playback = std::move(made);
  }
  return own->states;
}

const SkinPart* StyleFileSet::FindReferencedPart(std::string_view name, SkinPlaybackSlot* playback) const {
  const SkinResources* skins = resources_->GetSkins();
  const Skin* skin = skins != nullptr ? skins->FindSkin(name) : nullptr;
  if (skin == nullptr || skin->GetKind() != SkinKind::kAnimation) {
    return nullptr;
  }
  float offset[2] = {0.0f, 0.0f};
  return FindSkinPart(UpdateAnimationSkin(StatesFor(playback), *skin, offset));
}

StyleFileSetLoader::~StyleFileSetLoader() = default;

std::shared_ptr<const StyleSet> StyleFileSetLoader::Load(std::string_view file) {
  auto found = sets_.find(file);
  if (found == sets_.end()) {
    found = sets_.emplace(std::string(file), std::make_shared<const StyleFileSet>(file)).first;
  }
  return found->second;
}

namespace {

// The key of the loader among the thread's caches.
constexpr char kStyleFileLoaderKey = 0;

class StyleFileLoaderCache final : public ThreadResourceCache {
 public:
  StyleFileSetLoader loader;
};

}  // namespace

void InstallStyleFileLoader() {
  CreateStyleResourcesCache();
  ThreadResourceCache* cache =
      ThreadRegistries::Get()->AddCache(&kStyleFileLoaderKey, std::make_unique<StyleFileLoaderCache>());
  InstallThreadContext().SetStyleSetLoader(&static_cast<StyleFileLoaderCache*>(cache)->loader);
}

void UninstallStyleFileLoader() {
  ThreadRegistries* registries = ThreadRegistries::Get();
  if (registries == nullptr) {
    return;
  }
  auto* cache = static_cast<StyleFileLoaderCache*>(registries->FindCache(&kStyleFileLoaderKey));
  if (cache == nullptr) {
    return;
  }
  if (ThreadContext* context = ThreadContext::Get();
      context != nullptr && context->GetStyleSetLoader() == &cache->loader) {
    context->SetStyleSetLoader(nullptr);
  }
  registries->RemoveCache(&kStyleFileLoaderKey);
}

}  // namespace Tovi::Utility
