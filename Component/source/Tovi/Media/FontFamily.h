#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FontAttribute;
}  // namespace Tovi

namespace Tovi::Media {

class FontFamilyStore;
class FontInterface;
class FormattedText;
class TextFormat;
struct LineRecord;

// The font value that controls carry: a family byte and a size byte. The
// host font behind it lives in a shared, counted store that the value
// attaches on first use; two families with equal bytes share one store.
class FontFamily {
 public:
  static constexpr std::uint8_t kDefaultFamily = 0;
  static constexpr std::uint8_t kDefaultSize = 24;

  FontFamily();
  FontFamily(std::uint8_t family, std::uint8_t size);
  // Copies the bytes only; the copy attaches on its own first use.
  FontFamily(const FontFamily& other);
  FontFamily& operator=(const FontFamily& other);
  ~FontFamily();

  std::uint8_t GetFamilyAttribute() const { return family_; }
  std::uint8_t GetSizeAttribute() const { return size_; }
  bool operator==(const FontFamily& other) const { return family_ == other.family_ && size_ == other.size_; }

  // Attaches the shared store of these bytes (made, with its host font,
  // when none exists yet); nothing when one is attached.
  void Attach() const;
  // Gives the store back; it is deleted by the next purge once unused.
  void Release() const;
  FontFamilyStore* GetStore() const { return store_; }
  // The attached store's host font (attaching first); null without a host.
  FontInterface* GetHostFont() const;

  // The host font's operations. Without a host font: Layout makes no lines
  // and answers {0, 0}, MeasureWidth is 8 per character and GetLineHeight 16.
  Size Layout(const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float maxHeight, const TextFormat& format,
              FontAttribute* initialAttribute, std::vector<LineRecord>& lines) const;
  // FontInterface::LayoutWithoutClosingLine; without a host font as Layout.
  Size LayoutWithoutClosingLine(const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
                                const std::vector<float>& widths, float maxHeight, const TextFormat& format,
                                FontAttribute* initialAttribute, std::vector<LineRecord>& lines) const;
  float MeasureWidth(const Yorb::Misc::Utf8String& text, const TextFormat& format, std::int32_t count,
                     const FormattedText* run) const;
  float GetLineHeight(const TextFormat& format) const;
  std::int32_t HitTestCharacter(const Yorb::Misc::Utf8String& text, float x, const TextFormat& format) const;
  // The host's own font object; the store itself without a host font.
  const void* GetNativeFont() const;

 private:
  std::uint8_t family_ = kDefaultFamily;
  std::uint8_t size_ = kDefaultSize;
  // Attaching is a cache of the bytes, so it happens on const values too.
  mutable FontFamilyStore* store_ = nullptr;
};

// The host font of one pair of attribute bytes, made through the current
// host interface's CreateFont and handed back through its ReleaseFont.
class FontFamilyStore {
 public:
  explicit FontFamilyStore(const FontFamily& family);
  FontFamilyStore(const FontFamilyStore&) = delete;
  FontFamilyStore& operator=(const FontFamilyStore&) = delete;
  ~FontFamilyStore();

  std::uint8_t GetFamilyAttribute() const { return family_; }
  std::uint8_t GetSizeAttribute() const { return size_; }
  FontInterface* GetHostFont() const { return font_; }

  // Asks the host for the font (when none is held), hands it back, or both.
  void CreateHostFont();
  void ReleaseHostFont();
  void RecreateHostFont();

 private:
  FontInterface* font_ = nullptr;
  std::uint8_t family_;
  std::uint8_t size_;
};

// Releases and re-creates the host font of every store (the display scale
// changed).
void RecreateAllFonts();
// With `all` false, deletes the stores no family uses any more (every frame
// pass); with `all` true, deletes every store and closes the list for good
// (toolkit shutdown): later families work as without a host font.
void PurgeFontStores(bool all);
// The number of stores in the list, and one store's use count (-1 when it
// is not listed).
std::size_t GetFontStoreCount();
std::int32_t GetFontStoreUseCount(const FontFamilyStore* store);
// Makes the calling thread's frame pass purge the unused stores.
void InstallFramePassFonts();

}  // namespace Tovi::Media
