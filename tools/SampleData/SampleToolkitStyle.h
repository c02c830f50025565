#pragma once

// The toolkit's default style file in the sample data: the look of the
// desktop's mouse-pointer shapes (widget type "Cursor", one style per shape
// with its hot spot) and anchor-marker shapes (widget type "Anchor"), an XML
// document whose root "StyleResources" names the skin file the styles draw
// from. It is stored in the toolkit's "YORB" container under its own name
// (tools/ToviFile writes it), below the toolkit's folder of the data set.

#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace SampleData {

// The toolkit's folder inside the data set ("/"-separated); the program
// points the toolkit's file reader at it below its data root.
inline constexpr char kToolkitFolder[] = "client/tovi";
// The style file as the desktop window names it, relative to that folder.
inline constexpr char kToolkitStyleName[] = "system/common/default.style";
// The skin file the styles name ("Source"): a cell skin "<type>.<shape>" for
// every drawn shape, cut from one image.
inline constexpr char kToolkitSkinName[] = "system/common/default.skin";
// The rating card: the style of the widget type "Image" that the rating
// screen's picture takes, the image skin of the same name that style draws,
// and the texture the skin shows (the path the scene loads it by).
inline constexpr char kRatingCardWidget[] = "Image";
inline constexpr char kRatingCardSkin[] = "RatingCard";
inline constexpr char kRatingCardTexture[] = "/client/tovi/system/common/ESRB.win32.gtex";
// The picture as the skin names it: the toolkit puts the platform's texture
// extension in place of a skin image's own, so the skin names the card's
// source picture and the scene loads kRatingCardTexture (naming the texture
// itself would ask for "ESRB.win32.win32.gtex", which does not exist).
inline constexpr char kRatingCardImageSource[] = "/client/tovi/system/common/ESRB.png";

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

// Appends the style file and its skin file to the data set.
void AppendToolkitStyleFiles(std::vector<SampleFile>* files);
// The self-check's kind of a toolkit file path. False for other paths.
bool KindOfToolkitPath(const std::string& path, FileKind* kind);
// The file at `path` (inside the data set) read back as the toolkit reads
// it: a container that opens to an XML document whose first top-level
// element is "StyleResources" with a skin file, holding every widget type
// and style of ToolkitStyleWidgets; for the skin file, one the toolkit's
// skin reader finds every drawn shape's skin and the rating card's in. The
// problem, or empty.
std::string CheckToolkitStyle(const std::string& path, const Bytes& bytes);

}  // namespace SampleData
