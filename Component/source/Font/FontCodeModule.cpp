#include "Component/source/Font/FontCodeModule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Component/source/Draw/ColorFromArgb.h"
#include "Component/source/Font/Font.h"
#include "Component/source/Font/SaturatingMetric.h"
#include "Component/source/Text/MacroCode.h"

namespace Component::Font {

using Yorb::Misc::Utf8String;
namespace MC = Text::MacroCode;

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kSpaceByte = 32;
constexpr int kMacroFrameBytes = 3;  // start, code and end bytes
constexpr int kNonBreakingSpaceBytes = 4;
constexpr float kPercent = 0.01f;

bool IsNonBreakingSpace(const std::uint8_t* p, const std::uint8_t* end) {
  return end - p >= kNonBreakingSpaceBytes && p[0] == MC::kMacroStart && p[1] == MC::kNonBreakingSpace &&
         p[2] == 1 && p[3] == MC::kMacroEnd;
}

// Source bytes of the first `characters` characters of a copied run.
std::int32_t SourceBytes(const Utf8String& run, int characters) {
  const Utf8String part = run.SubString(0, characters);
  std::int32_t bytes = static_cast<std::int32_t>(part.GetByteLength());
  for (std::uint32_t i = 0; i < part.GetByteLength(); ++i) {
    if (static_cast<std::uint8_t>(part.GetByteAt(i)) == MC::kNonBreakingSpace)
      bytes += kNonBreakingSpaceBytes - 1;
  }
  return bytes;
}

}  // namespace

FontCodeStateDecoder::FontCodeStateDecoder() {
  Bind(MC::kScale, kSlotSize);
  Bind(MC::kBold, kSlotBold);
  Bind(MC::kItalic, kSlotItalic);
  Bind(MC::kEdge, kSlotEdge);
}

int FontCodeStateDecoder::Handle(int slot, const std::uint8_t* payload, std::uint32_t length,
                                 Text::TextParameterList& locals, Utf8String& out) {
  std::int32_t value = 0;
  const int n = DecodeInteger(payload, payload + length, locals, &value, true);
  auto setFlag = [&](int bit) { flags_ = value != 0 ? (flags_ | bit) : (flags_ & ~bit); };
  switch (slot) {
    case kSlotSize:
      sizeScale_ = static_cast<float>(value) * kPercent;
      return std::max(n, 1);
    case kSlotBold:
      setFlag(1);
      return std::max(n, 1);
    case kSlotItalic:
      setFlag(4);
      return std::max(n, 1);
    case kSlotEdge:
      setFlag(2);
      return std::max(n, 1);
    default:
      return MacroDecoder::Handle(slot, payload, length, locals, out);
  }
}

FontCodeModule::FontCodeModule(Font* owner) : owner_(owner) {
  Bind(MC::kLineBreak, kSlotLineBreak);
  Bind(MC::kWait, kSlotWait);
  Bind(MC::kIcon, kSlotIcon);
  Bind(MC::kColour, kSlotColour);
  Bind(MC::kEdgeColour, kSlotEdgeColour);
  Bind(MC::kShadowColour, kSlotShadowColour);
  Bind(MC::kSoftHyphen, kSlotSoftHyphen);
  Bind(MC::kKey, kSlotKey);
}

int FontCodeModule::ClassifyTextToken(const std::uint8_t* p, const std::uint8_t* end, int* length) {
  *length = 1;
  if (p >= end || *p == MC::kEndOfText) return kTokenEnd;
  if (*p == MC::kMacroStart) {
    if (end - p >= kNonBreakingSpaceBytes && p[1] == MC::kSoftHyphen && p[2] == 1 && p[3] == MC::kMacroEnd) {
      *length = kNonBreakingSpaceBytes;
      return kTokenSoftHyphen;
    }
    if (IsNonBreakingSpace(p, end)) {
      *length = kNonBreakingSpaceBytes;
      return kTokenOrdinary;
    }
    return kTokenEnd;
  }
  if (*p == kLineFeed || *p == kCarriageReturn) return kTokenLineBreak;
  if (*p == kSpaceByte) return kTokenSpace;
  return kTokenOrdinary;
}

int FontCodeModule::CopyTextRun(const std::uint8_t* p, const std::uint8_t* end, Utf8String& out,
                                std::int32_t* sourceLength, bool includeSpaces) {
  for (;;) {
    int length = 0;
    const int token = ClassifyTextToken(p, end, &length);
    if (token == kTokenSpace && includeSpaces) {
      out.AppendByte(static_cast<char>(kSpaceByte));
    } else if (token == kTokenOrdinary) {
      out.AppendByte(length == kNonBreakingSpaceBytes ? static_cast<char>(MC::kNonBreakingSpace)
                                                      : static_cast<char>(*p));
    } else {
      return token;
    }
    *sourceLength += length;
    p += length;
  }
}

std::int32_t FontCodeModule::Run(int mode, const char* encoded, TextLayoutRequest& request,
                                 Utf8String* markup) {
  Yorb::Thread::MutexLock lock(lock_);
  mode_ = mode;
  lineHeight_ = SaturatingAdd(owner_->GetLineHeight(), request.extraLineSpacing);
  flags_ = request.flags;
  sizeScale_ = request.sizeScale;
  horizontalScale_ = request.horizontalScale;
  if (request.colours != nullptr) {
    std::memcpy(textColour_, request.colours, sizeof textColour_);
    if (mode != kModeDraw) std::memcpy(edgeColour_, request.colours + 4, sizeof edgeColour_);
  } else {
    // No colours given: start white, whatever an earlier request left.
    std::fill(std::begin(textColour_), std::end(textColour_), 1.0f);
    std::fill(std::begin(edgeColour_), std::end(edgeColour_), 1.0f);
  }
  penX_ = penY_ = 0;
  consumed_ = 0;
  characters_ = 0;
  maxCharacters_ = mode != kModeDraw && request.characters > 0 ? request.characters : 2147483647;
  maxWidth_ = mode == kModeMarkup ? 0 : request.width;
  maxHeight_ = mode == kModeMarkup ? 0 : request.height;
  widest_ = 0;
  contentHeight_ = 0;
  wait_ = mode == kModeDraw ? request.wait : 0;
  keys_ = mode == kModeDraw ? request.keys : 0;
  originX_ = request.originX;
  originY_ = request.originY;
  markup_ = mode == kModeMarkup ? markup : nullptr;
  if (markup_ != nullptr) {
    firstEmission_ = true;
    lastSizeScale_ = 1.0f;
    lastFlags_ = 0;
    lastColour_[3] = -1.0f;
    EmitMarkup(false);
  }

  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(encoded != nullptr ? encoded : "");
  const std::uint8_t* end = p + std::strlen(reinterpret_cast<const char*>(p));
  end_ = end;
  std::int32_t result = 0;
  Text::TextParameterList locals;
  while (p < end) {
    if (*p == MC::kMacroStart && !IsNonBreakingSpace(p, end)) {
      // A macro: read its length; a malformed one ends the walk.
      if (end - p < 2) break;
      std::int32_t length = 0;
      const int lengthBytes = DecodeInteger(p + 2, end, locals, &length, true);
      if (lengthBytes == 0 || length < 0) break;
      const std::uint8_t* payload = p + 2 + lengthBytes;
      if (end - payload < static_cast<std::ptrdiff_t>(length) + 1 || payload[length] != MC::kMacroEnd) break;
      after_ = payload + length + 1;
      const int slot = GetBinding(p[1]);
      // Codes no font handles (the shadow, say) take no effect.
      if (slot != 0) {
        Utf8String scratch;
        const int r = Handle(slot, payload, static_cast<std::uint32_t>(length), locals, scratch);
        if (r < 0) {
          result = r;
          break;
        }
      }
      consumed_ += kMacroFrameBytes + lengthBytes + length;
      p = after_;
      continue;
    }
    if (*p == kLineFeed || *p == kCarriageReturn) {
      const bool pair = *p == kCarriageReturn && end - p >= 2 && p[1] == kLineFeed;
      LineBreak();
      consumed_ += pair ? 2 : 1;
      characters_ += 1;
      p += pair ? 2 : 1;
      if (maxHeight_ > 0 && penY_ >= maxHeight_) {
        result = kStopHeight;
        break;
      }
      contentHeight_ = SaturatingAdd(penY_, lineHeight_);
      continue;
    }
    Utf8String run;
    std::int32_t sourceLength = 0;
    CopyTextRun(p, end, run, &sourceLength, true);
    if (sourceLength == 0) break;
    const int runLength = run.GetLength();
    if (characters_ + runLength >= maxCharacters_) {
      const int left = std::max(0, maxCharacters_ - characters_);
      const int r = RunStep(run.SubString(0, left));
      if (r < 0) result = r;
      break;
    }
    const int r = RunStep(run);
    if (r < 0) {
      result = r;
      break;
    }
    p += sourceLength;
  }

  const bool write = result >= 0 || (mode == kModeMeasure && result == kStopHeight);
  if (mode == kModeMeasure && result == kStopHeight) result = 0;
  if (write) {
    request.flags = flags_;
    if (request.colours != nullptr) {
      std::memcpy(request.colours, textColour_, sizeof textColour_);
      if (mode != kModeDraw) std::memcpy(request.colours + 4, edgeColour_, sizeof edgeColour_);
    }
    request.sizeScale = sizeScale_;
    if (mode == kModeMarkup) {
      request.horizontalScale = horizontalScale_;
      request.width = maxWidth_;
      request.height = SaturatingAdd(penY_, lineHeight_);
      request.characters = characters_;
      request.wait = wait_;
      request.keys = keys_;
    } else if (mode == kModeMeasure) {
      request.width = widest_;
      request.height = contentHeight_;
      request.characters = characters_;
    } else {
      request.wait = wait_;
      request.keys = keys_;
    }
    request.consumed = consumed_;
    if (markup_ != nullptr) EmitMarkup(true);
  }
  markup_ = nullptr;
  after_ = end_ = nullptr;
  return result < 0 ? result : consumed_;
}

int FontCodeModule::RunStep(const Utf8String& run) {
  switch (mode_) {
    case kModeMarkup:
      return MarkupStep(run);
    case kModeMeasure:
      return MeasureStep(run);
    default:
      return DrawStep(run);
  }
}

int FontCodeModule::MarkupStep(const Utf8String& run) {
  const std::int32_t w = owner_->MeasureString(run, flags_, sizeScale_, horizontalScale_);
  penX_ = SaturatingAdd(penX_, w);
  consumed_ += SourceBytes(run, run.GetLength());
  characters_ += run.GetLength();
  maxWidth_ = std::max(maxWidth_, penX_);
  if (markup_ != nullptr) {
    EmitMarkup(false);
    markup_->Append(run);
  }
  return 0;
}

int FontCodeModule::MeasureStep(const Utf8String& run) {
  if (maxHeight_ > 0 && penY_ >= maxHeight_) return kStopHeight;
  contentHeight_ = SaturatingAdd(penY_, lineHeight_);
  const std::int32_t w = owner_->MeasureString(run, flags_, sizeScale_, horizontalScale_);
  if (std::int64_t{penX_} + w <= maxWidth_) {
    consumed_ += SourceBytes(run, run.GetLength());
    characters_ += run.GetLength();
    penX_ = SaturatingAdd(penX_, w);
    widest_ = std::max(widest_, penX_);
    return 0;
  }
  const std::int32_t n = owner_->FitText(run, 0, SaturatingSubtract(maxWidth_, penX_), flags_, sizeScale_,
                                         horizontalScale_, hyphenation_);
  if (n <= 0) return kStopHeight;
  const Utf8String first = run.SubString(0, n);
  consumed_ += SourceBytes(run, n);
  characters_ += n;
  penY_ = SaturatingAdd(penY_, lineHeight_);
  penX_ = 0;
  const int r = MeasureStep(run.SubString(n));
  if (r == kStopHeight) {
    widest_ = std::max(widest_, owner_->MeasureString(first, flags_, sizeScale_, horizontalScale_));
  }
  return r;
}

void FontCodeModule::DrawRun(const Utf8String& run) {
  const std::int32_t x =
      owner_->Draw(originX_ + static_cast<float>(penX_), originY_ + static_cast<float>(penY_), run,
                   textColour_, flags_, sizeScale_, horizontalScale_, 0);
  if (x >= 0) penX_ = SaturatingSubtract(x, TruncateToInt32(originX_));
}

int FontCodeModule::DrawStep(const Utf8String& run) {
  if (run.IsEmpty()) return 0;
  const std::int32_t n =
      std::max<std::int32_t>(1, owner_->FitText(run, 0, SaturatingSubtract(maxWidth_, penX_), flags_,
                                                sizeScale_, horizontalScale_, hyphenation_));
  consumed_ += SourceBytes(run, std::min<int>(n, run.GetLength()));
  if (n >= run.GetLength()) {
    DrawRun(run);
    return 0;
  }
  DrawRun(run.SubString(0, n));
  penY_ = SaturatingAdd(penY_, lineHeight_);
  penX_ = 0;
  return DrawStep(run.SubString(n));
}

void FontCodeModule::LineBreak() {
  penY_ = SaturatingAdd(penY_, lineHeight_);
  penX_ = 0;
  if (markup_ != nullptr) markup_->AppendCString("<br>");
}

std::int32_t FontCodeModule::ReadValue(const std::uint8_t* payload, std::uint32_t length) {
  Text::TextParameterList locals;
  std::int32_t value = 0;
  DecodeInteger(payload, payload + length, locals, &value, true);
  return value;
}

int FontCodeModule::Handle(int slot, const std::uint8_t* payload, std::uint32_t length,
                           Text::TextParameterList& locals, Utf8String& out) {
  switch (slot) {
    case kSlotLineBreak:
      LineBreak();
      return 1;
    case kSlotWait: {
      const std::int32_t v = ReadValue(payload, length);
      if (mode_ != kModeDraw) {
        if (v != 0) {
          wait_ = SaturatingAdd(wait_, v);
        } else {
          penY_ = SaturatingAdd(penY_, lineHeight_);
          penX_ = 0;
          keys_ += 1;
        }
        return 1;
      }
      if (v != 0) {
        wait_ = SaturatingSubtract(wait_, v);
        return wait_ < 0 ? kStopWait : 1;
      }
      penY_ = SaturatingAdd(penY_, lineHeight_);
      penX_ = 0;
      return --keys_ < 0 ? kStopKeys : 1;
    }
    case kSlotKey:
      penY_ = SaturatingAdd(penY_, lineHeight_);
      penX_ = 0;
      if (mode_ != kModeDraw) {
        keys_ += 1;
        return 1;
      }
      return --keys_ < 0 ? kStopKeys : 1;
    case kSlotIcon:
      return Icon(ReadValue(payload, length));
    case kSlotColour:
    case kSlotEdgeColour: {
      const std::uint32_t v = static_cast<std::uint32_t>(ReadValue(payload, length));
      float* target = slot == kSlotColour ? textColour_ : edgeColour_;
      const std::array<float, 4> rgba = Draw::ColorFromArgb(v);
      std::copy(rgba.begin(), rgba.end(), target);
      if (slot == kSlotEdgeColour) owner_->SetEdgeColor(edgeColour_);
      return 1;
    }
    case kSlotShadowColour:
      return 1;
    case kSlotSoftHyphen:
      return SoftHyphen();
    default:
      return FontCodeStateDecoder::Handle(slot, payload, length, locals, out);
  }
}

int FontCodeModule::Icon(std::int32_t id) {
  if (mode_ == kModeDraw) {
    IconSource* icons = Font::GetIconSource();
    if (icons != nullptr) {
      const Draw::TextureObject* texture = icons->AcquireIcon(id);
      if (texture == nullptr) return kStopIcon;
      const float size = static_cast<float>(lineHeight_);
      owner_->GetGlyphSink().DrawIcon(
          Draw::Rect{originX_ + static_cast<float>(penX_), originY_ + static_cast<float>(penY_), size, size},
          texture);
      icons->ReleaseIcon(id);
      penX_ = SaturatingAdd(penX_, lineHeight_);
    }
  } else {
    penX_ = SaturatingAdd(penX_, lineHeight_);
    if (mode_ == kModeMeasure && penX_ >= maxWidth_) {
      penY_ = SaturatingAdd(penY_, lineHeight_);
      penX_ = 0;
    }
  }
  widest_ = std::max(widest_, penX_);
  return 1;
}

int FontCodeModule::SoftHyphen() {
  if (!hyphenation_) return 1;
  const bool textFollows = after_ != nullptr && after_ < end_ && *after_ != MC::kEndOfText;
  if (mode_ == kModeDraw && !textFollows) {
    DrawRun(Utf8String("-"));
    return 1;
  }
  Utf8String word;
  std::int32_t sourceLength = 0;
  const int ended = CopyTextRun(after_, end_, word, &sourceLength, false);
  if (ended == kTokenSoftHyphen) word.AppendByte('-');
  const std::int32_t w = owner_->MeasureString(word, flags_, sizeScale_, horizontalScale_);
  if (std::int64_t{penX_} + w >= maxWidth_) {
    if (mode_ == kModeDraw) DrawRun(Utf8String("-"));
    penY_ = SaturatingAdd(penY_, lineHeight_);
    penX_ = 0;
  }
  return 1;
}

void FontCodeModule::EmitMarkup(bool atEnd) {
  constexpr int kBold = 1;
  constexpr int kItalic = 4;
  if ((lastFlags_ & kItalic) && !(flags_ & kItalic)) markup_->AppendCString("</i>");
  if ((lastFlags_ & kBold) && !(flags_ & kBold)) markup_->AppendCString("</b>");
  if (atEnd) {
    markup_->AppendCString("</font>");
    return;
  }
  const bool sameFont = sizeScale_ == lastSizeScale_ && std::equal(textColour_, textColour_ + 4, lastColour_);
  if (!sameFont) {
    if (!firstEmission_) markup_->AppendCString("</font>");
    const int d = static_cast<int>((sizeScale_ - 1.0f) * 10.0f);
    const unsigned r = static_cast<unsigned>(static_cast<int>(textColour_[0] * 255.0f)) % 256;
    const unsigned g = static_cast<unsigned>(static_cast<int>(textColour_[1] * 255.0f)) % 256;
    const unsigned b = static_cast<unsigned>(static_cast<int>(textColour_[2] * 255.0f)) % 256;
    if (d != 0) {
      markup_->Append(Utf8String::Format("<font size=\"%c%d\" color=\"#%02X%02X%02X\">", d > 0 ? '+' : '-',
                                         std::abs(d), r, g, b));
    } else {
      markup_->Append(Utf8String::Format("<font color=\"#%02X%02X%02X\">", r, g, b));
    }
  }
  if ((flags_ & kBold) && !(lastFlags_ & kBold)) markup_->AppendCString("<b>");
  if ((flags_ & kItalic) && !(lastFlags_ & kItalic)) markup_->AppendCString("<i>");
  firstEmission_ = false;
  lastSizeScale_ = sizeScale_;
  std::copy(textColour_, textColour_ + 4, lastColour_);
  lastFlags_ = flags_;
}

}  // namespace Component::Font
