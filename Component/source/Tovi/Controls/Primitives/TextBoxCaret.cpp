#include <array>
#include <cstdint>

#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Media/SolidColorBrush.h"

namespace Tovi::Controls::Primitives {

using Yorb::Misc::Utf8String;

TextBoxBase::Caret::Caret() {
  BuildTypePath<Caret>("Caret");
  SetStyleControlName(*this, Utf8String("Caret:Background"));
  SetHorizontalAlignment(HorizontalAlignment::Left);
  SetVerticalAlignment(VerticalAlignment::Top);
  SetIsHitTestVisible(false);
  SetFocusable(false);
  SetName(Utf8String("PART_Caret"));
  SetBaseContentSize(0.0f, 0.0f);
  SetVisibility(Visibility::Hidden);
}

TextBoxBase::Caret::~Caret() = default;

void TextBoxBase::Caret::ApplySkinParts(const SkinPartSlots& parts) {
  // A skinned caret is drawn by its skin.
  drawsDefault_ = false;
  FrameworkElement::ApplySkinParts(parts);
}

void TextBoxBase::Caret::OnRender(DrawingContext& context) {
  if (!drawsDefault_) {
    return;
  }
  const Size& size = GetRenderSize();
  const RectTemplate<float> rect{0.0f, 0.0f, size.width, size.height};
  // The host reads the blocks: the first marks the white block, the second
  // (with the blink period) the transparent one that alternates with it.
  const std::int32_t solidBlock[] = {1};
  const std::int32_t blinkBlock[] = {0, 500, 0, 0};
  context.PushColor(DrawingContext::ColorComponents{1.0f, 1.0f, 1.0f, 1.0f});
  context.SetParameterBlock(solidBlock, sizeof(solidBlock));
  Media::SolidColorBrush(Media::Color{1.0f, 1.0f, 1.0f, 1.0f}).FillRectangle(context, rect);
  context.PopColor();
  context.SetParameterBlock(blinkBlock, sizeof(blinkBlock));
  Media::SolidColorBrush(Media::Color{0.0f, 0.0f, 0.0f, 0.0f}).FillRectangle(context, rect);
  context.SetParameterBlock(blinkBlock, sizeof(blinkBlock));
  context.EndGroup();
}

}  // namespace Tovi::Controls::Primitives
