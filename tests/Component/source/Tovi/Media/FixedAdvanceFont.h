#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Component/source/Tovi/NullToviHost.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Test {

// A deterministic host font for tests.
//
// Advances (times the format's scale): 8 for ASCII letters and digits, 4 for
// a space, 0 for '\n' and other control characters below U+0020 (so the
// end-of-text marker U+0003 takes no room), 16 for every other code point.
// Line height 16 whatever the format.
//
// Line breaking, greedy: a word (a run of characters other than space and
// '\n') goes on the current line when it fits in the line's width limit or
// the line is still empty; the spaces after a word always stay on its line
// (they hang past the limit and count in the line's width). A word wider
// than the limit at the start of a line breaks by character: as many as fit,
// at least one. '\n' ends its line and stays in it; a text that ends in '\n'
// gets a last, empty line. Line j's limit is widths[j], later lines use the
// last entry (no entry: unbounded). The maximum height is not used.
//
// Records: byte start and length, width, height 16, character count, and no
// attribute. The returned size is the widest line by the line count x 16.
// The character limit: -1 lays out everything; otherwise only that many
// characters. On return it holds the number of characters laid out. An
// empty text gives one record of byte length 0.
class FixedAdvanceFont : public Media::FontInterface {
 public:
  static constexpr float kLineHeight = 16.0f;

  static float AdvanceOf(char32_t code) {
    if (code == U' ') {
      return 4.0f;
    }
    if (code < 0x20) {
      return 0.0f;
    }
    if ((code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z') || (code >= U'0' && code <= U'9')) {
      return 8.0f;
    }
    return 16.0f;
  }

  void Layout(Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float maxHeight, const Media::TextFormat& format,
              FontAttribute*, std::vector<Media::LineRecord>& lines) override {
    static_cast<void>(maxHeight);
    ++layoutCalls;
    const float scale = format.GetScale();
    const std::vector<Glyph> glyphs = Decode(text, characterLimit);
    characterLimit = 0;
    size = Size{};
    std::size_t index = 0;
    std::size_t lineCount = 0;
    bool more = true;
    while (more) {
      const float limit =
          widths.empty() ? 1e30f : widths[lineCount < widths.size() ? lineCount : widths.size() - 1];
      const std::size_t first = index;
      float width = 0.0f;
      bool hardBreak = false;
      while (index < glyphs.size()) {
        const char32_t code = glyphs[index].code;
        if (code == U'\n') {
          ++index;
          hardBreak = true;
          break;
        }
        if (code == U' ') {
          width += AdvanceOf(code) * scale;
          ++index;
          continue;
        }
        std::size_t end = index;
        float wordWidth = 0.0f;
        while (end < glyphs.size() && glyphs[end].code != U' ' && glyphs[end].code != U'\n') {
          wordWidth += AdvanceOf(glyphs[end].code) * scale;
          ++end;
        }
        if (width + wordWidth <= limit) {
          width += wordWidth;
          index = end;
          continue;
        }
        if (index != first) {
          break;
        }
        // A word wider than the whole line: as many characters as fit.
        do {
          width += AdvanceOf(glyphs[index].code) * scale;
          ++index;
        } while (index < end && width + AdvanceOf(glyphs[index].code) * scale <= limit);
        break;
      }
      const std::int32_t byteStart = first < glyphs.size() ? glyphs[first].byte : EndByte(glyphs);
      const std::int32_t byteEnd = index < glyphs.size() ? glyphs[index].byte : EndByte(glyphs);
      const auto count = static_cast<std::int32_t>(index - first);
      lines.emplace_back(byteStart, byteEnd - byteStart, width, kLineHeight, count);
      characterLimit += count;
      ++lineCount;
      size.width = width > size.width ? width : size.width;
      more = index < glyphs.size() || hardBreak;
      if (hardBreak && index == glyphs.size()) {
        // The empty last line after a final '\n'.
        lines.emplace_back(EndByte(glyphs), 0, 0.0f, kLineHeight, 0);
        ++lineCount;
        more = false;
      }
    }
    size.height = static_cast<float>(lineCount) * kLineHeight;
  }

  float MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count, const Media::TextFormat& format,
                     const Media::FormattedText*) override {
    ++measureCalls;
    float width = 0.0f;
    for (const Glyph& glyph : Decode(text, count)) {
      width += AdvanceOf(glyph.code) * format.GetScale();
    }
    return width;
  }

  float GetLineHeight(const Media::TextFormat&) override { return kLineHeight; }

  // Counted from every thread that lays text out with this font.
  std::atomic<int> layoutCalls{0};
  std::atomic<int> measureCalls{0};

 private:
  struct Glyph {
    char32_t code;
    std::int32_t byte;
    std::int32_t end;
  };

  static std::int32_t EndByte(const std::vector<Glyph>& glyphs) {
    return glyphs.empty() ? 0 : glyphs.back().end;
  }

  // The first `limit` code points (all for a negative limit) with their
  // byte offsets; a malformed byte counts as one character.
  static std::vector<Glyph> Decode(const Yorb::Misc::Utf8String& text, std::int32_t limit) {
    std::vector<Glyph> glyphs;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
    const auto length = static_cast<std::int32_t>(text.GetByteLength());
    std::int32_t at = 0;
    while (at < length && (limit < 0 || static_cast<std::int32_t>(glyphs.size()) < limit)) {
      const unsigned char lead = bytes[at];
      std::int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      for (std::int32_t k = 1; k <= extra; ++k) {
        if (at + k >= length || (bytes[at + k] & 0xC0) != 0x80) {
          extra = 0;
        }
      }
      char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
      for (std::int32_t k = 1; k <= extra; ++k) {
        code = (code << 6) | (bytes[at + k] & 0x3F);
      }
      glyphs.push_back(Glyph{code, at, at + extra + 1});
      at += extra + 1;
    }
    return glyphs;
  }
};

// A host whose fonts are FixedAdvanceFonts; it counts what it made and was
// given back. Its fonts die with it, so on its way out (while it is still
// the current host) it purges the stores no family uses any more: a later
// host's families never reach a store holding one of its fonts.
class FixedAdvanceFontHost : public NullToviHost {
 public:
  FixedAdvanceFontHost() { Media::PurgeFontStores(false); }
  ~FixedAdvanceFontHost() override { Media::PurgeFontStores(false); }
  FixedAdvanceFontHost(const FixedAdvanceFontHost&) = delete;
  FixedAdvanceFontHost& operator=(const FixedAdvanceFontHost&) = delete;

  Media::FontInterface* CreateFont(std::int32_t fontType, float size) override {
    ++created;
    lastFontType = fontType;
    lastSize = size;
    fonts_.push_back(std::make_unique<FixedAdvanceFont>());
    return fonts_.back().get();
  }
  void ReleaseFont(Media::FontInterface* font) override {
    ++released;
    std::erase_if(fonts_,
                  [font](const std::unique_ptr<FixedAdvanceFont>& held) { return held.get() == font; });
  }
  std::size_t GetLiveFontCount() const { return fonts_.size(); }

  int created = 0;
  int released = 0;
  std::int32_t lastFontType = -1;
  float lastSize = 0.0f;

 private:
  std::vector<std::unique_ptr<FixedAdvanceFont>> fonts_;
};

}  // namespace Tovi::Test
