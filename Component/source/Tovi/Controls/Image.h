#pragma once

#include <cstdint>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Media/TalmereImageSource.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// Draws a host texture, optionally through a mask texture. The textures
// are named by id; the rectangles say where to draw and which part of each
// texture to take, each counting only when its width is above 0 (the
// element's own area otherwise). The textures are asked for once the
// element is initialised; before that the ids are only stored.
class Image : public FrameworkElement {
 public:
  enum PropertyId : std::int32_t {
    kSourceId = 0,
    kTextureIdId = 1,
    kMaskTextureIdId = 2,
    kTextureUVRectId = 3,
    kMaskTextureUVRectId = 4,
    kDrawRectId = 5,
  };

  Image();
  ~Image() override;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const Yorb::Misc::Utf8String& GetSource() const { return source_.Get(); }
  std::int32_t GetTextureId() const { return textureId_.Get(); }
  std::int32_t GetMaskTextureId() const { return maskTextureId_.Get(); }
  const RectTemplate<float>& GetTextureUVRect() const { return textureUVRect_.Get(); }
  const RectTemplate<float>& GetMaskTextureUVRect() const { return maskTextureUVRect_.Get(); }
  const RectTemplate<float>& GetDrawRect() const { return drawRect_.Get(); }

  bool SetSource(const Yorb::Misc::Utf8String& value, ValueSource source = Local) {
    return source_.Set(value, source, true);
  }
  bool SetTextureId(std::int32_t value, ValueSource source = Local) {
    return textureId_.Set(value, source, true);
  }
  bool SetMaskTextureId(std::int32_t value, ValueSource source = Local) {
    return maskTextureId_.Set(value, source, true);
  }
  bool SetTextureUVRect(const RectTemplate<float>& value, ValueSource source = Local) {
    return textureUVRect_.Set(value, source, true);
  }
  bool SetMaskTextureUVRect(const RectTemplate<float>& value, ValueSource source = Local) {
    return maskTextureUVRect_.Set(value, source, true);
  }
  bool SetDrawRect(const RectTemplate<float>& value, ValueSource source = Local) {
    return drawRect_.Set(value, source, true);
  }

  const Media::TalmereImageSource& GetTextureSource() const { return texture_; }
  const Media::TalmereImageSource& GetMaskSource() const { return mask_; }

  void OnInitialized() override;
  void OnRender(DrawingContext& context) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString source_;
  PropertyInt textureId_;
  PropertyInt maskTextureId_;
  PropertyRect textureUVRect_;
  PropertyRect maskTextureUVRect_;
  PropertyRect drawRect_;
  Media::TalmereImageSource texture_;
  Media::TalmereImageSource mask_;
  bool initialized_ = false;
};

}  // namespace Tovi::Controls
