#pragma once

#include "Component/source/Tovi/DependencyObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Data {

// Converts the texts a binding moves between its source and its target.
// Converters are toolkit objects, so markup can name them by reference, or
// by their registry name once registered (RegisterConverter).
class IValueConverter : public Object {
 public:
  IValueConverter() = default;
  explicit IValueConverter(Yorb::Misc::Utf8String registryName) : registryName_(std::move(registryName)) {}
  IValueConverter(const IValueConverter&) = delete;
  IValueConverter& operator=(const IValueConverter&) = delete;
  // A registered converter leaves the registry.
  ~IValueConverter() override;

  // The text for the target from the source's property; false when the
  // converter produced none.
  virtual bool Convert(DependencyObject& source, const Yorb::Misc::Utf8String& sourceProperty,
                       const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) = 0;
  // The text for the source from the target's property.
  virtual bool ConvertBack(DependencyObject& target, const Yorb::Misc::Utf8String& targetProperty,
                           const Yorb::Misc::Utf8String& parameter, Yorb::Misc::Utf8String& out) = 0;

  const Yorb::Misc::Utf8String& GetRegistryName() const { return registryName_; }
  bool IsRegistered() const { return registered_; }

 private:
  friend bool RegisterConverter(IValueConverter& converter);
  friend void UnregisterConverter(IValueConverter& converter);

  Yorb::Misc::Utf8String registryName_;
  bool registered_ = false;
};

// An IValueConverter named by an object reference text, or null.
IValueConverter* ConverterFromText(const char* text);

// The process-wide converter registry, by registry name (bytes compared).
// Enters a converter whose name is non-empty and free; false otherwise.
bool RegisterConverter(IValueConverter& converter);
// Removes the converter's entry (only when it is the one under its name).
void UnregisterConverter(IValueConverter& converter);
IValueConverter* FindConverter(std::string_view name);
// A reference text naming a live converter, else the registry's converter
// of that name, else null.
IValueConverter* ResolveConverter(const Yorb::Misc::Utf8String& nameOrReference);

}  // namespace Tovi::Data
