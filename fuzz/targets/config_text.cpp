// Settings files: the text form of a configuration with entries of both
// kinds registered.

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Config.h"

namespace {

using Yorb::Misc::Utf8String;

class Settings : public Yorb::Misc::Config {
 public:
  Settings() : Config(3) {
    RegisterInt(Utf8String("width"), 0, 1, 0, 4096, 1280);
    RegisterString(Utf8String("server"), 0, 3, Utf8String("main"));
    RegisterInt(Utf8String("volume"), 2, 0, 0, 100, 80);
    RegisterString(Utf8String("comment"), 1, 31, Utf8String(""));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  settings.LoadFromText(text.c_str());
  std::vector<std::uint8_t> saved;
  settings.SaveToText(saved);
  settings.GetInt(0, 1, 0);
  settings.GetString(0, 3, Utf8String(""));
  return 0;
}
