#include "Component/source/Tovi/Utility/StyleResources.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/StyleFileXml.h"
#include "Component/source/Tovi/Utility/StyleValueText.h"
#include "Component/source/Xml/DOMParser.h"

namespace Tovi::Utility {

namespace {

using Component::Xml::DOM_Node;

constexpr std::string_view kFramePartsName = "Frame";

constexpr std::array<std::string_view, 2> kStyleAttributes{"Name", "CursorPoint"};
constexpr std::array<std::string_view, 3> kPartsAttributes{"Name", "Reference", "Style"};
constexpr std::array<std::string_view, 6> kPropertyAttributes{"Skin",       "FontColor",     "FontEdgeColor",
                                                              "SkinOffset", "ContentOffset", "Condition"};
constexpr std::array<std::string_view, 1> kStyleFileAttributes{"Source"};
constexpr std::array<std::string_view, 1> kWidgetAttributes{"Type"};

// "x,y" as two 16-bit integers; any other number of parts leaves both 0.
void ReadWidgetOffset(std::string_view text, std::int16_t& x, std::int16_t& y) {
  std::array<std::int32_t, 2> offset{};
  if (ReadStyleIntegers(text, offset) != offset.size()) {
    return;
  }
  x = static_cast<std::int16_t>(offset[0]);
  y = static_cast<std::int16_t>(offset[1]);
}

}  // namespace

const WidgetPartProperty& EmptyWidgetPartProperty() {
  static const WidgetPartProperty empty{};
  return empty;
}

WidgetColour ReadWidgetColour(std::string_view text) {
  std::size_t count = 0;
  const std::uint32_t value = ReadHexDigits(text, count);
  const std::uint32_t alpha = count > 6 ? value >> 24 : 0xFFu;
  return WidgetColour{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                      static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(alpha)};
}

const WidgetPartProperty& WidgetParts::FindProperty(std::string_view) const {
  return EmptyWidgetPartProperty();
}

const WidgetPartProperty& WidgetPartsActual::FindProperty(std::string_view condition) const {
  const auto found = properties_.find(condition);
  return found == properties_.end() ? EmptyWidgetPartProperty() : found->second;
}

void WidgetPartsActual::AddProperty(std::string_view condition, const WidgetPartProperty& property) {
  if (properties_.find(condition) == properties_.end()) {
    properties_.emplace(std::string(condition), property);
  }
}

const WidgetParts* WidgetStyle::FindParts(std::string_view name) const {
  const auto found = parts_.find(name);
  return found == parts_.end() ? nullptr : found->second.get();
}

const WidgetStyle* WidgetStyleTable::FindStyle(std::string_view name) const {
  if (name.empty()) {
    return styles_.empty() ? nullptr : styles_.begin()->second.get();
  }
  const auto found = styles_.find(name);
  return found == styles_.end() ? nullptr : found->second.get();
}

// Reads one style file's document into its StyleResources. Each element's
// attributes are taken in one pass.
class StyleFileReader {
 public:
  explicit StyleFileReader(StyleResources& file) : file_(file) {}

  void Read(const DOM_Node& root) {
    // The skin file comes first so that properties can look their skins up.
    file_.skins_ = &AcquireSkinResources(ReadAttributeTexts<kStyleFileAttributes>(root)[0]);
    const Component::Xml::DOM_NodeList widgets = root.GetElementsByName(Yorb::Misc::Utf8String("Widget"));
    for (const DOM_Node* widget : widgets) {
      if (widget->IsElement()) {
        ReadWidget(*widget);
      }
    }
  }

 private:
  void ReadWidget(const DOM_Node& widget) {
    auto table = std::make_unique<WidgetStyleTable>();
    for (const DOM_Node* element : widget.GetChildren()) {
      if (!HasNodeName(*element, "ToviStyle")) {
        continue;
      }
      const auto attributes = ReadAttributeTexts<kStyleAttributes>(*element);
      auto style = ReadStyle(*element, attributes[1]);
      const std::string_view name = attributes[0];
      if (table->styles_.find(name) == table->styles_.end()) {
        table->styles_.emplace(std::string(name), std::move(style));
      }
    }
    const std::string_view type = ReadAttributeTexts<kWidgetAttributes>(widget)[0];
    if (file_.widgets_.find(type) == file_.widgets_.end()) {
      file_.widgets_.emplace(std::string(type), std::move(table));
    }
  }

  std::unique_ptr<WidgetStyle> ReadStyle(const DOM_Node& element, std::string_view cursor) {
    auto style = std::make_unique<WidgetStyle>();
    if (!cursor.empty()) {
      // A single number gives x, and y stays 0.
      std::array<float, 2> point{};
      ReadStyleNumbers(cursor, point);
      style->cursorX_ = point[0];
      style->cursorY_ = point[1];
    }
    for (const DOM_Node* parts : element.GetChildren()) {
      if (!HasNodeName(*parts, "Parts")) {
        continue;
      }
      const auto attributes = ReadAttributeTexts<kPartsAttributes>(*parts);
      const std::string_view name = attributes[0];
      std::unique_ptr<WidgetParts> entry;
      if (name == kFramePartsName) {
        entry = ReadActualParts(*parts);
      } else {
        entry = ReadReferenceParts(attributes[1], attributes[2]);
      }
      if (entry && style->parts_.find(name) == style->parts_.end()) {
        style->parts_.emplace(std::string(name), std::move(entry));
      }
    }
    return style;
  }

  std::unique_ptr<WidgetParts> ReadActualParts(const DOM_Node& parts) {
    auto actual = std::make_unique<WidgetPartsActual>();
    for (const DOM_Node* element : parts.GetChildren()) {
      if (!HasNodeName(*element, "Property")) {
        continue;
      }
      const auto attributes = ReadAttributeTexts<kPropertyAttributes>(*element);
      WidgetPartProperty property;
      const std::string_view skin = attributes[0];
      if (!skin.empty() && file_.skins_ != nullptr) {
        property.skin = file_.skins_->FindSkin(skin);
      }
      const std::string_view fontColor = attributes[1];
      if (!fontColor.empty()) {
        property.fontColor = ReadWidgetColour(fontColor);
      }
      const std::string_view edgeColor = attributes[2];
      if (!edgeColor.empty()) {
        property.fontEdgeColor = ReadWidgetColour(edgeColor);
      }
      ReadWidgetOffset(attributes[3], property.skinOffsetX, property.skinOffsetY);
      ReadWidgetOffset(attributes[4], property.contentOffsetX, property.contentOffsetY);
      actual->AddProperty(attributes[5], property);
    }
    return actual;
  }

  // Only widgets written earlier in the file are found.
  std::unique_ptr<WidgetParts> ReadReferenceParts(std::string_view reference, std::string_view styleName) {
    if (reference.empty()) {
      return nullptr;
    }
    const WidgetStyleTable* table = file_.FindWidget(reference);
    if (table == nullptr) {
      return nullptr;
    }
    const WidgetStyle* style = table->FindStyle(styleName);
    if (style == nullptr) {
      return nullptr;
    }
    return std::make_unique<WidgetPartsRefference>(*style);
  }

  StyleResources& file_;
};

StyleResources::~StyleResources() {
  if (skins_ != nullptr) {
    const std::string skinName = skins_->GetName();
    skins_ = nullptr;
    ReleaseSkinResources(skinName);
  }
}

void StyleResources::Load() {
  File file;
  const char* text = file.Load(name_.c_str());
  if (text == nullptr || file.GetSize() == 0) {
    ReportRefusedStyleFile("style", name_, "the file cannot be read or is empty");
    return;
  }
  LoadFromText(text, file.GetSize());
}

void StyleResources::LoadFromText(const char* text, std::uint32_t length) {
  Component::Xml::DOMParser parser;
  const auto bounded = static_cast<std::int32_t>(
      std::min<std::uint32_t>(length, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())));
  parser.Parse(text, bounded);
  const DOM_Node* root = FindTopLevelNode(*parser.GetDocument(), "StyleResources");
  if (root == nullptr) {
    ReportRefusedStyleFile("style", name_, "no \"StyleResources\" element");
    return;
  }
  StyleFileReader(*this).Read(*root);
}

const WidgetStyleTable* StyleResources::FindWidget(std::string_view type) const {
  const auto found = widgets_.find(type);
  return found == widgets_.end() ? nullptr : found->second.get();
}

// --- the thread's cache ---

StyleResourcesCache::~StyleResourcesCache() = default;

StyleResourcesCache* StyleResourcesCache::Get() {
  ThreadRegistries* registries = ThreadRegistries::Get();
  return registries != nullptr ? static_cast<StyleResourcesCache*>(registries->GetStyleResourcesCache())
                               : nullptr;
}

StyleResources& StyleResourcesCache::Acquire(std::string_view path) {
  auto found = files_.find(path);
  if (found == files_.end()) {
    auto file = std::make_unique<StyleResources>(std::string(path));
    file->Load();
    found = files_.emplace(std::string(path), std::move(file)).first;
  }
  ++found->second->referenceCount_;
  return *found->second;
}

StyleResources& StyleResourcesCache::AcquireFromText(std::string_view path, std::string_view text) {
  auto found = files_.find(path);
  if (found == files_.end()) {
    auto file = std::make_unique<StyleResources>(std::string(path));
    file->LoadFromText(text.data(),
                       static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX)));
    found = files_.emplace(std::string(path), std::move(file)).first;
  }
  ++found->second->referenceCount_;
  return *found->second;
}

void StyleResourcesCache::Release(std::string_view path) {
  const auto found = files_.find(path);
  if (found == files_.end()) {
    return;
  }
  if (--found->second->referenceCount_ <= 0) {
    // Out of the map before it goes: its destructor releases its skin file.
    std::unique_ptr<StyleResources> file = std::move(found->second);
    files_.erase(found);
  }
}

const StyleResources* StyleResourcesCache::Find(std::string_view path) const {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : found->second.get();
}

void CreateStyleResourcesCache() {
  CreateSkinResourcesCache();
  ThreadRegistries& registries = *ThreadRegistries::Get();
  if (registries.GetStyleResourcesCache() == nullptr) {
    registries.SetStyleResourcesCache(std::make_unique<StyleResourcesCache>());
  }
}

void DestroyStyleResourcesCache() {
  if (ThreadRegistries* registries = ThreadRegistries::Get()) {
    registries->SetStyleResourcesCache(nullptr);
  }
}

StyleResources& AcquireStyleResources(std::string_view path) {
  CreateStyleResourcesCache();
  return StyleResourcesCache::Get()->Acquire(path);
}

StyleResources& AcquireStyleResourcesFromText(std::string_view path, std::string_view text) {
  CreateStyleResourcesCache();
  return StyleResourcesCache::Get()->AcquireFromText(path, text);
}

void ReleaseStyleResources(std::string_view path) {
  if (StyleResourcesCache* cache = StyleResourcesCache::Get()) {
    cache->Release(path);
  }
}

}  // namespace Tovi::Utility
