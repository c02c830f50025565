#include "tools/SampleData/SampleToolkitStyle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "Component/source/Tovi/Utility/SkinResources.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "tools/ToviFile/ToviFileWriter.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/StyleMarkup.h"

namespace SampleData {

namespace {

// A shape's hot spot is given in a 32 x 32 pixel frame: the cursor point is
// the pixel of that frame that sits on the pointer's position.
constexpr std::int32_t kShapeCellCentre = 16;
constexpr std::int32_t kShapeCellEdge = 32;

struct ShapeRow {
  const char* name;
  std::int32_t pointX;
  std::int32_t pointY;
  // The "None" shapes have no parts: the element is there but draws nothing.
  bool drawn;
  // A second, referenced part: the style of another widget drawn over this
  // one (the refusal mark over the anchor's arrow).
  const char* overlayType;
  const char* overlayStyle;
};

// The cursor shapes, in the toolkit's order of its cursor names.
constexpr ShapeRow kCursorRows[] = {
    {"Arrow", 0, 0, true, nullptr, nullptr},
    {"Hand", 9, 0, true, nullptr, nullptr},
    {"IBeam", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"No", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"None", 0, 0, false, nullptr, nullptr},
    {"SizeNESW", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"SizeNS", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"SizeNWSE", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"SizeWE", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"Wait", kShapeCellCentre, kShapeCellCentre, true, nullptr, nullptr},
    {"HandGrab", 12, 8, true, nullptr, nullptr},
};
// The anchor marker stands left of the anchored element, its arrow's tip (the
// cell's right middle) on the element's left edge.
constexpr ShapeRow kAnchorRows[] = {
    {"ArrowLeftSide", kShapeCellEdge, kShapeCellCentre, true, nullptr, nullptr},
    {"ArrowLeftSideNo", kShapeCellEdge, kShapeCellCentre, true, "Cursor", "No"},
    {"None", 0, 0, false, nullptr, nullptr},
};

struct WidgetRows {
  const char* type;
  std::span<const ShapeRow> rows;
};
// "Cursor" first: the anchor's overlay refers to it, and a reference reaches
// only widgets written before it.
constexpr WidgetRows kWidgets[] = {{"Cursor", kCursorRows}, {"Anchor", kAnchorRows}};

// Text drawn on a shape (none today) is white with a black edge.
constexpr char kFontColor[] = "#FFFFFFFF";
constexpr char kFontEdgeColor[] = "#FF000000";
constexpr char kFrameParts[] = "Frame";
constexpr char kOverlayParts[] = "Overlay";
constexpr char kNormalCondition[] = "SkinNormal";

std::string CursorPointText(std::int32_t x, std::int32_t y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// The skin a drawn shape names: "<type>.<shape>".
std::string ShapeSkinName(const char* type, const ShapeRow& row) {
  return std::string(type) + "." + row.name;
}

// The shapes' plain look: a light face shading darker downwards, the
// refusal mark red (AARRGGBB). A gradient needs no picture, so the default
// skin file registers none and every skin of it draws at once.
constexpr std::uint32_t kPlainTop = 0xFFF0F0F0;
constexpr std::uint32_t kPlainBottom = 0xFFA8A8A8;
constexpr std::uint32_t kRefusalTop = 0xFFE04848;
constexpr std::uint32_t kRefusalBottom = 0xFFA02828;

void AppendShapeStyle(Tools::UiMarkup::MarkupElement& widget, const char* type, const ShapeRow& row) {
  using Tools::UiMarkup::StyleFileMarkup;
  Tools::UiMarkup::MarkupElement& style =
      StyleFileMarkup::AddStyle(widget, row.name, CursorPointText(row.pointX, row.pointY));
  if (!row.drawn) return;
  StyleFileMarkup::AddProperty(StyleFileMarkup::AddFrame(style),
                               StyleFileMarkup::Property(kNormalCondition, ShapeSkinName(type, row), "0,0",
                                                         "0,0", kFontColor, kFontEdgeColor));
  if (row.overlayType != nullptr) {
    StyleFileMarkup::AddReference(style, kOverlayParts, row.overlayType, row.overlayStyle);
  }
}

std::string MarkupDocument(const Tools::UiMarkup::MarkupElement& root) {
  std::string text;
  std::string error;
  if (!Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) return std::string();
  return text;
}

using StyleNode = Component::Xml::DOM_Node;

std::string StyleAttribute(const StyleNode& node, const char* name) {
  return node.GetAttribute(Yorb::Misc::Utf8String(name)).ToStdString();
}

bool IsStyleElement(const StyleNode& node, const char* name) {
  return node.IsElement() && node.GetName().Equals(name);
}

}  // namespace

std::string ToolkitStylePath() {
  return std::string(kToolkitFolder) + "/" + kToolkitStyleName;
}

std::vector<ToolkitStyleWidget> ToolkitStyleWidgets() {
  std::vector<ToolkitStyleWidget> widgets;
  for (const WidgetRows& widget : kWidgets) {
    ToolkitStyleWidget entry{widget.type, {}};
    for (const ShapeRow& row : widget.rows) entry.styles.emplace_back(row.name);
    widgets.push_back(std::move(entry));
  }
  return widgets;
}

std::string ToolkitSkinPath() {
  return std::string(kToolkitFolder) + "/" + kToolkitSkinName;
}

std::string MakeToolkitStyleDocument() {
  Tools::UiMarkup::StyleFileMarkup file(kToolkitSkinName);
  for (const WidgetRows& widget : kWidgets) {
    Tools::UiMarkup::MarkupElement& element = file.AddWidget(widget.type);
    for (const ShapeRow& row : widget.rows) AppendShapeStyle(element, widget.type, row);
  }
  return MarkupDocument(file.Root());
}

std::string MakeToolkitSkinDocument() {
  Tools::UiMarkup::SkinFileMarkup file;
  for (const WidgetRows& widget : kWidgets) {
    for (const ShapeRow& row : widget.rows) {
      if (!row.drawn) continue;
      const bool refusal = std::string_view(row.name) == "No";
      const std::uint32_t top = refusal ? kRefusalTop : kPlainTop;
      const std::uint32_t bottom = refusal ? kRefusalBottom : kPlainBottom;
      file.AddGradientSkin(ShapeSkinName(widget.type, row), top, top, bottom, bottom);
    }
  }
  return MarkupDocument(file.Root());
}

std::string RatingStylePath() {
  return std::string(kToolkitFolder) + "/" + kRatingStyleName;
}

std::string RatingSkinPath() {
  return std::string(kToolkitFolder) + "/" + kRatingSkinName;
}

std::string MakeRatingStyleDocument() {
  // The rating screen's picture: an image styled "RatingCard" draws the
  // card's image skin in every state.
  using Tools::UiMarkup::StyleFileMarkup;
  StyleFileMarkup file(kRatingSkinName);
  Tools::UiMarkup::MarkupElement& image = file.AddWidget(kRatingCardWidget);
  StyleFileMarkup::AddProperty(StyleFileMarkup::AddFrame(StyleFileMarkup::AddStyle(image, kRatingCardSkin)),
                               StyleFileMarkup::Property(kNormalCondition, kRatingCardSkin));
  return MarkupDocument(file.Root());
}

std::string MakeRatingSkinDocument() {
  // The rating card as a whole picture: the window actor draws the texture
  // at the picture's place.
  Tools::UiMarkup::SkinFileMarkup file;
  file.AddImageSkin(kRatingCardSkin, kRatingCardImageSource);
  return MarkupDocument(file.Root());
}

std::string LogoStylePath() {
  return std::string(kToolkitFolder) + "/" + kLogoStyleName;
}

std::string LogoSkinPath() {
  return std::string(kToolkitFolder) + "/" + kLogoSkinName;
}

std::string LogoFrameSkinName(std::int32_t n) {
  return std::string(kLogoSkin) + "_" + std::to_string(n);
}

std::string LogoFrameImageSource(std::int32_t n) {
  // The frame's texture path with the source picture's extension.
  std::string path = "/" + LogoFramePath(n);
  constexpr std::string_view kTexture = ".win32.gtex";
  path.replace(path.size() - kTexture.size(), kTexture.size(), ".png");
  return path;
}

std::string MakeLogoStyleDocument() {
  using Tools::UiMarkup::StyleFileMarkup;
  StyleFileMarkup file(kLogoSkinName);
  Tools::UiMarkup::MarkupElement& image = file.AddWidget(kLogoWidget);
  StyleFileMarkup::AddProperty(StyleFileMarkup::AddFrame(StyleFileMarkup::AddStyle(image, kLogoSkin)),
                               StyleFileMarkup::Property(kNormalCondition, kLogoSkin));
  return MarkupDocument(file.Root());
}

std::string MakeLogoSkinDocument() {
  using Tools::UiMarkup::AnimationStepMarkup;
  Tools::UiMarkup::SkinFileMarkup file;
  std::vector<AnimationStepMarkup> steps;
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    file.AddImageSkin(LogoFrameSkinName(n), LogoFrameImageSource(n));
    // The last frame stays (a show of time 0 never ends).
    steps.push_back(
        AnimationStepMarkup::Show(LogoFrameSkinName(n), n + 1 < kLogoFrameCount ? kLogoFrameTimeMs : 0));
  }
  // An animation skin finds only skins written before it.
  file.AddAnimationSkin(kLogoSkin, steps);
  return MarkupDocument(file.Root());
}

namespace {

Bytes WrapToolkitFile(const std::string& path, const std::string& document) {
  const std::vector<char> container = ToviFile::Wrap(path, document);
  return Bytes(container.begin(), container.end());
}

}  // namespace

Bytes MakeToolkitStyleFile() {
  return WrapToolkitFile(ToolkitStylePath(), MakeToolkitStyleDocument());
}

Bytes MakeToolkitSkinFile() {
  return WrapToolkitFile(ToolkitSkinPath(), MakeToolkitSkinDocument());
}

Bytes MakeRatingStyleFile() {
  return WrapToolkitFile(RatingStylePath(), MakeRatingStyleDocument());
}

Bytes MakeRatingSkinFile() {
  return WrapToolkitFile(RatingSkinPath(), MakeRatingSkinDocument());
}

Bytes MakeLogoStyleFile() {
  return WrapToolkitFile(LogoStylePath(), MakeLogoStyleDocument());
}

Bytes MakeLogoSkinFile() {
  return WrapToolkitFile(LogoSkinPath(), MakeLogoSkinDocument());
}

void AppendToolkitStyleFiles(std::vector<SampleFile>* files) {
  const std::pair<std::string, Bytes (*)()> rows[] = {
      {ToolkitStylePath(), MakeToolkitStyleFile}, {ToolkitSkinPath(), MakeToolkitSkinFile},
      {RatingStylePath(), MakeRatingStyleFile},   {RatingSkinPath(), MakeRatingSkinFile},
      {LogoStylePath(), MakeLogoStyleFile},       {LogoSkinPath(), MakeLogoSkinFile},
  };
  for (const auto& [path, make] : rows) {
    SampleFile file;
    file.path = path;
    file.kind = FileKind::kToolkitStyle;
    file.bytes = make();
    files->push_back(std::move(file));
  }
}

bool KindOfToolkitPath(const std::string& path, FileKind* kind) {
  if (path != ToolkitStylePath() && path != ToolkitSkinPath() && path != RatingStylePath() &&
      path != RatingSkinPath() && path != LogoStylePath() && path != LogoSkinPath())
    return false;
  *kind = FileKind::kToolkitStyle;
  return true;
}

namespace {

// A picture of the skin file's image list as the scene loads it ('/'
// separators).
std::string ShownPicture(const Tovi::Utility::SkinResources& skins, std::size_t image) {
  std::string shown = image < skins.GetImages().size() ? skins.GetImages()[image] : std::string();
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

const char* SkinKindName(Tovi::Utility::SkinKind kind) {
  using Tovi::Utility::SkinKind;
  switch (kind) {
    case SkinKind::kCell:
      return "cell";
    case SkinKind::kMerged:
      return "merged";
    case SkinKind::kAnimation:
      return "animation";
    case SkinKind::kImage:
      return "image";
    case SkinKind::kGradient:
      return "gradient";
  }
  return "unknown";
}

// The logo's skin file: every frame's image skin, registering no other
// picture (an image that never loads keeps the animation undrawn), and the
// animation showing the frames in order, the last one held.
std::string CheckLogoSkin(const Tovi::Utility::SkinResources& skins) {
  using Tovi::Utility::AnimationOperationKind;
  using Tovi::Utility::SkinKind;
  if (skins.GetImages().size() != static_cast<std::size_t>(kLogoFrameCount))
    return "registers " + std::to_string(skins.GetImages().size()) + " images, not the " +
           std::to_string(kLogoFrameCount) + " logo frames";
  std::vector<const Tovi::Utility::Skin*> frames;
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    const Tovi::Utility::Skin* frame = skins.FindSkin(LogoFrameSkinName(n));
    if (frame == nullptr || frame->GetKind() != SkinKind::kImage || frame->GetCellTable() == nullptr)
      return "has no image skin " + LogoFrameSkinName(n);
    // The toolkit's form of the picture ('\' separators, the texture's
    // extension) is the texture the scene loads for frame n.
    const std::string shown = ShownPicture(skins, static_cast<std::size_t>(frame->GetCellTable()->image));
    if (shown != "/" + LogoFramePath(n))
      return LogoFrameSkinName(n) + " shows " + shown + ", not the frame's texture /" + LogoFramePath(n);
    frames.push_back(frame);
  }
  const Tovi::Utility::Skin* animation = skins.FindSkin(kLogoSkin);
  if (animation == nullptr || animation->GetKind() != SkinKind::kAnimation)
    return std::string("has no animation skin ") + kLogoSkin;
  const auto& operations = animation->GetOperations();
  if (operations.size() != frames.size())
    return std::string("animation ") + kLogoSkin + " has " + std::to_string(operations.size()) +
           " operations, not one show per frame";
  for (std::size_t n = 0; n < operations.size(); ++n) {
    const bool last = n + 1 == operations.size();
    if (operations[n].kind != AnimationOperationKind::kShow || operations[n].skin != frames[n] ||
        (operations[n].time == 0) != last)
      return std::string("animation ") + kLogoSkin + " does not show " +
             LogoFrameSkinName(static_cast<std::int32_t>(n)) + (last ? " for good" : " for a while") +
             " at step " + std::to_string(n);
  }
  return std::string();
}

// The default skin file: a gradient skin for every drawn shape, no skin of
// another kind and no picture registered (a picture that never loads would
// keep the file's animation skins undrawn, and the screens with pictures
// have skin files of their own).
std::string CheckDefaultSkin(const Tovi::Utility::SkinResources& skins) {
  for (const auto& [name, skin] : skins.GetSkins()) {
    if (skin.GetKind() != Tovi::Utility::SkinKind::kGradient)
      return "holds the " + std::string(SkinKindName(skin.GetKind())) + " skin " + name +
             " (the default skin holds gradient skins only)";
  }
  if (!skins.GetImages().empty())
    return "registers the picture " + ShownPicture(skins, 0) +
           " (the default skin holds gradient skins only)";
  for (const WidgetRows& widget : kWidgets) {
    for (const ShapeRow& row : widget.rows) {
      if (row.drawn && skins.FindSkin(ShapeSkinName(widget.type, row)) == nullptr)
        return "has no skin " + ShapeSkinName(widget.type, row);
    }
  }
  return std::string();
}

// The rating screen's skin file: the card's image skin showing the texture
// the scene loads for the card, and no other picture.
std::string CheckRatingSkin(const Tovi::Utility::SkinResources& skins) {
  if (skins.GetImages().size() != 1)
    return "registers " + std::to_string(skins.GetImages().size()) + " images, not the rating card alone";
  const Tovi::Utility::Skin* card = skins.FindSkin(kRatingCardSkin);
  if (card == nullptr || card->GetKind() != Tovi::Utility::SkinKind::kImage ||
      card->GetCellTable() == nullptr)
    return std::string("has no image skin ") + kRatingCardSkin;
  const std::string shown = ShownPicture(skins, static_cast<std::size_t>(card->GetCellTable()->image));
  if (shown != kRatingCardTexture)
    return std::string(kRatingCardSkin) + " shows " + shown + ", not the card's texture " +
           kRatingCardTexture;
  return std::string();
}

std::string CheckToolkitSkin(const std::string& path, const Bytes& bytes) {
  const std::span<const char> raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<std::vector<char>> content = ToviFile::Unwrap(path, raw);
  if (!content) return "is not in the toolkit's container";
  // The toolkit's own reader, as the program loads it.
  Tovi::Utility::SkinResources skins(path);
  skins.LoadFromText(content->data(), static_cast<std::uint32_t>(content->size()));
  if (path == LogoSkinPath()) return CheckLogoSkin(skins);
  if (path == RatingSkinPath()) return CheckRatingSkin(skins);
  return CheckDefaultSkin(skins);
}

// A style file of the set: the skin file it must name and the widget types
// and styles it must hold.
struct StyleFileWants {
  const char* skinFile;
  std::vector<ToolkitStyleWidget> widgets;
};

StyleFileWants WantsOfStyleFile(const std::string& path) {
  if (path == LogoStylePath()) return {kLogoSkinName, {{kLogoWidget, {kLogoSkin}}}};
  if (path == RatingStylePath()) return {kRatingSkinName, {{kRatingCardWidget, {kRatingCardSkin}}}};
  return {kToolkitSkinName, ToolkitStyleWidgets()};
}

}  // namespace

std::string CheckToolkitStyle(const std::string& path, const Bytes& bytes) {
  if (path == ToolkitSkinPath() || path == RatingSkinPath() || path == LogoSkinPath())
    return CheckToolkitSkin(path, bytes);
  const std::span<const char> raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<std::vector<char>> content = ToviFile::Unwrap(path, raw);
  if (!content) return "is not in the toolkit's container";
  Component::Xml::DOMParser parser;
  if (parser.Parse(content->data(), static_cast<std::int32_t>(content->size())) !=
      Component::Xml::DOMParser::kOk) {
    return "does not parse as XML (stored under another name than it was written for?)";
  }
  // The toolkit takes the first top-level element of that name.
  const StyleNode* root = parser.GetDocument()->GetFirstChild();
  while (root != nullptr && !IsStyleElement(*root, "StyleResources")) root = root->GetNextSibling();
  if (root == nullptr) return "has no top-level StyleResources element";
  if (StyleAttribute(*root, "Source").empty()) return "StyleResources names no skin file (Source)";
  const StyleFileWants wants = WantsOfStyleFile(path);
  if (StyleAttribute(*root, "Source") != wants.skinFile)
    return std::string("StyleResources names the skin file ") + StyleAttribute(*root, "Source") + ", not " +
           wants.skinFile;

  // Widget type -> its styles; the first widget of a type wins, as in the
  // toolkit.
  std::map<std::string, std::set<std::string>> found;
  for (const StyleNode* widget : root->GetElementsByName(Yorb::Misc::Utf8String("Widget"))) {
    const std::string type = StyleAttribute(*widget, "Type");
    const bool first = found.find(type) == found.end();
    std::set<std::string>& styles = found[type];
    if (!first) continue;
    for (const StyleNode* style : widget->GetChildren()) {
      if (!IsStyleElement(*style, "ToviStyle")) continue;
      styles.insert(StyleAttribute(*style, "Name"));
      for (const StyleNode* parts : style->GetChildren()) {
        if (!IsStyleElement(*parts, "Parts") || StyleAttribute(*parts, "Name") == kFrameParts) continue;
        // A reference reaches only a style of a widget written before.
        const auto referenced = found.find(StyleAttribute(*parts, "Reference"));
        if (referenced == found.end() || referenced->first == type ||
            referenced->second.count(StyleAttribute(*parts, "Style")) == 0) {
          return "widget " + type + " style " + StyleAttribute(*style, "Name") + " refers to " +
                 StyleAttribute(*parts, "Reference") + " " + StyleAttribute(*parts, "Style") +
                 ", which no widget written before it has";
        }
      }
    }
  }
  for (const ToolkitStyleWidget& widget : wants.widgets) {
    const auto styles = found.find(widget.type);
    if (styles == found.end()) return std::string("has no widget ") + widget.type;
    for (const std::string& name : widget.styles) {
      if (styles->second.count(name) == 0)
        return std::string("widget ") + widget.type + " has no style " + name;
    }
  }
  return std::string();
}

}  // namespace SampleData
