// Writes a "config.pad":
//
//   pad_config_write <file> [instance=<guid>] [product=<guid>] [deadzone=<tenths>]
//                    [background=0|1] [vibration=0|1] [map=<i>:<value index>]...
//
// GUIDs are written "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/PadConfig/PadConfigWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: pad_config_write <file> [instance=<guid>] [product=<guid>] [deadzone=<tenths>] "
                 "[background=0|1] [vibration=0|1] [map=<entry>:<value index>]...\n");
    return 2;
  }
  Tools::PadConfig::PadConfigFile file;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.find('=');
    const std::string key = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
    bool ok = true;
    if (key == "instance") {
      ok = Tools::PadConfig::ParseGuid(value, file.instanceGuid);
    } else if (key == "product") {
      ok = Tools::PadConfig::ParseGuid(value, file.productGuid);
    } else if (key == "deadzone") {
      file.deadZoneTenths = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "background") {
      file.background = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "vibration") {
      file.vibration = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "map") {
      const std::size_t colon = value.find(':');
      const unsigned long entry = std::strtoul(value.c_str(), nullptr, 10);
      ok = colon != std::string::npos && entry < 24;
      if (ok)
        file.mapping[entry] = static_cast<std::uint8_t>(std::strtoul(value.c_str() + colon + 1, nullptr, 10));
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "pad_config_write: cannot use \"%s\"\n", argument.c_str());
      return 2;
    }
  }
  if (!Tools::PadConfig::Write(argv[1], file)) {
    std::fprintf(stderr, "pad_config_write: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
