#pragma once

// What a sparkle control tells the host-side object that draws it: the
// host plays the animation itself.

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

class SparkleTemplateRoot {
 public:
  SparkleTemplateRoot() = default;
  SparkleTemplateRoot(const SparkleTemplateRoot&) = delete;
  SparkleTemplateRoot& operator=(const SparkleTemplateRoot&) = delete;
  virtual ~SparkleTemplateRoot() = default;

  // The animation file's name; the empty name stops the animation.
  virtual void SetSparkleSource(const Yorb::Misc::Utf8String& name) = 0;
  virtual void SetSparkleSequence(const Yorb::Misc::Utf8String& name) = 0;
  virtual void SetSparklePlay(bool play) = 0;
  virtual void SetSparkleBlend(std::int32_t blend) = 0;
};

}  // namespace Tovi::Controls
