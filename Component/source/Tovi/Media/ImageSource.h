#pragma once

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {

// What an image element draws, named by a text the host understands (the
// drawing context reads it as a decimal image id). Empty until set.
class ImageSource {
 public:
  ImageSource() = default;
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;
  virtual ~ImageSource() = default;

  virtual const Yorb::Misc::Utf8String& GetSource() const { return source_; }

 protected:
  // Derived sources may write the text when it is read.
  mutable Yorb::Misc::Utf8String source_;
};

}  // namespace Tovi::Media
