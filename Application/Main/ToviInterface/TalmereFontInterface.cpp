#include "Application/Main/ToviInterface/TalmereFontInterface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "Application/Main/ToviInterface/LinePacing.h"
#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/TalmereFontAttribute.h"
#include "Application/Main/ToviInterface/TextWrap.h"
#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/SaturatingMetric.h"
#include "Component/source/Font/TextLayoutRequest.h"
#include "Component/source/Text/MacroCode.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Application::Main::ToviInterface {
namespace {

bool FontIsOneByteText(const unsigned char* bytes, std::int32_t length) {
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
std::uint64_t FontEight(const unsigned char* p) {
  static_assert(std::endian::native == std::endian::little, "bytes are read from the lowest");
  std::uint64_t eight = 0;
  std::memcpy(&eight, p, sizeof eight);
  return eight;
}

// The advances of eight bytes summed as a tree: a chain of eight additions
// per eight bytes was what bounded the scan. The sums are whole pixels,
// exact in any order below 2^24.
[[gnu::always_inline]] inline float FontSumOfEight(const float* advances, const unsigned char* p) {
  const float a = advances[p[0]] + advances[p[1]];
  const float b = advances[p[2]] + advances[p[3]];
  const float c = advances[p[4]] + advances[p[5]];
  const float d = advances[p[6]] + advances[p[7]];
  return (a + b) + (c + d);
}

// The same for the bytes of `eight` (from the lowest).
[[gnu::always_inline]] inline float FontSumOfEight(const float* advances, std::uint64_t eight) {
  const float a = advances[eight & 0xFFu] + advances[(eight >> 8) & 0xFFu];
  const float b = advances[(eight >> 16) & 0xFFu] + advances[(eight >> 24) & 0xFFu];
  const float c = advances[(eight >> 32) & 0xFFu] + advances[(eight >> 40) & 0xFFu];
  const float d = advances[(eight >> 48) & 0xFFu] + advances[eight >> 56];
  return (a + b) + (c + d);
}

std::uint64_t FontStopsOfEight(const unsigned char* p) {
  return ~(FontEight(p) + 0x5F5F5F5F5F5F5F5Full) & 0x8080808080808080ull;
}

// Ends a line whose last word [wordStart, p) does not fit: before the
// word, or, for a word alone on its line, after as many characters as fit
// (at least one). Sets p and width to the line's end and width.
void FontOverflow(const float* advances, const unsigned char* first, const unsigned char* wordStart,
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

float FontWholeLimit(const std::vector<float>& widths, std::size_t line) {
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

}  // namespace

// Whether no line of `length` characters can pass its limit: then words
// always fit and lines end only at '\n' (a measure without a width).
bool TalmereFontInterface::NoLimitReached(const std::vector<float>& widths, std::int32_t length) const {
  const float most = widestAdvance_ * static_cast<float>(length);
  for (std::size_t line = 0; line < widths.size(); ++line) {
    if (!(FontWholeLimit(widths, line) >= most)) {
      return false;
    }
  }
  return true;
}

// The lines of a text none of whose lines can pass its limit: one per
// '\n', which stays in its line and adds nothing to its width (and one
// empty line after a final '\n'), as GreedyWrap makes them.
template <class Emit>
void TalmereFontInterface::WrapAtBreaks(const unsigned char* bytes, std::int32_t length,
                                        const Emit& emit) const {
  const float* const advances = advances_.data();
  const unsigned char* const end = bytes + length;
  const unsigned char* p = bytes;
  for (;;) {
    const auto* const lineBreak =
        static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const unsigned char* const stop = lineBreak != nullptr ? lineBreak : end;
    const unsigned char* const first = p;
    // Eight at a time as a tree, into two running sums: whole pixels, so
    // the order changes nothing, and the chain of dependent additions was
    // what bounded the measure.
    float width = 0.0f;
    float other = 0.0f;
    for (; stop - p >= 16; p += 16) {
      width += FontSumOfEight(advances, p);
      other += FontSumOfEight(advances, p + 8);
    }
    width += other;
    for (; stop - p >= 8; p += 8) {
      width += FontSumOfEight(advances, p);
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
void TalmereFontInterface::WrapOneByte(const unsigned char* bytes, std::int32_t length,
                                       const std::vector<float>& widths, const Emit& emit) const {
  const float* const advances = advances_.data();
  const float spaceAdvance = advances[static_cast<unsigned char>(' ')];
  const std::size_t listed = widths.empty() ? 0 : widths.size() - 1;
  const float lastLimit = FontWholeLimit(widths, listed);
  const unsigned char* const end = bytes + length;
  if (NoLimitReached(widths, length)) {
    WrapAtBreaks(bytes, length, emit);
    return;
  }
  const unsigned char* p = bytes;
  std::size_t line = 0;
  for (;;) {
    const float limit = line < listed ? FontWholeLimit(widths, line) : lastLimit;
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
          const std::uint64_t stops = FontStopsOfEight(p);
          if (stops == 0) {
            width += FontSumOfEight(advances, p);
            p += 8;
            continue;
          }
          // The run before the first stop, without a jump on the run's
          // length (a jump table mispredicted at most word ends): the bytes
          // from the stop on are masked to 0, whose advance is 0.
          const auto runLength = static_cast<unsigned>(std::countr_zero(stops)) / 8u;
          width += FontSumOfEight(advances, FontEight(p) & ((std::uint64_t{1} << (8u * runLength)) - 1u));
          const unsigned char* const q = p + runLength;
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
          FontOverflow(advances, first, wordStart, widthBeforeWord, limit, p, width);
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
        FontOverflow(advances, first, wordStart, widthBeforeWord, limit, p, width);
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

float TalmereFontInterface::AdvanceAt(const unsigned char* bytes, std::int32_t at, std::int32_t length,
                                      std::int32_t& next) const {
  if (bytes[at] < 0x80) {
    next = at + 1;
    return advances_[bytes[at]];
  }
  const char32_t code = DecodeAt(bytes, at, length, next);
  return code < advances_.size() ? advances_[code]
                                 : static_cast<float>(font_->GetGlyphAdvance(code, 0, 1.0f, 1.0f));
}

TalmereFontInterface::TalmereFontInterface(const FontDescription& description,
                                           Component::Font::FontModuleInterface& module)
    : font_(module.GetFont(description.size, description.kind)) {}

TalmereFontInterface::TalmereFontInterface(Component::Font::BitmapFont* font) : font_(font) {}

TalmereFontInterface::~TalmereFontInterface() {
  if (font_ != nullptr) {
    font_->Release();
  }
}

bool TalmereFontInterface::Prepare() {
  if (prepared_) {
    return true;
  }
  if (font_ == nullptr || !font_->IsReady(true)) {
    return false;
  }
  // Control characters advance 0; the one-byte scan masks bytes past a
  // word to 0 and relies on that.
  for (std::size_t code = 0; code < advances_.size(); ++code) {
    advances_[code] =
        code < 0x20
            ? 0.0f
            : static_cast<float>(font_->GetGlyphAdvance(static_cast<std::uint32_t>(code), 0, 1.0f, 1.0f));
    widestAdvance_ = advances_[code] > widestAdvance_ ? advances_[code] : widestAdvance_;
  }
  lineHeight_ = static_cast<float>(font_->GetLineHeight());
  prepared_ = true;
  return true;
}

void TalmereFontInterface::Layout(::Tovi::Size& size, const Yorb::Misc::Utf8String& text,
                                  std::int32_t& characterLimit, const std::vector<float>& widths,
                                  float maxHeight, const ::Tovi::Media::TextFormat&,
                                  ::Tovi::FontAttribute* initialAttribute,
                                  std::vector<::Tovi::Media::LineRecord>& lines) {
  LayoutLines(size, text, characterLimit, widths, maxHeight, initialAttribute, lines, true);
}

void TalmereFontInterface::LayoutWithoutClosingLine(::Tovi::Size& size, const Yorb::Misc::Utf8String& text,
                                                    std::int32_t& characterLimit,
                                                    const std::vector<float>& widths, float maxHeight,
                                                    const ::Tovi::Media::TextFormat&,
                                                    ::Tovi::FontAttribute* initialAttribute,
                                                    std::vector<::Tovi::Media::LineRecord>& lines) {
  LayoutLines(size, text, characterLimit, widths, maxHeight, initialAttribute, lines, false);
}

void TalmereFontInterface::LayoutLines(::Tovi::Size& size, const Yorb::Misc::Utf8String& text,
                                       std::int32_t& characterLimit, const std::vector<float>& widths,
                                       float maxHeight, ::Tovi::FontAttribute* initialAttribute,
                                       std::vector<::Tovi::Media::LineRecord>& lines, bool closingLine) {
  if (!Prepare()) {
    characterLimit = 0;
    size = ::Tovi::Size{0.0f, 0.0f};
    return;
  }
  const TalmereFontAttribute* const base = AsHostAttribute(initialAttribute);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
  const auto whole = static_cast<std::int32_t>(text.GetByteLength());
  const bool oneByte = FontIsOneByteText(bytes, whole);
  const std::int32_t length = characterLimit < 0 ? whole
                              : oneByte          ? (characterLimit < whole ? characterLimit : whole)
                                                 : BytesOfCharacters(bytes, whole, characterLimit);
  characterLimit = 0;
  float widest = 0.0f;
  std::size_t made = 0;
  const std::size_t first = lines.size();
  lines.reserve(lines.size() + static_cast<std::size_t>(length) / 32 + 1);
  // The wrapped document takes every record's attribute over as soon as the
  // layout returns (or drops it): listing it here as well would pass the
  // registry's lock twice a line.
  const bool unlisted = !closingLine;
  const auto emit = [&](std::int32_t start, std::int32_t byteLength, float width, std::int32_t characters) {
    // Only the line after a final '\n' starts at the end with no bytes (an
    // empty text's one line starts there too, and stays).
    if (!closingLine && byteLength == 0 && start == length && length > 0) {
      return;
    }
    ::Tovi::Media::LineRecord& line = lines.emplace_back(start, byteLength, width, lineHeight_, characters);
    if (base != nullptr) {
      if (unlisted) {
        line.attribute.ResetUnlisted(base->MakeLineAttribute());
      } else {
        line.attribute.Reset(base->MakeLineAttribute());
      }
    }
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
        [&widths](std::size_t line) { return FontWholeLimit(widths, line); }, emit);
  }
  float height = lineHeight_ * static_cast<float>(made);
  // A height limit the lines reach: the line that takes the total to it is
  // the last, and only the lines before it count in the height.
  if (maxHeight > 0.0f && height >= maxHeight) {
    float total = 0.0f;
    std::size_t kept = first;
    for (; kept < lines.size(); ++kept) {
      if (total + lines[kept].height >= maxHeight) {
        ++kept;
        break;
      }
      total += lines[kept].height;
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(kept), lines.end());
    characterLimit = 0;
    widest = 0.0f;
    for (std::size_t line = first; line < lines.size(); ++line) {
      characterLimit += lines[line].characterCount;
      widest = lines[line].width > widest ? lines[line].width : widest;
    }
    height = total;
  }
  MarkPacing(bytes, length, base, lines, first, unlisted);
  size = ::Tovi::Size{widest, height};
}

void TalmereFontInterface::MarkPacing(const unsigned char* bytes, std::int32_t length,
                                      const TalmereFontAttribute* base,
                                      std::vector<::Tovi::Media::LineRecord>& lines, std::size_t first,
                                      bool unlisted) {
  // Chat and most texts hold no code at all: one search for the start byte.
  if (first == lines.size() || length <= 0 ||
      std::memchr(bytes, Component::Text::MacroCode::kMacroStart, static_cast<std::size_t>(length)) ==
          nullptr) {
    return;
  }
  if (pacing_ == nullptr) {
    pacing_ = std::make_unique<LinePacingReader>();
  }
  // A code belongs to the line its first byte lies in (a value byte may be
  // a space, where the break can fall); codes past the last line (cut by
  // the height limit) wait for the layout of the rest.
  std::size_t line = first;
  pacing_->Read(bytes, length, [&](std::int32_t offset, std::int32_t wait, std::int32_t keys) {
    while (line < lines.size() && offset >= lines[line].byteStart + lines[line].byteLength) {
      ++line;
    }
    if (line == lines.size() || offset < lines[line].byteStart) {
      return;
    }
    ::Tovi::Media::LineRecord& record = lines[line];
    auto* attribute = dynamic_cast<TalmereFontAttribute*>(record.attribute.GetTyped());
    if (attribute == nullptr) {
      // A line that carries marks always has an attribute to carry them.
      attribute = base != nullptr ? base->MakeLineAttribute() : new TalmereFontAttribute();
      if (unlisted) {
        record.attribute.ResetUnlisted(attribute);
      } else {
        record.attribute.Reset(attribute);
      }
    }
    attribute->waitMilliseconds = Component::Font::SaturatingAdd(attribute->waitMilliseconds, wait);
    attribute->signals = Component::Font::SaturatingAdd(attribute->signals, keys);
  });
}

float TalmereFontInterface::MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count,
                                         const ::Tovi::Media::TextFormat&,
                                         const ::Tovi::Media::FormattedText*) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
  const std::int32_t length =
      BytesOfCharacters(bytes, static_cast<std::int32_t>(text.GetByteLength()), count);
  if (!Prepare()) {
    return kFallbackAdvance * static_cast<float>(length);
  }
  float width = 0.0f;
  for (std::int32_t at = 0, next = 0; at < length; at = next) {
    width += AdvanceAt(bytes, at, length, next);
  }
  return width;
}

float TalmereFontInterface::GetLineHeight(const ::Tovi::Media::TextFormat&) {
  return Prepare() ? lineHeight_ : kFallbackLineHeight;
}

std::int32_t TalmereFontInterface::MeasureTextInWidth(const Yorb::Misc::Utf8String& text, float width) {
  if (!Prepare() || !(width >= 0.0f)) {
    return 0;
  }
  const float limit = std::floor(width);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetBuffer());
  const auto length = static_cast<std::int32_t>(text.GetByteLength());
  float used = 0.0f;
  std::int32_t characters = 0;
  for (std::int32_t at = 0, next = 0; at < length && bytes[at] != '\n'; at = next, ++characters) {
    used += AdvanceAt(bytes, at, length, next);
    if (used > limit) {
      break;
    }
  }
  return characters;
}

std::int32_t TalmereFontInterface::MeasureWithAttribute(const Yorb::Misc::Utf8String& text,
                                                        TalmereFontAttribute& attribute) {
  if (!Prepare()) {
    return 0;
  }
  FontDrawParameters& parameters = attribute.parameters;
  // The font reads text colour then edge colour from one array and writes
  // the colours the text's codes left back into it.
  float colours[8];
  std::copy(std::begin(parameters.textColour), std::end(parameters.textColour), colours);
  std::copy(std::begin(parameters.edgeColour), std::end(parameters.edgeColour), colours + 4);
  Component::Font::TextLayoutRequest request;
  request.flags = static_cast<std::int32_t>(parameters.flags);
  request.colours = colours;
  request.sizeScale = parameters.scale;
  request.width = FontDrawParameters::kNoLimit;
  request.height = FontDrawParameters::kNoLimit;
  request.characters = 0;
  const std::int32_t answer = font_->LayoutMeasure(text.GetBuffer(), request);
  parameters.flags = static_cast<std::uint32_t>(request.flags);
  std::copy(colours, colours + 4, std::begin(parameters.textColour));
  std::copy(colours + 4, colours + 8, std::begin(parameters.edgeColour));
  parameters.scale = request.sizeScale;
  parameters.width = request.width;
  parameters.height = request.height;
  parameters.characters = request.characters;
  return answer;
}

bool TalmereFontInterface::ScanMatchesGreedyLoop(const std::string& text, const std::vector<float>& widths) {
  struct Line {
    std::int32_t start;
    std::int32_t length;
    float width;
    std::int32_t characters;
    bool operator==(const Line&) const = default;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  if (!Prepare() || !FontIsOneByteText(bytes, length)) {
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
      [&widths](std::size_t line) { return FontWholeLimit(widths, line); },
      [&greedy](std::int32_t start, std::int32_t count, float width, std::int32_t characters) {
        greedy.push_back(Line{start, count, width, characters});
      });
  return scanned == greedy;
}

}  // namespace Application::Main::ToviInterface
