#include "Component/source/Tovi/Controls/Image.h"

#include "Component/source/Tovi/DrawingContext.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kImageSource{"Image.Source", Image::kSourceId, 0};
const DependencyProperty kImageTextureId{"Image.TextureId", Image::kTextureIdId, MetaAffectsRender};
const DependencyProperty kImageMaskTextureId{"Image.MaskTextureId", Image::kMaskTextureIdId,
                                             MetaAffectsRender};
const DependencyProperty kImageTextureUVRect{"Image.TextureUVRect", Image::kTextureUVRectId,
                                             MetaAffectsRender};
const DependencyProperty kImageMaskTextureUVRect{"Image.MaskTextureUVRect", Image::kMaskTextureUVRectId,
                                                 MetaAffectsRender};
const DependencyProperty kImageDrawRect{"Image.DrawRect", Image::kDrawRectId, MetaAffectsRender};
const DependencyProperty* const kImageRecords[] = {
    &kImageSource,        &kImageTextureId,         &kImageMaskTextureId,
    &kImageTextureUVRect, &kImageMaskTextureUVRect, &kImageDrawRect};

const DependencyPropertyInfo<Image>& ImageTable(DependencyPropertyInfo<Image>::Getter getter,
                                                DependencyPropertyInfo<Image>::Setter setter) {
  static const DependencyPropertyInfo<Image> table(kImageRecords, getter, setter);
  return table;
}

// A rectangle property when it has a width, else the element's own area.
RectTemplate<float> RectOrArea(const RectTemplate<float>& rect, const RectTemplate<float>& area) {
  return rect.width > 0.0f ? rect : area;
}

}  // namespace

Image::Image()
    : source_(*this, kImageSource, Yorb::Misc::Utf8String()),
      textureId_(*this, kImageTextureId, -1),
      maskTextureId_(*this, kImageMaskTextureId, -1),
      textureUVRect_(*this, kImageTextureUVRect, RectTemplate<float>{}),
      maskTextureUVRect_(*this, kImageMaskTextureUVRect, RectTemplate<float>{}),
      drawRect_(*this, kImageDrawRect, RectTemplate<float>{}) {
  BuildTypePath<Image>("Image");
  AddPropertyData(this, ImageTable(&Image::GetOwnValue, &Image::SetOwnValue));
  FrameworkElement::SetStyleControlName(*this, Yorb::Misc::Utf8String("Image"));
}

Image::~Image() = default;

void Image::OnInitialized() {
  FrameworkElement::OnInitialized();
  initialized_ = true;
  if (GetTextureId() != -1) {
    texture_.SetImageNumber(GetTextureId());
    InvalidateVisual();
  }
  if (GetMaskTextureId() != -1) {
    mask_.SetImageNumber(GetMaskTextureId());
    InvalidateVisual();
  }
}

void Image::OnRender(DrawingContext& context) {
  FrameworkElement::OnRender(context);
  if (GetTextureId() < 0) {
    return;
  }
  const RectTemplate<float> area{0.0f, 0.0f, GetActualWidth(), GetActualHeight()};
  const RectTemplate<float> destination = RectOrArea(GetDrawRect(), area);
  const RectTemplate<float> source = RectOrArea(GetTextureUVRect(), area);
  if (GetMaskTextureId() < 0) {
    context.DrawImage(texture_, destination, source, false);
    return;
  }
  context.DrawImageWithMask(texture_, destination, source, false, mask_,
                            RectOrArea(GetMaskTextureUVRect(), area), {1.0f, 1.0f, 1.0f, 1.0f});
}

void Image::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  if (args.property == &kImageSource) {
    SetToviSkinDirect(GetSource(), Local, true);
  } else if (args.property == &kImageTextureId) {
    if (initialized_) {
      texture_.SetImageNumber(GetTextureId());
    }
  } else if (args.property == &kImageMaskTextureId) {
    if (initialized_) {
      mask_.SetImageNumber(GetMaskTextureId());
    }
  }
}

bool Image::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kSourceId:
      source_.GetText(out);
      return true;
    case kTextureIdId:
      textureId_.GetText(out);
      return true;
    case kMaskTextureIdId:
      maskTextureId_.GetText(out);
      return true;
    case kTextureUVRectId:
      textureUVRect_.GetText(out);
      return true;
    case kMaskTextureUVRectId:
      maskTextureUVRect_.GetText(out);
      return true;
    case kDrawRectId:
      drawRect_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Image::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kSourceId:
      return source_.SetFromText(text, source);
    case kTextureIdId:
      return textureId_.SetFromText(text, source);
    case kMaskTextureIdId:
      return maskTextureId_.SetFromText(text, source);
    case kTextureUVRectId:
      return textureUVRect_.SetFromText(text, source);
    case kMaskTextureUVRectId:
      return maskTextureUVRect_.SetFromText(text, source);
    case kDrawRectId:
      return drawRect_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
