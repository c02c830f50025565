#include "Component/source/Tovi/Media/TalmereImageSource.h"

#include <charconv>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Media {

TalmereImageSource::~TalmereImageSource() {
  if (held_) {
    if (DrawingContext* root = GetRootDrawingContext()) {
      root->ReleaseTexture(number_);
    }
  }
}

const Yorb::Misc::Utf8String& TalmereImageSource::GetSource() const {
  if (textStale_) {
    char text[16];
    *std::to_chars(text, text + sizeof text - 1, number_).ptr = '\0';
    source_ = Yorb::Misc::Utf8String(text);
    textStale_ = false;
  }
  return source_;
}

void TalmereImageSource::SetImageNumber(std::int32_t number) {
  if (number == number_) {
    return;
  }
  textStale_ = true;
  DrawingContext* root = GetRootDrawingContext();
  if (root != nullptr) {
    if (number != kNone) {
      root->AcquireTexture(number);
    }
    if (held_) {
      root->ReleaseTexture(number_);
    }
  }
  held_ = root != nullptr && number != kNone;
  number_ = number;
}

}  // namespace Tovi::Media
