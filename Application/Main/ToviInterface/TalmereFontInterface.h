#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/FontDrawParameters.h"
#include "Component/source/Tovi/Media/FontInterface.h"

namespace Component::Font {
class BitmapFont;
class FontModuleInterface;
}  // namespace Component::Font

namespace Application::Main::ToviInterface {

// What the toolkit asks a font for: pixel size and font kind (the font
// module's face).
struct FontDescription {
  std::int32_t size = 0;
  std::int32_t kind = 0;
};

// The toolkit's font over one bitmap font of the font module: measures,
// answers the line height and breaks text into lines by the greedy rule of
// TextWrap.h. The font's whole-pixel advances below U+0100 are kept in a
// table once the font is ready (others are asked of the font); a text of
// one-byte characters takes a scan of its own that finds word ends eight
// bytes at a time and gives the greedy loop's lines. Without a font (or
// before its data is ready) text measures 8 units a byte with a 16-unit line
// height, and layout makes no line and a zero size.
class LinePacingReader;
class TalmereFontAttribute;

class TalmereFontInterface final : public ::Tovi::Media::FontInterface {
 public:
  static constexpr float kFallbackAdvance = 8.0f;
  static constexpr float kFallbackLineHeight = 16.0f;

  // The module's font for the description (one reference, released by the
  // destructor); the module may answer none.
  TalmereFontInterface(const FontDescription& description, Component::Font::FontModuleInterface& module);
  // Takes over one reference to `font` (may be null).
  explicit TalmereFontInterface(Component::Font::BitmapFont* font);
  ~TalmereFontInterface() override;
  TalmereFontInterface(const TalmereFontInterface&) = delete;
  TalmereFontInterface& operator=(const TalmereFontInterface&) = delete;

  // Line j is limited by widths[j] (its whole part), later lines by the last
  // entry; a NaN is no limit, an empty list no limit at all. Each line
  // carries a copy of the base attribute's parameters when the base
  // attribute is the host's own. A positive `maxHeight` stops the layout at
  // the line whose height would take the total to it (that line is kept,
  // its height is not counted). A line holding wait or key codes carries
  // their sum and count in its attribute (made for it when the base
  // attribute is not the host's).
  void Layout(::Tovi::Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float maxHeight, const ::Tovi::Media::TextFormat& format,
              ::Tovi::FontAttribute* initialAttribute,
              std::vector<::Tovi::Media::LineRecord>& lines) override;
  // Layout without making the empty line (nor its attribute) that closes a
  // text ending in '\n'; its height is not counted. The lines' attributes
  // are left out of the toolkit's pointer registry: the caller takes them
  // over at once (AutoPtr::ResetUnlisted).
  void LayoutWithoutClosingLine(::Tovi::Size& size, const Yorb::Misc::Utf8String& text,
                                std::int32_t& characterLimit, const std::vector<float>& widths,
                                float maxHeight, const ::Tovi::Media::TextFormat& format,
                                ::Tovi::FontAttribute* initialAttribute,
                                std::vector<::Tovi::Media::LineRecord>& lines) override;
  float MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count,
                     const ::Tovi::Media::TextFormat& format,
                     const ::Tovi::Media::FormattedText* run) override;
  float GetLineHeight(const ::Tovi::Media::TextFormat& format) override;
  // The number of characters that fit on one line of `width`; 0 without a
  // font.
  std::int32_t MeasureTextInWidth(const Yorb::Misc::Utf8String& text, float width);
  // Measures the whole encoded text with the attribute's flags, colours
  // and scale, with no width, height or character limit, and copies what
  // the font leaves back into the attribute: the flags, colours and scale
  // the text's codes set by its end, the widest line, the height and the
  // characters counted. Answers the font's own answer: the bytes of text
  // used, or a negative stop code (then the font gives the parameters back
  // as they went in). 0 without a ready font, the attribute untouched.
  std::int32_t MeasureWithAttribute(const Yorb::Misc::Utf8String& text, TalmereFontAttribute& attribute);
  const void* GetNativeFont() const override { return font_; }

  bool HasFont() const { return font_ != nullptr; }
  // Whether the font is ready, so that every text with bytes is laid out
  // into lines that carry their own character counts (readies the
  // advances on the first call that finds it ready).
  bool LaysOutText() { return Prepare(); }
  // Whether the one-byte scan breaks a one-byte text into the lines the
  // general greedy loop makes of it over the same advances.
  bool ScanMatchesGreedyLoop(const std::string& text, const std::vector<float>& widths);

 private:
  // Fills the advance table once the font is ready (its data read and its
  // textures made by the module's texture maker); false until then.
  bool Prepare();
  void LayoutLines(::Tovi::Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
                   const std::vector<float>& widths, float maxHeight, ::Tovi::FontAttribute* initialAttribute,
                   std::vector<::Tovi::Media::LineRecord>& lines, bool closingLine);
  float AdvanceAt(const unsigned char* bytes, std::int32_t at, std::int32_t length, std::int32_t& next) const;
  // Gives the lines from `first` on the wait and key codes of their bytes
  // (an attribute made for a line is listed unless `unlisted`).
  void MarkPacing(const unsigned char* bytes, std::int32_t length, const TalmereFontAttribute* base,
                  std::vector<::Tovi::Media::LineRecord>& lines, std::size_t first, bool unlisted);
  bool NoLimitReached(const std::vector<float>& widths, std::int32_t length) const;
  template <class Emit>
  void WrapAtBreaks(const unsigned char* bytes, std::int32_t length, const Emit& emit) const;
  template <class Emit>
  void WrapOneByte(const unsigned char* bytes, std::int32_t length, const std::vector<float>& widths,
                   const Emit& emit) const;

  Component::Font::BitmapFont* font_ = nullptr;
  bool prepared_ = false;
  std::array<float, 256> advances_{};
  // The widest advance below U+0100 (of a one-byte text's characters).
  float widestAdvance_ = 0.0f;
  float lineHeight_ = 0.0f;
  // Made for the first text that holds a code.
  std::unique_ptr<LinePacingReader> pacing_;
};

}  // namespace Application::Main::ToviInterface
