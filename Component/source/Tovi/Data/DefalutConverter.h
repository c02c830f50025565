#pragma once

#include "Component/source/Tovi/Data/IValueConverter.h"

namespace Tovi::Data {

// The plain converter: the named property's text, both ways. The name is
// spelt as the screens' markup names it.
class DefalutConverter : public IValueConverter {
 public:
  static constexpr const char* kRegistryName = "Tovi.Data.DefalutConverter";

  DefalutConverter() : IValueConverter(Yorb::Misc::Utf8String(kRegistryName)) {}

  // The property's own text (no inheritance); the parameter when the read
  // fails, which then answers false.
  bool Convert(DependencyObject& source, const Yorb::Misc::Utf8String& sourceProperty,
               const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) override;
  bool ConvertBack(DependencyObject& target, const Yorb::Misc::Utf8String& targetProperty,
                   const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) override;

 protected:
  explicit DefalutConverter(Yorb::Misc::Utf8String registryName) : IValueConverter(std::move(registryName)) {}
};

// One decimal digit of an integer property: the parameter is the divisor
// (100 picks the hundreds digit); a divisor of 0 leaves the text as it was.
class DigitConverter : public DefalutConverter {
 public:
  static constexpr const char* kRegistryName = "Tovi.Data.DigitConverter";

  DigitConverter() : DefalutConverter(Yorb::Misc::Utf8String(kRegistryName)) {}

  bool Convert(DependencyObject& source, const Yorb::Misc::Utf8String& sourceProperty,
               const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) override;
  bool ConvertBack(DependencyObject& target, const Yorb::Misc::Utf8String& targetProperty,
                   const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) override;
};

// The toolkit's two converters, registered for as long as the holder
// lives (the toolkit's start-up keeps one).
class DefaultConverters {
 public:
  DefaultConverters();
  DefaultConverters(const DefaultConverters&) = delete;
  DefaultConverters& operator=(const DefaultConverters&) = delete;

  DefalutConverter& GetDefault() { return default_; }
  DigitConverter& GetDigit() { return digit_; }

 private:
  DefalutConverter default_;
  DigitConverter digit_;
};

}  // namespace Tovi::Data
