// A style file and its skin file as one thread loads them: the skin file
// (the text after the first NUL, or the whole input) entered under
// "fuzz.skin", the style file (the text before it) under "fuzz.style",
// linked through its "Source", every widget, style, parts and condition
// looked up, the style lookup run over each widget type, and everything
// released again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Component/source/Tovi/StyleTable.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/StyleFileSet.h"
#include "Component/source/Tovi/Utility/StyleResources.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

void LookUp(const Tovi::Utility::StyleResources& file) {
  const Tovi::Utility::SkinResources* skins = file.GetSkins();
  Check(skins != nullptr || file.GetWidgets().empty());
  for (const auto& [type, table] : file.GetWidgets()) {
    Check(file.FindWidget(type) == table.get());
    Check(table->FindStyle("") ==
          (table->GetStyles().empty() ? nullptr : table->GetStyles().begin()->second.get()));
    for (const auto& [name, style] : table->GetStyles()) {
      Check(name.empty() || table->FindStyle(name) == style.get());
      for (const auto& [partsName, parts] : style->GetParts()) {
        Check(style->FindParts(partsName) == parts.get());
        if (!parts->IsActual()) {
          Check(parts->GetReferencedStyle() != nullptr);
          continue;
        }
        const auto& actual = static_cast<const Tovi::Utility::WidgetPartsActual&>(*parts);
        for (const auto& [condition, property] : actual.GetProperties()) {
          Check(&parts->FindProperty(condition) == &property);
          // A property's skin is one of its file's skin file.
          Check(property.skin == nullptr || (skins != nullptr && !skins->GetSkins().empty()));
        }
      }
    }
  }
  if (skins != nullptr) {
    for (const auto& [name, skin] : skins->GetSkins()) {
      Check(skins->FindSkin(name) == &skin);
      for (const Tovi::Utility::SkinReference& reference : skin.GetReferences())
        Check(reference.skin != nullptr);
      if (const Tovi::Utility::SkinCellTable* table = skin.GetCellTable()) {
        Check(table->image >= 0 && static_cast<std::size_t>(table->image) < skins->GetImages().size());
        Check(table->cells.size() ==
                  static_cast<std::size_t>(table->rows) * static_cast<std::size_t>(table->columns) ||
              skin.GetKind() == Tovi::Utility::SkinKind::kImage);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view style = input.substr(0, split);
  const std::string_view skin = split == std::string_view::npos ? input : input.substr(split + 1);

  Tovi::Utility::AcquireSkinResourcesFromText("fuzz.skin", skin);
  const Tovi::Utility::StyleResources& file =
      Tovi::Utility::AcquireStyleResourcesFromText("fuzz.style", style);
  LookUp(file);
  {
    // The lookup the framework elements and the window renderer run.
    const Tovi::Utility::StyleFileSet set("fuzz.style");
    for (const auto& [type, table] : file.GetWidgets()) {
      Tovi::StyleLookupResult result;
      Tovi::StyleTable::Find(&set, "", type + ":Frame,Other", "", result);
      for (std::size_t i = 0; i < Tovi::kSkinStateCount * Tovi::kSkinSetCount; ++i) {
        if (const Tovi::SkinPart* part = set.AsSkinPart(result.Skin(i))) {
          bool unusual = false;
          Tovi::MeasureSkinPart(*part, &set, unusual);
        }
      }
    }
  }
  Tovi::Utility::ReleaseStyleResources("fuzz.style");
  Tovi::Utility::ReleaseSkinResources("fuzz.skin");
  Check(Tovi::Utility::StyleResourcesCache::Get()->GetCount() == 0);
  Check(Tovi::Utility::SkinResourcesCache::Get()->GetCount() == 0);
  Tovi::FinalizeThreadRegistries();
  return 0;
}
