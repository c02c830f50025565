#include "Component/source/Tovi/Data/IValueConverter.h"

#include <map>
#include <mutex>
#include <string>

#include "Component/source/Tovi/Data/TextViews.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Data {

namespace {

// Converters are process-wide (registered at start-up, named by markup on
// any toolkit thread), so the registry has its own lock.
class ConverterRegistry {
 public:
  static ConverterRegistry& Get() {
    static ConverterRegistry registry;
    return registry;
  }

  bool Enter(std::string_view name, IValueConverter& converter) {
    const std::scoped_lock lock(mutex_);
    return converters_.try_emplace(std::string(name), &converter).second;
  }
  bool Remove(std::string_view name, const IValueConverter& converter) {
    const std::scoped_lock lock(mutex_);
    const auto it = converters_.find(name);
    if (it == converters_.end() || it->second != &converter) {
      return false;
    }
    converters_.erase(it);
    return true;
  }
  IValueConverter* Find(std::string_view name) const {
    const std::scoped_lock lock(mutex_);
    const auto it = converters_.find(name);
    return it != converters_.end() ? it->second : nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, IValueConverter*, std::less<>> converters_;
};

}  // namespace

IValueConverter::~IValueConverter() {
  if (registered_) {
    UnregisterConverter(*this);
  }
}

IValueConverter* ConverterFromText(const char* text) {
  return ObjectFromTextAs<IValueConverter>(text);
}

bool RegisterConverter(IValueConverter& converter) {
  const std::string_view name = ViewOf(converter.registryName_);
  if (name.empty() || converter.registered_ || !ConverterRegistry::Get().Enter(name, converter)) {
    return false;
  }
  converter.registered_ = true;
  return true;
}

void UnregisterConverter(IValueConverter& converter) {
  if (ConverterRegistry::Get().Remove(ViewOf(converter.registryName_), converter)) {
    converter.registered_ = false;
  }
}

IValueConverter* FindConverter(std::string_view name) {
  return ConverterRegistry::Get().Find(name);
}

IValueConverter* ResolveConverter(const Yorb::Misc::Utf8String& nameOrReference) {
  if (IValueConverter* referenced = ConverterFromText(nameOrReference.GetBuffer())) {
    return referenced;
  }
  return FindConverter(ViewOf(nameOrReference));
}

}  // namespace Tovi::Data
