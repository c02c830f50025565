#include "Component/source/Font/BitmapFont.h"

#include <algorithm>
#include <string>

#include "Component/source/Font/SaturatingMetric.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Math/Matrix.h"

namespace Component::Font {

using Yorb::Misc::Utf8String;

namespace {

constexpr char32_t kTab = 9;
constexpr char32_t kSpace = 32;
constexpr char32_t kNonBreakingSpace = 29;
constexpr char32_t kPlaneLimit = 65536;
constexpr std::uint32_t kHalfWidthO = 79;
constexpr std::uint32_t kFullWidthO = 0xFF2F;
constexpr std::uint32_t kEdgeRoundUp = 8 - 1;
constexpr float kEdgeStep = 0.125f;
constexpr std::uint32_t kOldMetricsVersion = 3;
constexpr std::int32_t kAlignCentre = 1;
constexpr std::int32_t kAlignRight = 2;

}  // namespace

BitmapFont::BitmapFont(FontData* data, std::int32_t size) : data_(data), size_(size) {}

BitmapFont::~BitmapFont() {
  if (data_ != nullptr) data_->RemoveReference();
}

Draw::Colour BitmapFont::ChannelMask(std::uint8_t channel) {
  switch (channel & 3) {
    case 0:
      return Draw::Colour{0.0f, 0.0f, 1.0f, 0.0f};
    case 1:
      return Draw::Colour{0.0f, 1.0f, 0.0f, 0.0f};
    case 2:
      return Draw::Colour{1.0f, 0.0f, 0.0f, 0.0f};
    default:
      return Draw::Colour{0.0f, 0.0f, 0.0f, 1.0f};
  }
}

bool BitmapFont::IsReady(bool createTextures) {
  if (data_ == nullptr || !data_->Prepare(createTextures)) return false;
  scale_ = static_cast<float>(size_) / static_cast<float>(data_->GetFile().GetDesignSize());
  return true;
}

std::int32_t BitmapFont::GetEdgeExtra(std::int32_t flags, float a, float b) {
  // Before the data is ready the scale is unknown: no edge extra.
  if (scale_ < 0.0f && !IsReady(false)) return 0;
  if (data_ == nullptr || data_->GetFile().GetVersion() >= 4 || (flags & kStyleEdge) == 0) return 0;
  return TruncateToInt32((static_cast<float>(size_) * scale_ * a * b + kEdgeRoundUp) * kEdgeStep);
}

std::int32_t BitmapFont::GetEdgeExtraAt(float scale) {
  return GetEdgeExtra(kStyleEdge, scale, 1.0f);
}

std::int32_t BitmapFont::GetLineHeight() {
  const FontFile& file = data_->GetFile();
  if (IsReady(false)) {
    return TruncateToInt32(
        static_cast<float>(GetEdgeExtraAt(1.0f)) +
        (scale_ * static_cast<float>(file.GetLineHeight()) + static_cast<float>(file.GetLineGap())));
  }
  return SaturateToInt32(std::int64_t{GetEdgeExtraAt(1.0f)} + size_ + file.GetLineGap());
}

std::int32_t BitmapFont::GetAscent() {
  IsReady(false);
  return TruncateToInt32(static_cast<float>(data_->GetFile().GetAscent()) * scale_ + 0.5f);
}

std::int32_t BitmapFont::GetGlyphAdvance(std::uint32_t code, std::int32_t flags, float a, float b) {
  GlyphRecord glyph;
  if (data_ == nullptr || data_->GetGlyph(code, flags, &glyph) != 0) return 0;
  if (scale_ < 0.0f) IsReady(false);
  const bool bonus =
      data_->GetFile().GetVersion() <= kOldMetricsVersion && (flags & (kStyleBold | kStyleEdge)) != 0;
  return TruncateToInt32((bonus ? 1.0f : 0.0f) + scale_ * static_cast<float>(glyph.advance) * a * b);
}

std::int32_t BitmapFont::GetHalfWidthReference() {
  if (!IsReady(false)) return -1;
  return GetGlyphAdvance(kHalfWidthO, kStyleBold | kStyleItalic, 1.0f, 1.0f);
}

std::int32_t BitmapFont::GetFullWidthReference() {
  if (!IsReady(false)) return -1;
  return GetGlyphAdvance(kFullWidthO, kStyleBold | kStyleItalic, 1.0f, 1.0f);
}

bool BitmapFont::NextGlyph(char32_t code, std::int32_t flags, float a, float b, std::int32_t* penX,
                           GlyphRecord* glyph) {
  if (code >= kPlaneLimit) return false;
  if (code == kTab) {
    *penX = SaturateToInt32((std::int64_t{*penX} / kTabStop + 1) * kTabStop + GetEdgeExtra(flags, a, b));
    return false;
  }
  if (code == kSpace || code == kNonBreakingSpace) {
    *penX = SaturatingAdd(*penX, GetGlyphAdvance(kSpace, flags, a, b));
    return false;
  }
  return data_->GetGlyph(code, flags, glyph) == 0;
}

std::int32_t BitmapFont::Draw(float x, float y, const Utf8String& text, const float* colour,
                              std::int32_t flags, float a, float b, std::int32_t alignment) {
  std::u32string codes;
  text.ToUtf32String(codes);
  return Draw(x, y, codes.c_str(), colour, flags, a, b, alignment);
}

std::int32_t BitmapFont::Draw(float x, float y, const char32_t* codes, const float* colour,
                              std::int32_t flags, float a, float b, std::int32_t alignment) {
  if (!IsReady(true)) return -1;
  const float hx = scale_ * a * b;
  const float vy = scale_ * a;
  const float shear = (flags & kStyleItalic) != 0 ? kItalicShear : 0.0f;
  const std::int32_t edge = GetEdgeExtra(flags, a, b);
  std::int32_t penX = SaturatingAdd(edge, TruncateToInt32(x));
  const std::int32_t penY = SaturatingAdd(GetEdgeExtraAt(a), TruncateToInt32(y));
  if (alignment == kAlignCentre) penX = SaturatingSubtract(penX, MeasureAllCodes(codes, flags, a, b) / 2);
  if (alignment == kAlignRight) penX = SaturatingSubtract(penX, MeasureAllCodes(codes, flags, a, b));
  const std::int32_t edgeOffset = data_->GetFile().GetTextureSetSize();
  GlyphSink& sink = GetGlyphSink();
  for (const char32_t* c = codes; *c != 0; ++c) {
    GlyphRecord g;
    if (!NextGlyph(*c, flags, a, b, &penX, &g)) continue;
    GlyphQuad q;
    q.dest = Draw::Rect{static_cast<float>(penX) + static_cast<float>(g.x) * hx,
                        static_cast<float>(penY) + static_cast<float>(g.y) * vy,
                        static_cast<float>(g.width) * hx, static_cast<float>(g.height) * vy};
    q.source = Draw::Rect{static_cast<float>(g.texelX), static_cast<float>(g.texelY),
                          static_cast<float>(g.width), static_cast<float>(g.height)};
    q.colour = Draw::Colour{colour[0], colour[1], colour[2], colour[3]};
    q.channelMask = ChannelMask(g.channel);
    q.texture = data_->GetTexture(g.texture);
    q.edgeTexture = data_->GetTexture(g.texture + edgeOffset);
    q.flags = static_cast<std::uint32_t>(flags);
    q.shear = q.dest.height * shear;
    std::copy(GetEdgeColor(), GetEdgeColor() + 3, q.edgeColour);
    sink.DrawGlyph(q);
    penX = SaturatingAdd(penX, GetGlyphAdvance(*c, flags, a, b));
  }
  return SaturatingAdd(penX, edge);
}

std::int32_t BitmapFont::Draw3D(const float* position, const Utf8String& text, const float* colour,
                                std::int32_t flags, float a, float b, std::int32_t alignment) {
  std::u32string codes;
  text.ToUtf32String(codes);
  return Draw3D(position, codes.c_str(), colour, flags, a, b, alignment);
}

std::int32_t BitmapFont::Draw3D(const float* position, const char32_t* codes, const float* colour,
                                std::int32_t flags, float a, float b, std::int32_t alignment) {
  namespace Math = YORB::Ulka::Engine::Math;
  if (!IsReady(true)) return -1;
  const float hx = scale_ * a * b;
  const float vy = scale_ * a;
  const float shear = (flags & kStyleItalic) != 0 ? kItalicShear : 0.0f;
  // The run's right vector: a horizontal step turned by the inverse view.
  namespace GRC = YORB::Ulka::Engine::Dw::RenderInterface::GRC;
  Math::Matrix inverseView;
  GRC::GetTransform(GRC::kView).Inverse(inverseView);
  const float step = hx * kSceneRightScale;
  const float right[3] = {step * inverseView.m[0][0], step * inverseView.m[0][1], step * inverseView.m[0][2]};
  float start[3] = {position[0], position[1], position[2]};
  std::int32_t shift = 0;
  if (alignment == kAlignCentre) shift = MeasureAllCodes(codes, flags, a, b) / 2;
  if (alignment == kAlignRight) shift = MeasureAllCodes(codes, flags, a, b);
  for (int i = 0; i < 3; ++i) start[i] -= right[i] * static_cast<float>(shift);
  const std::int32_t edge = GetEdgeExtra(flags, a, b);
  const std::int32_t edgeOffset = data_->GetFile().GetTextureSetSize();
  const float design = static_cast<float>(data_->GetFile().GetDesignSize());
  std::int32_t penX = edge;
  GlyphSink& sink = GetGlyphSink();
  for (const char32_t* c = codes; *c != 0; ++c) {
    GlyphRecord g;
    if (!NextGlyph(*c, flags, a, b, &penX, &g)) continue;
    GlyphQuad q;
    q.inScene = true;
    for (int i = 0; i < 3; ++i) q.origin[i] = start[i] + right[i] * static_cast<float>(penX);
    q.dest = Draw::Rect{static_cast<float>(g.x) * hx * kSceneUnitsPerPixel,
                        (design - static_cast<float>(g.y)) * vy * kSceneUnitsPerPixel,
                        static_cast<float>(g.width) * hx * kSceneUnitsPerPixel,
                        -(static_cast<float>(g.height) * vy * kSceneUnitsPerPixel)};
    q.source = Draw::Rect{static_cast<float>(g.texelX), static_cast<float>(g.texelY),
                          static_cast<float>(g.width), static_cast<float>(g.height)};
    q.colour = Draw::Colour{colour[0], colour[1], colour[2], colour[3]};
    q.channelMask = ChannelMask(g.channel);
    q.texture = data_->GetTexture(g.texture);
    q.edgeTexture = data_->GetTexture(g.texture + edgeOffset);
    q.flags = static_cast<std::uint32_t>(flags);
    q.shear = -q.dest.height * shear;
    std::copy(GetEdgeColor(), GetEdgeColor() + 3, q.edgeColour);
    sink.DrawGlyph(q);
    penX = SaturatingAdd(penX, GetGlyphAdvance(*c, flags, a, b));
  }
  return SaturatingAdd(penX, edge);
}

}  // namespace Component::Font
