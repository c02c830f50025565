#pragma once

// The start-up screens of the sample data: the forms the program's menus,
// dialogs and overlays load (the rating screen, the logo screen, the
// loading screen, the OK, Yes/No and message dialogs and the input
// method's candidate list), the rating card and the logo's frames. The
// forms are written with the toolkit's markup writer (tools/UiMarkup), the
// pictures as GTEX images (tools/Image) drawn with a built font's glyphs.
// Everything lies below the toolkit's folder, where the program's form
// loader and its scene world's texture requests look.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace FontTool {
struct BuiltFont;
}

namespace SampleData {

// The rating card's picture: the menus scale it to 60 % of the screen
// height from this height.
inline constexpr std::uint32_t kRatingCardWidth = 240;
inline constexpr std::uint32_t kRatingCardHeight = 318;
// Each logo frame; the frames fade the word mark in over the logo's ticks.
inline constexpr std::uint32_t kLogoFrameWidth = 256;
inline constexpr std::uint32_t kLogoFrameHeight = 64;
inline constexpr std::int32_t kLogoFrameCount = 15;

// A form and the names its readers find in it, with their element types.
struct StartupFormName {
  const char* type;
  const char* name;
};
struct StartupForm {
  std::string path;  // inside the data set
  std::vector<StartupFormName> names;
};

// Every form of the start-up screens, in path order.
std::vector<StartupForm> StartupForms();
// "client/tovi/system/common/ESRB.win32.gtex".
std::string RatingCardPath();
// "client/tovi/system/common/yorblogo/YorbLogoPhaseHd_<n>.win32.gtex".
std::string LogoFramePath(std::int32_t n);

// A form's markup text (empty for a path that is no start-up form).
std::string MakeStartupFormDocument(const std::string& path);
// The rating card and logo frame n (0 the first, fully faded) as GTEX files
// of 32-bit texels drawn with `font`.
Bytes MakeRatingCard(const FontTool::BuiltFont& font, std::size_t atlasWidth);
Bytes MakeLogoFrame(const FontTool::BuiltFont& font, std::size_t atlasWidth, std::int32_t n);

// Appends the forms, the rating card and the logo frames.
void AppendStartupScreenFiles(const FontTool::BuiltFont& font, std::size_t atlasWidth,
                              std::vector<SampleFile>* files);
// The self-check's kind of a start-up screen path; false for other paths.
bool KindOfStartupScreenPath(const std::string& path, FileKind* kind);
// A form read back as XML: its root is a "Window" and every name its
// readers find is there on an element of its type. The problem, or empty.
std::string CheckStartupForm(const std::string& path, const Bytes& bytes);

}  // namespace SampleData
