#pragma once

#include <cstdint>

#include "Component/source/Tovi/Media/ImageSource.h"

namespace Tovi::Media {

// An image of the scene side, named by its number (-1: none). While a
// source names a number, the desktop's drawing context holds that image for
// it; every hold is matched by one release, when the number changes or the
// source goes. The source text is the number in decimal once it was set.
class TalmereImageSource : public ImageSource {
 public:
  static constexpr std::int32_t kNone = -1;

  TalmereImageSource() = default;
  ~TalmereImageSource() override;

  // Nothing for the current number. Otherwise the new number is held
  // first (unless it is -1), then the previous one let go when this source
  // held it, and the source text becomes the number in decimal (also -1).
  void SetImageNumber(std::int32_t number);
  std::int32_t GetImageNumber() const { return number_; }
  const Yorb::Misc::Utf8String& GetSource() const override;

 private:
  std::int32_t number_ = kNone;
  // Whether the desktop's context holds number_ for this source: without a
  // desktop nothing is held, so nothing is let go later either.
  bool held_ = false;
  // The text is written when it is read: a source whose number changes
  // every frame is drawn by its number and rarely asked for its text.
  mutable bool textStale_ = false;
};

}  // namespace Tovi::Media
