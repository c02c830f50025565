#pragma once

// The text benchmarks' host font: DejaVu Sans at 16 px written with the font
// file writer in the set-up, loaded into the font module and handed to the
// toolkit as its host font, plus the greedy line break it and the benchmarks'
// FreeType peer share and the generated texts they wrap.
//
// The host font keeps the toolkit's layout contract as the text documents
// rely on it: '\n' ends its line and stays in it (a text that ends in '\n'
// gets a last, empty line), a character limit lays out only that many
// characters and answers how many it laid out, every record counts its
// characters (UTF-8 sequences are one character each), line j is limited by
// entry j of the width list and later lines by the last, and an empty text
// gives one record of byte length 0.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontData.h"
#include "Component/source/Font/FontSource.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FontInterface.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "tools/Font/FontWriter.h"

namespace BenchSupport::ToviText {

inline constexpr const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr std::int32_t kPixelSize = 16;
inline constexpr float kColumnWidth = 300.0f;
inline constexpr std::size_t kTextLength = 20000;

// Words of varied length joined by spaces, with a comma or a full stop now
// and then, from a fixed linear congruential sequence. With `paragraphs`, a
// line break ends a paragraph after 300 to 700 characters, as typed text has
// them; without, the text is one paragraph.
inline std::string GenerateText(bool paragraphs) {
  static const char* const kWords[] = {
      "lorem",     "ipsum",   "dolor",     "sit",     "amet",   "consectetur", "adipiscing",
      "elit",      "sed",     "do",        "eiusmod", "tempor", "ut",          "labore",
      "et",        "magna",   "aliqua",    "enim",    "ad",     "minim",       "veniam",
      "quis",      "nostrud", "ullamco",   "laboris", "nisi",   "aliquip",     "ex",
      "ea",        "commodo", "consequat", "Duis",    "aute",   "irure",       "reprehenderit",
      "voluptate", "velit",   "esse",      "cillum",  "fugiat"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  std::string text;
  std::uint32_t state = 12345;
  std::size_t paragraphEnd = 500;
  while (text.size() < kTextLength) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 8) % kWordCount];
    const std::uint32_t mark = (state >> 20) % 16;
    if (mark == 0) {
      text += ".";
    } else if (mark == 1) {
      text += ",";
    }
    if (paragraphs && text.size() >= paragraphEnd) {
      text += '\n';
      paragraphEnd = text.size() + 300 + (state >> 12) % 401;
    } else {
      text += ' ';
    }
  }
  text.resize(kTextLength);
  return text;
}

// The greedy break of both sides over UTF-8 bytes. `advance(bytes, at,
// length, next)` answers the advance of the character at `at` and sets
// `next` to the byte after it; `limitOf(j)` is line j's limit. A word (a run
// of characters other than space and '\n') goes on the line when it fits or
// the line is empty; the spaces after it hang past the limit and count in the
// width; a word wider than the limit at the start of a line breaks by
// character (as many as fit, at least one). '\n' ends its line and stays in
// it. `emit(byteStart, byteLength, width, characters)` gets every line.
template <class Unit, class Advance, class LimitOf, class Emit>
void GreedyWrap(const unsigned char* bytes, std::int32_t length, const Advance& advance,
                const LimitOf& limitOf, const Emit& emit) {
  std::int32_t index = 0;
  std::size_t line = 0;
  for (;;) {
    const Unit limit = limitOf(line);
    const std::int32_t first = index;
    std::int32_t characters = 0;
    Unit width = 0;
    bool hardBreak = false;
    std::int32_t next = 0;
    while (index < length) {
      const unsigned char code = bytes[index];
      if (code == '\n') {
        ++index;
        ++characters;
        hardBreak = true;
        break;
      }
      if (code == ' ') {
        width += advance(bytes, index, length, next);
        index = next;
        ++characters;
        continue;
      }
      std::int32_t end = index;
      std::int32_t wordCharacters = 0;
      Unit wordWidth = 0;
      while (end < length && bytes[end] != ' ' && bytes[end] != '\n') {
        wordWidth += advance(bytes, end, length, next);
        end = next;
        ++wordCharacters;
      }
      if (width + wordWidth <= limit) {
        width += wordWidth;
        index = end;
        characters += wordCharacters;
        continue;
      }
      if (index != first) {
        break;
      }
      // A word wider than the whole line: as many characters as fit.
      width += advance(bytes, index, length, next);
      index = next;
      ++characters;
      while (index < end) {
        const Unit step = advance(bytes, index, length, next);
        if (width + step > limit) {
          break;
        }
        width += step;
        index = next;
        ++characters;
      }
      break;
    }
    emit(first, index - first, width, characters);
    ++line;
    if (index >= length) {
      if (hardBreak) {
        // The empty last line after a final '\n'.
        emit(length, 0, Unit{0}, 0);
      }
      return;
    }
  }
}

// The byte length of the first `limit` characters of a UTF-8 text (all of it
// for a negative limit); a malformed byte counts as one character.
inline std::int32_t BytesOfCharacters(const unsigned char* bytes, std::int32_t length, std::int32_t limit) {
  if (limit < 0) {
    return length;
  }
  std::int32_t at = 0;
  for (std::int32_t count = 0; count < limit && at < length; ++count) {
    const unsigned char lead = bytes[at];
    std::int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (std::int32_t k = 1; k <= extra; ++k) {
      if (at + k >= length || (bytes[at + k] & 0xC0) != 0x80) {
        extra = 0;
      }
    }
    at += extra + 1;
  }
  return at;
}

// The code point at `at` and the byte after it; a malformed byte is itself.
inline char32_t DecodeAt(const unsigned char* bytes, std::int32_t at, std::int32_t length,
                         std::int32_t& next) {
  const unsigned char lead = bytes[at];
  std::int32_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (std::int32_t k = 1; k <= extra; ++k) {
    if (at + k >= length || (bytes[at + k] & 0xC0) != 0x80) {
      extra = 0;
    }
  }
  char32_t code = extra == 0 ? lead : static_cast<char32_t>(lead & (0x3F >> extra));
  for (std::int32_t k = 1; k <= extra; ++k) {
    code = (code << 6) | (bytes[at + k] & 0x3Fu);
  }
  next = at + extra + 1;
  return code;
}

// Answers the written font's one file request from memory.
class MemoryFontSource : public Component::Font::FontSource {
 public:
  explicit MemoryFontSource(const std::vector<std::uint8_t>& file) : file_(file) {}
  bool RequestFile(std::uint32_t, Component::Font::FontData* listener) override {
    listener_ = listener;
    return true;
  }
  void ReleaseFile(std::uint32_t, Component::Font::FontData*) override {}
  void Answer() {
    if (listener_ != nullptr) {
      listener_->OnReadDone(true, file_.data(), static_cast<std::uint32_t>(file_.size()));
    }
    listener_ = nullptr;
  }

 private:
  const std::vector<std::uint8_t>& file_;
  Component::Font::FontData* listener_ = nullptr;
};

class StandInTextures : public Component::Font::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slot_);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  char slot_ = 0;
};

inline const FontTool::BuiltFont& WrittenFont() {
  static const FontTool::BuiltFont built = [] {
    FontTool::FontBuildOptions options;
    options.fontPath = kDejaVuSans;
    options.designSize = kPixelSize;
    options.codes = FontTool::DefaultCharacterSet();
    FontTool::BuiltFont font;
    std::string error;
    if (!FontTool::BuildFontFile(options, &font, &error)) {
      font.file.clear();
    }
    return font;
  }();
  return built;
}

// The toolkit's host font over one bitmap font of the module: the module's
// whole-pixel advances, kept per character below U+0100 as the program's
// font interface keeps them (others asked of the module), and the greedy
// break. A line fits when its whole-pixel width is within the whole part of
// its limit. The sums are of whole numbers in float, exact far past any
// line. A text of one-byte characters takes a scan of its own (WrapOneByte:
// counts are byte distances, word ends are found eight bytes at a time, the
// width is held against the limit where a word ends), and one none of whose
// lines can reach its limit only looks for its line breaks; other texts
// decode UTF-8 as they go through the general greedy loop. All give the
// lines of the greedy loop (exact whole-pixel sums make the scan's order of
// additions give its widths).
class ModuleTextFont final : public Tovi::Media::FontInterface {
 public:
  explicit ModuleTextFont(Component::Font::BitmapFont& font) : font_(font) {
    for (std::size_t code = 0; code < advances_.size(); ++code) {
      advances_[code] =
          code < 0x20
              ? 0.0f
              : static_cast<float>(font_.GetGlyphAdvance(static_cast<std::uint32_t>(code), 0, 1.0f, 1.0f));
    }
    lineHeight_ = static_cast<float>(font_.GetLineHeight());
    for (const float advance : advances_) {
      widestAdvance_ = advance > widestAdvance_ ? advance : widestAdvance_;
    }
  }

  void Layout(Tovi::Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
              const std::vector<float>& widths, float, const Tovi::Media::TextFormat&, Tovi::FontAttribute*,
              std::vector<Tovi::Media::LineRecord>& lines) override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
    const auto whole = static_cast<std::int32_t>(text.GetByteLength());
    const bool oneByte = IsOneByteText(bytes, whole);
    const std::int32_t length = characterLimit < 0 ? whole
                                : oneByte          ? (characterLimit < whole ? characterLimit : whole)
                                                   : BytesOfCharacters(bytes, whole, characterLimit);
    characterLimit = 0;
    float widest = 0.0f;
    std::size_t made = 0;
    lines.reserve(lines.size() + static_cast<std::size_t>(length) / 32 + 1);
    const auto limitOf = [&widths](std::size_t line) { return WholeLimit(widths, line); };
    const auto emit = [&](std::int32_t start, std::int32_t byteLength, float width, std::int32_t characters) {
      lines.emplace_back(start, byteLength, width, lineHeight_, characters);
      characterLimit += characters;
      widest = width > widest ? width : widest;
      ++made;
    };
    if (oneByte) {
      WrapOneByte(bytes, length, widths, emit);
    } else {
      GreedyWrap<float>(
          bytes, length,
          [this](const unsigned char* at, std::int32_t index, std::int32_t end, std::int32_t& next) {
            return AdvanceAt(at, index, end, next);
          },
          limitOf, emit);
    }
    size = Tovi::Size{widest, lineHeight_ * static_cast<float>(made)};
  }

  float MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count, const Tovi::Media::TextFormat&,
                     const Tovi::Media::FormattedText*) override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
    const std::int32_t length =
        BytesOfCharacters(bytes, static_cast<std::int32_t>(text.GetByteLength()), count);
    float width = 0.0f;
    for (std::int32_t at = 0, next = 0; at < length; at = next) {
      width += AdvanceAt(bytes, at, length, next);
    }
    return width;
  }

  float GetLineHeight(const Tovi::Media::TextFormat&) override { return lineHeight_; }

  // Whether the one-byte scan breaks a one-byte text into the lines the
  // general greedy loop makes of it over the same advances (the set-up
  // checks it once per run).
  bool ScanMatchesGreedyLoop(const std::string& text, const std::vector<float>& widths) const {
    struct Line {
      std::int32_t start;
      std::int32_t length;
      float width;
      std::int32_t characters;
      bool operator==(const Line&) const = default;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    if (!IsOneByteText(bytes, length)) {
      return false;
    }
    std::vector<Line> scanned;
    std::vector<Line> greedy;
    WrapOneByte(bytes, length, widths,
                [&scanned](std::int32_t start, std::int32_t count, float width, std::int32_t characters) {
                  scanned.push_back(Line{start, count, width, characters});
                });
    const float* const advances = advances_.data();
    GreedyWrap<float>(
        bytes, length,
        [advances](const unsigned char* at, std::int32_t index, std::int32_t, std::int32_t& next) {
          next = index + 1;
          return advances[at[index]];
        },
        [&widths](std::size_t line) { return WholeLimit(widths, line); },
        [&greedy](std::int32_t start, std::int32_t count, float width, std::int32_t characters) {
          greedy.push_back(Line{start, count, width, characters});
        });
    return scanned == greedy;
  }

 private:
  static bool IsOneByteText(const unsigned char* bytes, std::int32_t length) {
    // Eight bytes at a time: a lead or continuation byte has its top bit set.
    std::uint64_t any = 0;
    std::int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + i, sizeof word);
      any |= word;
    }
    for (; i < length; ++i) {
      any |= bytes[i];
    }
    return (any & 0x8080808080808080ull) == 0;
  }

  // The top bit of each of the eight bytes at p (in memory order from the
  // lowest) that is not above the space. The bytes of a one-byte text are
  // below 0x80, so adding 0x5F to each carries into no other byte and sets
  // its top bit exactly when it lies above the space.
  static std::uint64_t StopsOfEight(const unsigned char* p) {
    static_assert(std::endian::native == std::endian::little, "bytes are read from the lowest");
    std::uint64_t eight = 0;
    std::memcpy(&eight, p, sizeof eight);
    return ~(eight + 0x5F5F5F5F5F5F5F5Full) & 0x8080808080808080ull;
  }

  // Ends a line whose last word [wordStart, p) does not fit: before the
  // word, or, for a word alone on its line, after as many characters as fit
  // (at least one). Sets p and width to the line's end and width.
  static void Overflow(const float* advances, const unsigned char* first, const unsigned char* wordStart,
                       float widthBeforeWord, float limit, const unsigned char*& p, float& width) {
    if (wordStart != first) {
      width = widthBeforeWord;
      p = wordStart;
      return;
    }
    const unsigned char* const wordEnd = p;
    width = advances[*first];
    for (p = first + 1; p < wordEnd; ++p) {
      const float step = advances[*p];
      if (width + step > limit) {
        break;
      }
      width += step;
    }
  }

  // Whether no line of `length` characters can pass its limit: then words
  // always fit and lines end only at '\n' (a measure without a width).
  bool NoLimitReached(const std::vector<float>& widths, std::int32_t length) const {
    const float most = widestAdvance_ * static_cast<float>(length);
    for (std::size_t line = 0; line < widths.size(); ++line) {
      if (!(WholeLimit(widths, line) >= most)) {
        return false;
      }
    }
    return true;
  }

  // The lines of a text none of whose lines can pass its limit: one per
  // '\n', which stays in its line and adds nothing to its width (and one
  // empty line after a final '\n'), as GreedyWrap makes them.
  template <class Emit>
  void WrapAtBreaks(const unsigned char* bytes, std::int32_t length, const Emit& emit) const {
    const float* const advances = advances_.data();
    const unsigned char* const end = bytes + length;
    const unsigned char* p = bytes;
    for (;;) {
      const auto* const lineBreak =
          static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const unsigned char* const stop = lineBreak != nullptr ? lineBreak : end;
      const unsigned char* const first = p;
      float width = 0.0f;
      for (; stop - p >= 4; p += 4) {
        width += advances[p[0]];
        width += advances[p[1]];
        width += advances[p[2]];
        width += advances[p[3]];
      }
      for (; p < stop; ++p) {
        width += advances[*p];
      }
      if (lineBreak != nullptr) {
        ++p;
      }
      const auto count = static_cast<std::int32_t>(p - first);
      emit(static_cast<std::int32_t>(first - bytes), count, width, count);
      if (p == end) {
        if (lineBreak != nullptr) {
          emit(length, 0, 0.0f, 0);
        }
        return;
      }
    }
  }

  // The greedy break of GreedyWrap for a text of one-byte characters, with
  // the same lines. One byte is one character, so counts are byte distances.
  // The line's width runs on through each word and is held against the limit
  // only where the word ends: advances are not negative, so a word fits
  // exactly when the line is within the limit at its end, and the sums are
  // of whole pixels, so adding a word character by character to the line
  // gives the width GreedyWrap gets by adding the word's sum. A word that
  // does not fit ends the line before it, or, alone on its line, breaks by
  // character. Word bytes are the ones above the space; a control character
  // other than '\n' is part of its word, taken on the slow step.
  template <class Emit>
  void WrapOneByte(const unsigned char* bytes, std::int32_t length, const std::vector<float>& widths,
                   const Emit& emit) const {
    const float* const advances = advances_.data();
    const float spaceAdvance = advances[static_cast<unsigned char>(' ')];
    const std::size_t listed = widths.empty() ? 0 : widths.size() - 1;
    const float lastLimit = WholeLimit(widths, listed);
    const unsigned char* const end = bytes + length;
    if (NoLimitReached(widths, length)) {
      WrapAtBreaks(bytes, length, emit);
      return;
    }
    const unsigned char* p = bytes;
    std::size_t line = 0;
    for (;;) {
      const float limit = line < listed ? WholeLimit(widths, line) : lastLimit;
      const unsigned char* const first = p;
      // Where the current word starts and the line's width before it.
      const unsigned char* wordStart = p;
      float widthBeforeWord = 0.0f;
      float width = 0.0f;
      bool hardBreak = false;
      for (;;) {
        // The word's bytes, eight at a time while eight are left.
        for (;;) {
          if (end - p >= 8) {
            const std::uint64_t stops = StopsOfEight(p);
            if (stops == 0) {
              width += advances[p[0]];
              width += advances[p[1]];
              width += advances[p[2]];
              width += advances[p[3]];
              width += advances[p[4]];
              width += advances[p[5]];
              width += advances[p[6]];
              width += advances[p[7]];
              p += 8;
              continue;
            }
            // The run before the first stop, its advances in order (q[-k]
            // for k down to 1).
            const auto runLength = static_cast<unsigned>(std::countr_zero(stops)) / 8u;
            const unsigned char* const q = p + runLength;
            switch (runLength) {
              case 7:
                width += advances[q[-7]];
                [[fallthrough]];
              case 6:
                width += advances[q[-6]];
                [[fallthrough]];
              case 5:
                width += advances[q[-5]];
                [[fallthrough]];
              case 4:
                width += advances[q[-4]];
                [[fallthrough]];
              case 3:
                width += advances[q[-3]];
                [[fallthrough]];
              case 2:
                width += advances[q[-2]];
                [[fallthrough]];
              case 1:
                width += advances[q[-1]];
                [[fallthrough]];
              case 0:
                break;
              default:
                __builtin_unreachable();
            }
            p = q;
            break;
          }
          if (p == end || *p <= ' ') {
            break;
          }
          width += advances[*p];
          ++p;
        }
        if (p != end && *p == ' ') {
          // The usual end of a word: the space hangs past the limit and the
          // next word starts after it.
          if (p != wordStart && width > limit) {
            Overflow(advances, first, wordStart, widthBeforeWord, limit, p, width);
            break;
          }
          width += spaceAdvance;
          ++p;
          wordStart = p;
          widthBeforeWord = width;
          continue;
        }
        // The end of the text, a '\n' or a control character (part of its
        // word).
        const bool atEnd = p == end;
        if (!atEnd && *p != '\n') {
          width += advances[*p];
          ++p;
          continue;
        }
        if (p != wordStart && width > limit) {
          Overflow(advances, first, wordStart, widthBeforeWord, limit, p, width);
        } else if (!atEnd) {
          ++p;
          hardBreak = true;
        }
        break;
      }
      const auto start = static_cast<std::int32_t>(first - bytes);
      const auto count = static_cast<std::int32_t>(p - first);
      emit(start, count, width, count);
      ++line;
      if (p == end) {
        if (hardBreak) {
          // The empty last line after a final '\n'.
          emit(length, 0, 0.0f, 0);
        }
        return;
      }
    }
  }

  float AdvanceAt(const unsigned char* bytes, std::int32_t at, std::int32_t length,
                  std::int32_t& next) const {
    if (bytes[at] < 0x80) {
      next = at + 1;
      return advances_[bytes[at]];
    }
    const char32_t code = DecodeAt(bytes, at, length, next);
    return code < advances_.size() ? advances_[code]
                                   : static_cast<float>(font_.GetGlyphAdvance(code, 0, 1.0f, 1.0f));
  }

  static float WholeLimit(const std::vector<float>& widths, std::size_t line) {
    if (widths.empty()) {
      return std::numeric_limits<float>::infinity();
    }
    const float given = widths[line < widths.size() ? line : widths.size() - 1];
    // Not-a-number is no limit; a negative width leaves no room.
    if (given != given) {
      return std::numeric_limits<float>::infinity();
    }
    return given < 0.0f ? -1.0f : std::floor(given);
  }

  Component::Font::BitmapFont& font_;
  std::array<float, 256> advances_{};
  // The widest advance below U+0100 (of a one-byte text's characters).
  float widestAdvance_ = 0.0f;
  float lineHeight_ = 0.0f;
};

// The host: one module font for every family.
class ModuleFontHost final : public Tovi::ToviInterface {
 public:
  static constexpr std::uint32_t kFontFileId = 0x000C0004;

  ModuleFontHost() {
    Tovi::Media::PurgeFontStores(false);
    const FontTool::BuiltFont& built = WrittenFont();
    if (built.file.empty()) {
      return;
    }
    data_ = new Component::Font::FontData(kFontFileId, false, &textures_);
    MemoryFontSource source(built.file);
    data_->Update(&source);
    source.Answer();
    data_->Prepare(true);
    if (data_->GetState() != Component::Font::FontData::kReady) {
      return;
    }
    data_->AddReference();
    bitmap_ = std::make_unique<Component::Font::BitmapFont>(data_, kPixelSize);
    bitmap_->IsReady(false);
    font_ = std::make_unique<ModuleTextFont>(*bitmap_);
  }
  ~ModuleFontHost() override {
    Tovi::Media::PurgeFontStores(false);
    font_.reset();
    bitmap_.reset();
    if (data_ != nullptr) {
      data_->RemoveReference();
      delete data_;
    }
  }
  ModuleFontHost(const ModuleFontHost&) = delete;
  ModuleFontHost& operator=(const ModuleFontHost&) = delete;

  bool Ready() const { return font_ != nullptr; }
  ModuleTextFont& Font() { return *font_; }

  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return font_.get(); }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {};
  }
  void CancelReference(Tovi::DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

 private:
  StandInTextures textures_;
  Component::Font::FontData* data_ = nullptr;
  std::unique_ptr<Component::Font::BitmapFont> bitmap_;
  std::unique_ptr<ModuleTextFont> font_;
};

}  // namespace BenchSupport::ToviText
