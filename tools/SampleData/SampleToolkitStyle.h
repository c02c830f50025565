#pragma once

// The toolkit's default style file in the sample data: the look of the
// desktop's mouse-pointer shapes (widget type "Cursor", one style per shape
// with its hot spot) and anchor-marker shapes (widget type "Anchor"), an XML
// document whose root "StyleResources" names the skin file the styles draw
// from. It is stored in the toolkit's "YORB" container under its own name
// (tools/ToviFile writes it), below the toolkit's folder of the data set.
// The rating screen and the logo screen have style and skin files of their
// own, stored the same way.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace SampleData {

// The toolkit's folder inside the data set ("/"-separated); the program
// points the toolkit's file reader at it below its data root.
inline constexpr char kToolkitFolder[] = "client/tovi";
// The style file as the desktop window names it, relative to that folder.
inline constexpr char kToolkitStyleName[] = "system/common/default.style";
// The skin file the styles name ("Source"): a gradient skin "<type>.<shape>"
// for every drawn shape and nothing else. A renderer draws an animation
// skin of a skin file only once every picture the file registers has
// loaded, so the default skin registers no picture at all: screens with
// pictures name style and skin files of their own.
inline constexpr char kToolkitSkinName[] = "system/common/default.skin";

// The rating screen's style file and the skin file it names: the style
// "RatingCard" of the widget type "Image" that the rating screen's picture
// takes, the image skin of the same name that style draws, and the texture
// the skin shows (the path the scene loads it by).
inline constexpr char kRatingStyleName[] = "system/common/ESRB.style";
inline constexpr char kRatingSkinName[] = "system/common/ESRB.skin";
inline constexpr char kRatingCardWidget[] = "Image";
inline constexpr char kRatingCardSkin[] = "RatingCard";
inline constexpr char kRatingCardTexture[] = "/client/tovi/system/common/ESRB.win32.gtex";
// The picture as the skin names it: the toolkit puts the platform's texture
// extension in place of a skin image's own, so the skin names the card's
// source picture and the scene loads kRatingCardTexture (naming the texture
// itself would ask for "ESRB.win32.win32.gtex", which does not exist).
inline constexpr char kRatingCardImageSource[] = "/client/tovi/system/common/ESRB.png";

// The logo screen's style file and the skin file it names. A renderer draws
// an animation skin only once every image its skin file registers has
// loaded, so the logo's frames have a skin file of their own.
inline constexpr char kLogoStyleName[] = "system/common/yorblogo/YorbLogo.style";
inline constexpr char kLogoSkinName[] = "system/common/yorblogo/YorbLogo.skin";
// The logo screen's picture takes the style "YorbLogo" of the widget type
// "Image", which draws the animation skin "YorbLogo": each frame's image
// skin "YorbLogo_<n>" in turn, kLogoFrameTimeMs each, the last held. The
// fade-in takes 560 ms of the logo's two seconds on screen, so that the
// finished logo stays up for more than half of them: a machine that draws
// only a few frames a second still shows it long enough to be seen.
inline constexpr char kLogoWidget[] = "Image";
inline constexpr char kLogoSkin[] = "YorbLogo";
inline constexpr std::int32_t kLogoFrameTimeMs = 40;

// A widget type and the styles the document gives it.
struct ToolkitStyleWidget {
  const char* type;
  std::vector<std::string> styles;
};

// "client/tovi/system/common/default.style".
std::string ToolkitStylePath();
// "client/tovi/system/common/default.skin".
std::string ToolkitSkinPath();
// The widget types and styles the document holds, in document order.
std::vector<ToolkitStyleWidget> ToolkitStyleWidgets();
// The style and skin documents themselves (plain XML text, written with
// the toolkit's markup writer).
std::string MakeToolkitStyleDocument();
std::string MakeToolkitSkinDocument();
// The documents in their containers, each keyed by its file's name.
Bytes MakeToolkitStyleFile();
Bytes MakeToolkitSkinFile();

// "client/tovi/system/common/yorblogo/YorbLogo.style" and ".skin".
std::string LogoStylePath();
std::string LogoSkinPath();
// Frame n's image skin ("YorbLogo_<n>") and the source picture it names
// (the toolkit asks for the frame's texture in its place).
std::string LogoFrameSkinName(std::int32_t n);
std::string LogoFrameImageSource(std::int32_t n);
// The logo's style and skin documents (plain XML text).
std::string MakeLogoStyleDocument();
std::string MakeLogoSkinDocument();
// The same in their containers, each keyed by its file's name.
Bytes MakeLogoStyleFile();
Bytes MakeLogoSkinFile();

// "client/tovi/system/common/ESRB.style" and ".skin".
std::string RatingStylePath();
std::string RatingSkinPath();
// The rating screen's style and skin documents (plain XML text).
std::string MakeRatingStyleDocument();
std::string MakeRatingSkinDocument();
// The same in their containers, each keyed by its file's name.
Bytes MakeRatingStyleFile();
Bytes MakeRatingSkinFile();

// Appends the default style file, the rating screen's and the logo's style
// files and their skin files to the data set.
void AppendToolkitStyleFiles(std::vector<SampleFile>* files);
// The self-check's kind of a toolkit file path. False for other paths.
bool KindOfToolkitPath(const std::string& path, FileKind* kind);
// The file at `path` (inside the data set) read back as the toolkit reads
// it: a container that opens to an XML document whose first top-level
// element is "StyleResources" with a skin file, holding every widget type
// and style of ToolkitStyleWidgets; for the skin file, one the toolkit's
// skin reader finds every drawn shape's skin in, holding gradient skins only
// and registering no picture; the rating screen's style file holds the
// card's style, its skin file the card's image skin showing the card's
// texture and no other picture; the logo's style file holds its picture's
// style, its skin file every frame's image skin and the animation showing
// them in order. The problem, or empty.
std::string CheckToolkitStyle(const std::string& path, const Bytes& bytes);

}  // namespace SampleData
