// font_write: renders a TrueType font into a font file.
//   font_write <font.ttf> <design size> <out file> [--gtex] [--atlas N] [--edge N] [--version N]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/Font/FontWriter.h"
#include "tools/Image/ImageFiles.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: %s <font.ttf> <design size> <out file> [--gtex] [--atlas N] [--edge N] [--version N]\n",
        argv[0]);
    return 2;
  }
  FontTool::FontBuildOptions options;
  options.fontPath = argv[1];
  options.designSize = std::atoi(argv[2]);
  options.codes = FontTool::DefaultCharacterSet();
  for (int i = 4; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--gtex") == 0) {
      options.gtex = true;
    } else if (std::strcmp(argv[i], "--atlas") == 0 && hasValue) {
      options.atlasSize = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--edge") == 0 && hasValue) {
      options.edgeRadius = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--version") == 0 && hasValue) {
      options.version = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  FontTool::BuiltFont font;
  std::string error;
  if (!FontTool::BuildFontFile(options, &font, &error)) {
    std::fprintf(stderr, "font_write: %s\n", error.c_str());
    return 1;
  }
  if (!ImageFiles::WriteFile(argv[3], font.file)) {
    std::fprintf(stderr, "font_write: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("%s: %zu glyphs, %d + %d textures, line height %d, ascent %d\n", argv[3], font.glyphs.size(),
              font.mainTextures, static_cast<int>(font.atlases.size()) - font.mainTextures, font.lineHeight,
              font.ascent);
  return 0;
}
