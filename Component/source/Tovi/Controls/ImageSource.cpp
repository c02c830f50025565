#include "Component/source/Tovi/Controls/ImageSource.h"

#include <charconv>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Controls {

ImageSource::~ImageSource() {
  // The texture is the source's to hold only while it exists.
  if (held_) {
    if (DrawingContext* root = GetRootDrawingContext()) {
      root->ReleaseTexture(textureId_);
    }
  }
}

const Yorb::Misc::Utf8String& ImageSource::GetName() const {
  if (nameStale_) {
    char text[16];
    *std::to_chars(text, text + sizeof text - 1, textureId_).ptr = '\0';
    name_ = Yorb::Misc::Utf8String(text);
    nameStale_ = false;
  }
  return name_;
}

void ImageSource::SetTextureId(std::int32_t id) {
  if (id == textureId_) {
    return;
  }
  nameStale_ = true;
  DrawingContext* root = GetRootDrawingContext();
  if (root != nullptr) {
    if (id != -1) {
      root->AcquireTexture(id);
    }
    if (held_) {
      root->ReleaseTexture(textureId_);
    }
  }
  // Without a desktop nothing is held, and nothing is let go later.
  held_ = root != nullptr && id != -1;
  textureId_ = id;
}

}  // namespace Tovi::Controls
