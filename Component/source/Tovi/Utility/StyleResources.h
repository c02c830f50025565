#pragma once

// Widget style files: for every widget type and every named style of it,
// which skin each visual part shows in each state, with its text colours
// and small pixel offsets. A style file names one skin file and refers to
// its skins by name. Each thread keeps its own counted cache of loaded
// style files; nothing is shared between threads.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/SkinResources.h"

namespace Tovi::Utility {

// Red, green, blue, alpha.
struct WidgetColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  bool operator==(const WidgetColour&) const = default;
};

// What one part shows in one state.
struct WidgetPartProperty {
  // A skin of the style file's skin file (not owned); none shows nothing.
  const Skin* skin = nullptr;
  std::int16_t skinOffsetX = 0;
  std::int16_t skinOffsetY = 0;
  std::int16_t contentOffsetX = 0;
  std::int16_t contentOffsetY = 0;
  WidgetColour fontColor{};
  WidgetColour fontEdgeColor{};
  bool operator==(const WidgetPartProperty&) const = default;
};

// The process's property with every field zero: a lookup that finds nothing
// answers it, and callers recognise a missing property by comparing with it.
const WidgetPartProperty& EmptyWidgetPartProperty();

class WidgetStyle;

class WidgetParts {
 public:
  WidgetParts() = default;
  WidgetParts(const WidgetParts&) = delete;
  WidgetParts& operator=(const WidgetParts&) = delete;
  virtual ~WidgetParts() = default;

  // The property of that condition; the shared empty property when absent.
  virtual const WidgetPartProperty& FindProperty(std::string_view condition) const;
  // The style a reference stands for; none for actual parts.
  virtual const WidgetStyle* GetReferencedStyle() const { return nullptr; }
  virtual bool IsActual() const = 0;
};

// Parts that hold their properties by condition.
class WidgetPartsActual final : public WidgetParts {
 public:
  using PropertyMap = std::map<std::string, WidgetPartProperty, std::less<>>;

  const WidgetPartProperty& FindProperty(std::string_view condition) const override;
  bool IsActual() const override { return true; }
  // Enters the property unless the condition is present (the first wins).
  void AddProperty(std::string_view condition, const WidgetPartProperty& property);
  const PropertyMap& GetProperties() const { return properties_; }

 private:
  PropertyMap properties_;
};

// Parts that stand for another widget's style of the same file.
class WidgetPartsRefference final : public WidgetParts {
 public:
  explicit WidgetPartsRefference(const WidgetStyle& style) : style_(&style) {}
  const WidgetStyle* GetReferencedStyle() const override { return style_; }
  bool IsActual() const override { return false; }

 private:
  const WidgetStyle* style_;
};

class WidgetStyle {
 public:
  using PartsMap = std::map<std::string, std::unique_ptr<WidgetParts>, std::less<>>;

  WidgetStyle() = default;
  WidgetStyle(const WidgetStyle&) = delete;
  WidgetStyle& operator=(const WidgetStyle&) = delete;

  // The parts entered under exactly that name; null when absent.
  const WidgetParts* FindParts(std::string_view name) const;
  float GetCursorPointX() const { return cursorX_; }
  float GetCursorPointY() const { return cursorY_; }
  const PartsMap& GetParts() const { return parts_; }

 private:
  friend class StyleFileReader;

  float cursorX_ = 0.0f;
  float cursorY_ = 0.0f;
  PartsMap parts_;
};

class WidgetStyleTable {
 public:
  using StyleMap = std::map<std::string, std::unique_ptr<WidgetStyle>, std::less<>>;

  WidgetStyleTable() = default;
  WidgetStyleTable(const WidgetStyleTable&) = delete;
  WidgetStyleTable& operator=(const WidgetStyleTable&) = delete;

  // The style entered under exactly that name; an empty name gives the
  // style with the byte-wise smallest name; null when absent or the table is
  // empty.
  const WidgetStyle* FindStyle(std::string_view name) const;
  const StyleMap& GetStyles() const { return styles_; }

 private:
  friend class StyleFileReader;

  StyleMap styles_;
};

// One loaded style file.
class StyleResources {
 public:
  using WidgetMap = std::map<std::string, std::unique_ptr<WidgetStyleTable>, std::less<>>;

  explicit StyleResources(std::string name) : name_(std::move(name)) {}
  StyleResources(const StyleResources&) = delete;
  StyleResources& operator=(const StyleResources&) = delete;
  // Releases the skin file it holds.
  ~StyleResources();

  // Reads the file `name_` through the toolkit's file reader. A file that
  // cannot be read or has no "StyleResources" element stays empty (no skin
  // file, no widgets) and says so in the debug output.
  void Load();
  // Reads the widgets from text (`length` bytes); the skin file named by
  // "Source" is acquired on the calling thread.
  void LoadFromText(const char* text, std::uint32_t length);

  // The widget table entered under exactly that type; null when absent.
  const WidgetStyleTable* FindWidget(std::string_view type) const;
  const std::string& GetName() const { return name_; }
  // The skin file; null when the style file yielded no data.
  const SkinResources* GetSkins() const { return skins_; }
  const WidgetMap& GetWidgets() const { return widgets_; }
  std::int32_t GetReferenceCount() const { return referenceCount_; }

 private:
  friend class StyleFileReader;
  friend class StyleResourcesCache;

  std::string name_;
  std::int32_t referenceCount_ = 0;
  SkinResources* skins_ = nullptr;
  WidgetMap widgets_;
};

// A "FontColor" text: '#' skipped, hexadecimal digits; more than six give
// AARRGGBB, otherwise RRGGBB with alpha 255.
WidgetColour ReadWidgetColour(std::string_view text);

// The calling thread's counted style files by path.
class StyleResourcesCache final : public ThreadResourceCache {
 public:
  StyleResourcesCache() = default;
  StyleResourcesCache(const StyleResourcesCache&) = delete;
  StyleResourcesCache& operator=(const StyleResourcesCache&) = delete;
  ~StyleResourcesCache() override;

  // The calling thread's cache; null when it has none.
  static StyleResourcesCache* Get();

  StyleResources& Acquire(std::string_view path);
  // Like Acquire, but a file not cached yet is read from `text` instead of
  // from disk (its skin file is acquired as usual).
  StyleResources& AcquireFromText(std::string_view path, std::string_view text);
  void Release(std::string_view path);
  const StyleResources* Find(std::string_view path) const;
  std::size_t GetCount() const { return files_.size(); }

 private:
  std::map<std::string, std::unique_ptr<StyleResources>, std::less<>> files_;
};

// Makes the calling thread's empty cache (after its skin cache) when it has
// none.
void CreateStyleResourcesCache();
// Deletes every cached style file of the calling thread whatever its count
// (each releases its skin file), then the cache.
void DestroyStyleResourcesCache();
// The file under `path`, loaded on its first acquisition on this thread,
// with one more acquisition counted. A thread without a cache gets one.
StyleResources& AcquireStyleResources(std::string_view path);
// AcquireStyleResources with the file's text given: a file not cached yet
// is read from `text`.
StyleResources& AcquireStyleResourcesFromText(std::string_view path, std::string_view text);
// One acquisition less; the last one deletes the file and releases its skin
// file. Nothing without a cache or for a path that is not cached.
void ReleaseStyleResources(std::string_view path);

}  // namespace Tovi::Utility
