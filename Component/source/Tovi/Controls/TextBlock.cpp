#include "Component/source/Tovi/Controls/TextBlock.h"

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/Media/FormattedText2.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kTextBlockText{"TextBlock.Text", TextBlock::kTextId,
                                        MetaAffectsMeasure | MetaAffectsRender};
const DependencyProperty kTextBlockTextAlignment{"TextBlock.TextAlignment", TextBlock::kTextAlignmentId,
                                                 MetaAffectsRender};
const DependencyProperty kTextBlockTextWrapping{"TextBlock.TextWrapping", TextBlock::kTextWrappingId,
                                                MetaAffectsMeasure};
const DependencyProperty* const kTextBlockRecords[] = {&kTextBlockText, &kTextBlockTextAlignment,
                                                       &kTextBlockTextWrapping};

const DependencyPropertyInfo<TextBlock>& TextBlockTable(DependencyPropertyInfo<TextBlock>::Getter getter,
                                                        DependencyPropertyInfo<TextBlock>::Setter setter) {
  static const DependencyPropertyInfo<TextBlock> table(kTextBlockRecords, getter, setter);
  return table;
}

DrawingContext::ColorComponents ComponentsOf(const Media::Color& color) {
  return {color.a, color.r, color.g, color.b};
}

// The sum of the lines' heights with the spacing between them.
float TextBlockHeight(const std::vector<Media::LineRecord>& lines, std::int32_t spacing) {
  float height = 0.0f;
  for (const Media::LineRecord& line : lines) {
    height += line.height;
  }
  if (lines.size() >= 2) {
    height += static_cast<float>(spacing) * static_cast<float>(lines.size() - 1);
  }
  return height;
}

}  // namespace

TextBlock::TextBlock()
    : text_(*this, kTextBlockText),
      textAlignment_(*this, kTextBlockTextAlignment, static_cast<std::uint8_t>(TextAlignment::Left)),
      textWrapping_(*this, kTextBlockTextWrapping, static_cast<std::uint8_t>(TextWrapping::NoWrap)) {
  BuildTypePath<TextBlock>("TextBlock");
  SetToviStyleControlName(Yorb::Misc::Utf8String("TextBlock"));
  AddPropertyData(this, TextBlockTable(&TextBlock::GetOwnValue, &TextBlock::SetOwnValue));
  SetIsHitTestVisible(false, Local);
  SetFocusableValue(false, Local);
}

TextBlock::~TextBlock() = default;

Media::TextFormat TextBlock::MakeFormat(float scale) const {
  const FontFamily& family = GetFontFamily();
  // Keeps the block's own family (and so its store) while the font stays.
  if (font_.GetFamilyAttribute() != family.type || font_.GetSizeAttribute() != family.size) {
    font_ = Media::FontFamily(family.type, family.size);
  }
  font_.Attach();
  return Media::TextFormat(font_, GetFontStyle(), GetFontWeight(), scale, GetFontHeightSpacing());
}

Size TextBlock::MeasureOverride(const Size& available) {
  const float wrapWidth = IsWrapping() ? available.width : kUnboundedWidth;
  Media::FormattedText2 text(GetText(), MakeFormat(GetFontStretch()), wrapWidth, kUnboundedWidth, nullptr,
                             true);
  const std::vector<Media::LineRecord>& lines = text.GetLines();
  naturalWidth_ = text.GetWidth();
  naturalHeight_ = TextBlockHeight(lines, GetFontHeightSpacing());
  const Thickness padding = GetScaledPadding();
  const Thickness border = GetScaledBorderThickness();
  return Size{padding.left + border.left + naturalWidth_ + padding.right + border.right,
              padding.top + border.top + naturalHeight_ + padding.bottom + border.bottom};
}

Size TextBlock::ArrangeOverride(const Size& finalSize) {
  return finalSize;
}

void TextBlock::OnRender(DrawingContext& context) {
  Control::OnRender(context);
  const Thickness padding = GetScaledPadding();
  const Thickness border = GetScaledBorderThickness();
  const float left = padding.left + border.left;
  const float top = padding.top + border.top;
  const float right = padding.right + border.right;
  const float available = GetActualWidth() - left - right;
  const float wrapWidth = IsWrapping() ? available : kUnboundedWidth;

  const Yorb::Misc::Utf8String& source = GetText();
  Media::FormattedText2 text(source, MakeFormat(GetFontStretch()), wrapWidth, kUnboundedWidth, nullptr, true);
  const std::vector<Media::LineRecord>& lines = text.GetLines();

  float scale = GetFontStretch();
  if (scale == Media::TextFormat::kAutomaticScale && !IsWrapping() && naturalWidth_ > available) {
    // Shrinks to fit; the format stops at its minimum scale.
    scale = available / naturalWidth_;
  }
  const Media::TextFormat runFormat = MakeFormat(scale);
  const Size extent{wrapWidth, GetRenderSize().height};
  const DrawingContext::ColorComponents color = ComponentsOf(GetForeground());
  const DrawingContext::ColorComponents edge = ComponentsOf(GetFontEdgeColor());
  const auto byteLength = static_cast<std::int32_t>(source.GetByteLength());
  float y = 0.0f;
  for (const Media::LineRecord& line : lines) {
    // A host's record past the text is held to the text.
    const std::int32_t start = line.byteStart < 0            ? 0
                               : line.byteStart > byteLength ? byteLength
                                                             : line.byteStart;
    const std::int32_t end = line.byteLength < 0                    ? start
                             : line.byteLength > byteLength - start ? byteLength
                                                                    : start + line.byteLength;
    const Yorb::Misc::Utf8String lineText(source.GetBuffer() + start, end - start);
    const Media::FormattedText run(lineText, runFormat, nullptr);
    const float lineWidth = run.GetWidth(Media::FormattedText::kWholeText);
    float offset = 0.0f;
    switch (GetTextAlignment()) {
      case TextAlignment::Right:
        offset = available - lineWidth;
        break;
      case TextAlignment::Center:
      case TextAlignment::Justify:
        offset = (available - lineWidth) / 2.0f;
        break;
      case TextAlignment::Left:
        break;
    }
    context.DrawText(run, Point{left + offset, top + y}, extent, color, edge);
    y += line.height + static_cast<float>(GetFontHeightSpacing());
  }
}

bool TextBlock::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kTextId:
      text_.GetText(out);
      return true;
    case kTextAlignmentId:
      textAlignment_.GetText(out);
      return true;
    case kTextWrappingId:
      textWrapping_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TextBlock::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kTextId:
      return text_.SetFromText(text, source);
    case kTextAlignmentId:
      return textAlignment_.SetFromText(text, source);
    case kTextWrappingId:
      return textWrapping_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
