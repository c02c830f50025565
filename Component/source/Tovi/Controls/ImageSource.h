#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// A texture the host loads, named by an integer id (-1: none). While a
// source names an id, the desktop's drawing context holds that texture for
// it; changing or dropping the id lets the old one go, so every hold is
// matched by one release.
class ImageSource {
 public:
  ImageSource() = default;
  ~ImageSource();
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;

  // Nothing for the id held already. Otherwise the new id is held first,
  // then the previous one let go, and the name becomes the id's decimal
  // text.
  void SetTextureId(std::int32_t id);
  std::int32_t GetTextureId() const { return textureId_; }
  // Empty until the id first changes.
  const Yorb::Misc::Utf8String& GetName() const;

 private:
  // The name is written when it is read: a source whose id changes every
  // frame is drawn by its id, and its name is rarely asked for.
  mutable Yorb::Misc::Utf8String name_;
  mutable bool nameStale_ = false;
  std::int32_t textureId_ = -1;
  // Whether the desktop's context holds textureId_ for this source.
  bool held_ = false;
};

}  // namespace Tovi::Controls
