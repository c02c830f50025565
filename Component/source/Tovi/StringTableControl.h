#pragma once

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// A toolkit object whose properties the string table fills with texts. The
// application's string table reaches every dependency object through it.
class StringTableControl {
 public:
  virtual ~StringTableControl() = default;
  // Bit 0 of the object's state flags: ready to receive its texts.
  virtual bool IsReadyForText() const = 0;
  virtual void SetValueFromString(const Yorb::Misc::Utf8String& property,
                                  const Yorb::Misc::Utf8String& text) = 0;
};

}  // namespace Tovi
