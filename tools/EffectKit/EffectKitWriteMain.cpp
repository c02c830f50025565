// effect_kit_write DIR [TEXTURE_SIZE [EMIT_SECONDS]]: writes the effect kit's
// files into DIR as NN.DAT (the low byte of each file id), seeded by file id.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/EffectKit/EffectKit.h"

namespace K = Corvane::Tools::EffectKit;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: effect_kit_write DIR [TEXTURE_SIZE [EMIT_SECONDS]]\n");
    return 2;
  }
  K::KitOptions options;
  if (argc >= 3) options.textureSize = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  if (argc >= 4) options.emitSeconds = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  if (options.textureSize < 4 || options.textureSize > 1024 || options.emitSeconds < 1 ||
      options.emitSeconds > 600) {
    std::fprintf(stderr, "effect_kit_write: texture size 4-1024, emission 1-600 seconds\n");
    return 2;
  }
  for (const K::KitFile& file : K::WriteEffectKit(options, nullptr)) {
    char name[16];
    std::snprintf(name, sizeof name, "%02X.DAT", file.fileId & 0xFFu);
    const std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "effect_kit_write: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
