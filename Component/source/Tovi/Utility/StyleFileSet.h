#pragma once

// A loaded style file as the style lookup and the framework element read
// it: `StyleTable::Find` walks its widgets, styles and parts through the
// registry views, and every skin it answers is a `PropertySkin` (the
// property of one condition, sized as a `SkinPart`). The set holds one
// acquisition of its style file on the thread that made it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/SkinParts.h"
#include "Component/source/Tovi/Utility/AnimationSkin.h"
#include "Component/source/Tovi/Utility/StyleResources.h"

namespace Tovi::Utility {

// The skin of one condition: the property with its skin's layout view.
struct PropertySkin final : SkinPart {
  const WidgetPartProperty* property = nullptr;
};

class StyleFileSet final : public StyleSet {
 public:
  // Acquires the style file `path` on the calling thread.
  explicit StyleFileSet(std::string_view path, AnimationClock clock = &ReadAnimationClock);
  // Releases the style file, when the calling thread is the one that
  // acquired it (another thread's cache is never touched).
  ~StyleFileSet() override;

  // --- StyleRegistry ---
  const StyleRecordTable* FindStyleTable(std::string_view setName) const override;
  // Style files hold no value map: every value is missing.
  const StyleValue* FindValue(std::string_view valueName) const override;

  // --- StyleSet ---
  const SkinPart* AsSkinPart(const StyleSkin* skin) const override;
  // The part an animation skin shows now (by the skin's name).
  const SkinPart* FindReferencedPart(std::string_view name, SkinPlaybackSlot* playback) const override;

  // The property behind a skin the lookup answered; null for anything else.
  const PropertySkin* AsPropertySkin(const StyleSkin* skin) const;
  // The layout view of a skin of the style file's skin file.
  const SkinPart* FindSkinPart(const Skin* skin) const;
  const StyleResources& GetResources() const { return *resources_; }
  const std::string& GetPath() const { return path_; }

 private:
  class PartView;
  class RecordView;
  class TableView;

  void BuildSkinParts();
  void FillSkinPart(const Skin& skin, SkinPart& part) const;
  const RecordView* ViewOf(const WidgetStyle& style);
  // The playback of `playback`'s owner, made in its slot on first use.
  AnimationSkinStates& StatesFor(SkinPlaybackSlot* playback) const;

  std::string path_;
  const StyleResources* resources_;
  const StyleResourcesCache* owner_;
  std::map<const Skin*, std::unique_ptr<SkinPart>> skinParts_;
  std::vector<std::unique_ptr<PropertySkin>> propertySkins_;
  std::unordered_map<const StyleSkin*, const PropertySkin*> propertyIndex_;
  std::map<const WidgetStyle*, std::unique_ptr<RecordView>> records_;
  std::map<std::string, std::unique_ptr<TableView>, std::less<>> tables_;
  AnimationClock clock_;
  // The playback of a query without an owner.
  mutable AnimationSkinStates animations_;
};

// The thread's loader of style sets: one set per path, kept (with its
// acquisition) as long as the loader lives.
class StyleFileSetLoader final : public StyleSetLoader {
 public:
  StyleFileSetLoader() = default;
  ~StyleFileSetLoader() override;
  std::shared_ptr<const StyleSet> Load(std::string_view file) override;

 private:
  std::map<std::string, std::shared_ptr<const StyleFileSet>, std::less<>> sets_;
};

// Makes the calling thread's style-set loader (kept in its toolkit
// registries) and installs it in its toolkit context, so that its
// framework elements take their skins from their style files.
void InstallStyleFileLoader();
// Takes the loader out of the context and deletes it with its sets.
void UninstallStyleFileLoader();

}  // namespace Tovi::Utility
