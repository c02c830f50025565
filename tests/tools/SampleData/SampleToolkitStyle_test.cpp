// The toolkit's default style file in the sample data: read back through the
// toolkit's own file reader where the program points it, parsed as the
// toolkit's XML, with every style the desktop's pointer and anchor elements
// ask for, and its container checked against OpenSSL's Blowfish.

#include "tools/SampleData/SampleToolkitStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <sys/wait.h>

#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Input/CursorNames.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/Utility/AnimationSkin.h"
#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/SkinResources.h"
#include "Component/source/Tovi/Utility/StyleResources.h"
#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleData/SampleDataSet.h"
#include "tools/SampleData/SampleSelfCheck.h"
#include "tools/SampleData/SampleStartupScreens.h"
#include "tools/ToviFile/ToviFileWriter.h"
#include "yorb/Misc/Utf8String.h"

namespace SampleData {
namespace {

using Tovi::Utility::File;
using Tovi::Utility::ToolkitFileTest;
using Xml = Component::Xml::DOM_Node;
using Utf8 = Yorb::Misc::Utf8String;

// The widget types the desktop's cursor and anchor elements name as their
// style control names.
constexpr char kCursorWidget[] = "Cursor";
constexpr char kAnchorWidget[] = "Anchor";

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string Attribute(const Xml& node, const char* name) {
  return node.GetAttribute(Utf8(name)).ToStdString();
}

// The widget types of a style document, each with its styles by name and
// their cursor points (first widget of a type only, as the toolkit reads).
struct ReadStyles {
  bool parsed = false;
  std::string source;
  std::map<std::string, std::map<std::string, std::string>> widgets;
  std::map<std::string, std::set<std::string>> frameConditions;  // "type/style" -> conditions
};

ReadStyles ReadDocument(const std::string& text) {
  ReadStyles read;
  Component::Xml::DOMParser parser;
  if (parser.Parse(text.data(), static_cast<std::int32_t>(text.size())) != Component::Xml::DOMParser::kOk)
    return read;
  const Xml* root = parser.GetDocument()->GetFirstChild();
  while (root != nullptr && !(root->IsElement() && root->GetName().Equals("StyleResources")))
    root = root->GetNextSibling();
  if (root == nullptr) return read;
  read.parsed = true;
  read.source = Attribute(*root, "Source");
  for (const Xml* widget : root->GetElementsByName(Utf8("Widget"))) {
    const std::string type = Attribute(*widget, "Type");
    if (read.widgets.count(type) != 0) continue;
    auto& styles = read.widgets[type];
    for (const Xml* style : widget->GetChildren()) {
      if (!style->IsElement() || !style->GetName().Equals("ToviStyle")) continue;
      const std::string name = Attribute(*style, "Name");
      styles.emplace(name, Attribute(*style, "CursorPoint"));
      for (const Xml* parts : style->GetChildren()) {
        if (!parts->IsElement() || !parts->GetName().Equals("Parts") || Attribute(*parts, "Name") != "Frame")
          continue;
        for (const Xml* property : parts->GetChildren()) {
          if (property->IsElement() && property->GetName().Equals("Property"))
            read.frameConditions[type + "/" + name].insert(Attribute(*property, "Condition"));
        }
      }
    }
  }
  return read;
}

class SampleToolkitStyleTest : public ToolkitFileTest {
 protected:
  // Writes the data set's toolkit files below the fixture's data root.
  void WriteToolkitFiles() {
    std::vector<SampleFile> files;
    AppendToolkitStyleFiles(&files);
    // The default style and skin, then the rating screen's and the logo's.
    ASSERT_EQ(files.size(), 6u);
    written_ = files[0];
    skin_ = files[1];
    for (const SampleFile& file : files) WriteData(file.path, Text(file.bytes));
  }

  SampleFile written_;
  SampleFile skin_;
};

TEST_F(SampleToolkitStyleTest, TheDesktopsStyleFileReadsBackThroughTheToolkitsReaderAsTheWrittenDocument) {
  // The file lies where the desktop window's name leads below the toolkit's
  // folder of the data set.
  EXPECT_EQ(ToolkitStylePath(),
            std::string(kToolkitFolder) + "/" + Tovi::Controls::DesktopWindow::kDefaultStyleFile);
  ASSERT_NO_FATAL_FAILURE(WriteToolkitFiles());
  EXPECT_EQ(written_.path, ToolkitStylePath());
  EXPECT_EQ(written_.kind, FileKind::kToolkitStyle);
  ASSERT_GT(written_.bytes.size(), Tovi::Utility::kContainerHeaderSize);
  EXPECT_EQ(Text(written_.bytes).substr(0, 4), "YORB");

  const std::string document = MakeToolkitStyleDocument();
  struct Case {
    const char* label;
    const char* name;
  };
  const Case cases[] = {
      {"the desktop's name, against the toolkit's root", Tovi::Controls::DesktopWindow::kDefaultStyleFile},
      {"the toolkit's separators", "system\\common\\default.style"},
      {"below the data root's toolkit folder", "\\system\\common\\default.style"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    File file;
    ASSERT_NE(file.Load(c.name), nullptr);
    EXPECT_EQ(std::string(file.GetBuffer(), file.GetSize()), document);
  }
  // The bytes on disk are hidden: the document is not there in the clear.
  EXPECT_EQ(Text(written_.bytes).find("StyleResources"), std::string::npos);
}

TEST_F(SampleToolkitStyleTest, TheDocumentHoldsAStyleForEveryCursorAndAnchorShapeOfTheToolkit) {
  const ReadStyles read = ReadDocument(MakeToolkitStyleDocument());
  ASSERT_TRUE(read.parsed);
  EXPECT_EQ(read.source, kToolkitSkinName);
  ASSERT_EQ(read.widgets.count(kCursorWidget), 1u);
  ASSERT_EQ(read.widgets.count(kAnchorWidget), 1u);

  struct Shapes {
    const char* type;
    int count;
    const char* (*name)(int);
  };
  const Shapes shapes[] = {
      {kCursorWidget, Tovi::Input::kCursorShapeCount,
       [](int i) { return Tovi::Input::GetCursorShapeName(static_cast<Tovi::Input::CursorShape>(i)); }},
      {kAnchorWidget, Tovi::Input::kAnchorShapeCount,
       [](int i) { return Tovi::Input::GetAnchorShapeName(static_cast<Tovi::Input::AnchorShape>(i)); }},
  };
  for (const Shapes& kind : shapes) {
    const auto& styles = read.widgets.at(kind.type);
    EXPECT_EQ(styles.size(), static_cast<std::size_t>(kind.count)) << kind.type;
    for (int i = 0; i < kind.count; ++i) {
      const std::string name = kind.name(i);
      SCOPED_TRACE(std::string(kind.type) + " " + name);
      const auto style = styles.find(name);
      ASSERT_NE(style, styles.end());
      // Two numbers: the hot spot inside the shape's cell.
      int x = -1, y = -1;
      char tail = 0;
      EXPECT_EQ(std::sscanf(style->second.c_str(), "%d,%d%c", &x, &y, &tail), 2) << style->second;
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      // Every shape but "None" is drawn in its normal state.
      const bool drawn = name != "None";
      EXPECT_EQ(read.frameConditions.count(std::string(kind.type) + "/" + name), drawn ? 1u : 0u);
      if (drawn)
        EXPECT_EQ(read.frameConditions.at(std::string(kind.type) + "/" + name).count("SkinNormal"), 1u);
    }
  }
}

TEST_F(SampleToolkitStyleTest, TheToolkitsStyleReaderFindsEveryDrawnShapesSkin) {
  ASSERT_NO_FATAL_FAILURE(WriteToolkitFiles());
  EXPECT_EQ(skin_.path, ToolkitSkinPath());
  const Tovi::Utility::StyleResources& styles = Tovi::Utility::AcquireStyleResources(kToolkitStyleName);
  ASSERT_NE(styles.GetSkins(), nullptr);
  std::size_t drawn = 0;
  for (const ToolkitStyleWidget& widget : ToolkitStyleWidgets()) {
    const Tovi::Utility::WidgetStyleTable* table = styles.FindWidget(widget.type);
    ASSERT_NE(table, nullptr) << widget.type;
    for (const std::string& name : widget.styles) {
      const Tovi::Utility::WidgetStyle* style = table->FindStyle(name);
      ASSERT_NE(style, nullptr) << name;
      const Tovi::Utility::WidgetParts* frame = style->FindParts("Frame");
      if (frame == nullptr) continue;  // "None" draws nothing
      ++drawn;
      const Tovi::Utility::Skin* skin = frame->FindProperty("SkinNormal").skin;
      ASSERT_NE(skin, nullptr) << widget.type << "." << name;
      EXPECT_EQ(skin, styles.GetSkins()->FindSkin(std::string(widget.type) + "." + name));
      EXPECT_EQ(skin->GetKind(), Tovi::Utility::SkinKind::kGradient);
      ASSERT_NE(skin->GetGradient(), nullptr);
      // Opaque at every corner: the shape is seen whole.
      for (const std::uint32_t corner : {skin->GetGradient()->topLeft, skin->GetGradient()->topRight,
                                         skin->GetGradient()->bottomLeft, skin->GetGradient()->bottomRight})
        EXPECT_EQ(corner >> 24, 0xFFu) << widget.type << "." << name;
    }
  }
  EXPECT_EQ(drawn, 12u);
  // Gradients only: the default skin file waits for no picture.
  EXPECT_TRUE(styles.GetSkins()->GetImages().empty());
  EXPECT_EQ(styles.GetSkins()->GetSkins().size(), drawn);
  // The anchor's refusal mark reaches the cursor's "No" style.
  const Tovi::Utility::WidgetParts* overlay =
      styles.FindWidget("Anchor")->FindStyle("ArrowLeftSideNo")->FindParts("Overlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->GetReferencedStyle(), styles.FindWidget("Cursor")->FindStyle("No"));
  Tovi::FinalizeThreadRegistries();
}

TEST_F(SampleToolkitStyleTest, TheSelfCheckFindsASkinFileTheToolkitCouldNotUse) {
  const std::string path = ToolkitSkinPath();
  std::string withoutHand = MakeToolkitSkinDocument();
  const std::string handName = "Name=\"Cursor.Hand\"";
  const std::size_t hand = withoutHand.find(handName);
  ASSERT_NE(hand, std::string::npos);
  withoutHand.replace(hand, handName.size(), "Name=\"Cursor.Hanb\"");
  const auto wrap = [&path](const std::string& text) {
    const std::vector<char> bytes = ToviFile::Wrap(path, text);
    return Bytes(bytes.begin(), bytes.end());
  };
  const auto added = [](const std::string& skins) {
    std::string text = MakeToolkitSkinDocument();
    text.insert(text.find("</SkinResources>"), skins);
    return text;
  };
  const struct {
    const char* label;
    Bytes bytes;
    const char* finding;
  } cases[] = {
      {"as written", MakeToolkitSkinFile(), ""},
      {"in the clear", Bytes{'<', 'x', '/', '>'}, "is not in the toolkit's container"},
      {"a shape's skin misnamed", wrap(withoutHand), "has no skin Cursor.Hand"},
      {"another root", wrap("<Skins/>"), "has no skin Cursor.Arrow"},
      // The rating card's image skin back in the default skin: its picture
      // would keep the file's animations undrawn until it loads.
      {"an image skin",
       wrap(added("<ImageSkins><ImageSkin Name=\"RatingCard\" "
                  "ImageSource=\"/client/tovi/system/common/ESRB.png\"/></ImageSkins>")),
       "holds the image skin RatingCard"},
      {"a cell skin cut from a picture",
       wrap(added("<CellSkins Source=\"system/common/shapes.png\"><CellSkin Name=\"Cursor.Spare\" "
                  "Cells=\"1,1\"><CellSkin.Cells><Cell Rectangle=\"0,0,32,32\" DrawMode=\"ConstantSize\"/>"
                  "</CellSkin.Cells></CellSkin></CellSkins>")),
       "holds the cell skin Cursor.Spare"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string problem = CheckToolkitStyle(path, c.bytes);
    if (std::string(c.finding).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.finding), std::string::npos) << problem;
    }
  }
  FileKind kind = FileKind::kSettings;
  EXPECT_TRUE(SelfCheck::KindOfPath(path, &kind));
  EXPECT_EQ(kind, FileKind::kToolkitStyle);
}

TEST_F(SampleToolkitStyleTest, TheSelfCheckFindsAFileTheToolkitCouldNotUse) {
  const std::string path = ToolkitStylePath();
  const std::string document = MakeToolkitStyleDocument();
  const auto wrap = [](const std::string& name, const std::string& text) {
    const std::vector<char> bytes = ToviFile::Wrap(name, text);
    return Bytes(bytes.begin(), bytes.end());
  };
  std::string withoutAnchors = document;
  const std::size_t anchors = withoutAnchors.find("  <Widget Type=\"Anchor\">");
  ASSERT_NE(anchors, std::string::npos);
  withoutAnchors.erase(anchors, withoutAnchors.find("</StyleResources>") - anchors);
  std::string withoutArrow = document;
  const std::size_t arrow = withoutArrow.find("Name=\"Arrow\"");
  ASSERT_NE(arrow, std::string::npos);
  withoutArrow.replace(arrow, 12, "Name=\"Arrou\"");
  std::string laterReference = document;
  const std::size_t reference = laterReference.find("Reference=\"Cursor\"");
  ASSERT_NE(reference, std::string::npos);
  laterReference.replace(reference, 18, "Reference=\"Anchor\"");

  struct Case {
    const char* label;
    Bytes bytes;
    const char* finding;  // empty: the check passes
  };
  const Case cases[] = {
      {"as written", MakeToolkitStyleFile(), ""},
      {"in the clear", Bytes(document.begin(), document.end()), "is not in the toolkit's container"},
      {"keyed by another name", wrap("other.style", document), "does not parse as XML"},
      {"without the anchor widget", wrap(path, withoutAnchors), "has no widget Anchor"},
      {"a cursor style misnamed", wrap(path, withoutArrow), "widget Cursor has no style Arrow"},
      {"a reference to its own widget", wrap(path, laterReference), "which no widget written before it has"},
      {"another root", wrap(path, "<Styles Source=\"x\"/>"), "has no top-level StyleResources element"},
      {"no skin file", wrap(path, "<StyleResources/>"), "names no skin file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string problem = CheckToolkitStyle(path, c.bytes);
    if (std::string(c.finding).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.finding), std::string::npos) << problem;
    }
  }
  FileKind kind = FileKind::kSettings;
  EXPECT_TRUE(SelfCheck::KindOfPath(path, &kind));
  EXPECT_EQ(kind, FileKind::kToolkitStyle);
}

Tovi::Utility::AnimationClockTime gLogoNow = 0;
Tovi::Utility::AnimationClockTime LogoClock() {
  return gLogoNow;
}

// The logo screen's picture style, read from the data set's files by the
// toolkit as the logo form names it, draws the animation skin; the skin file
// registers the 15 frames' pictures and nothing else; played on a clock of
// the test's, the animation shows frame k from k frame times after its start
// and then keeps the last, fully faded-in frame.
TEST_F(SampleToolkitStyleTest, TheLogosPictureStylePlaysTheFramesInTurnAndHoldsTheLast) {
  ASSERT_NO_FATAL_FAILURE(WriteToolkitFiles());
  const Tovi::Utility::StyleResources& styles = Tovi::Utility::AcquireStyleResources(kLogoStyleName);
  const Tovi::Utility::SkinResources* skins = styles.GetSkins();
  ASSERT_NE(skins, nullptr);
  ASSERT_EQ(skins->GetImages().size(), static_cast<std::size_t>(kLogoFrameCount));
  for (std::int32_t n = 0; n < kLogoFrameCount; ++n) {
    std::string image = skins->GetImages()[static_cast<std::size_t>(n)];
    std::replace(image.begin(), image.end(), '\\', '/');
    EXPECT_EQ(image, "/" + LogoFramePath(n)) << "the frame's skin asks for another texture";
  }
  const Tovi::Utility::WidgetStyleTable* table = styles.FindWidget(kLogoWidget);
  ASSERT_NE(table, nullptr);
  const Tovi::Utility::WidgetStyle* style = table->FindStyle(kLogoSkin);
  ASSERT_NE(style, nullptr);
  ASSERT_NE(style->FindParts("Frame"), nullptr);
  const Tovi::Utility::Skin* animation = style->FindParts("Frame")->FindProperty("SkinNormal").skin;
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->GetKind(), Tovi::Utility::SkinKind::kAnimation);

  constexpr Tovi::Utility::AnimationClockTime kStart = 5000;
  gLogoNow = kStart;
  Tovi::Utility::AnimationSkinStates states(&LogoClock);
  float offset[2] = {0.0f, 0.0f};
  for (std::int32_t k = 0; k < kLogoFrameCount; ++k) {
    // Each update a millisecond into frame k's time: one show hands over
    // per update.
    gLogoNow =
        kStart + static_cast<Tovi::Utility::AnimationClockTime>(k) * kLogoFrameTimeMs + (k > 0 ? 1 : 0);
    EXPECT_EQ(Tovi::Utility::UpdateAnimationSkin(states, *animation, offset),
              skins->FindSkin(LogoFrameSkinName(k)))
        << "at frame " << k;
  }
  gLogoNow = kStart + 60000;
  EXPECT_EQ(Tovi::Utility::UpdateAnimationSkin(states, *animation, offset),
            skins->FindSkin(LogoFrameSkinName(kLogoFrameCount - 1)));
  Tovi::FinalizeThreadRegistries();
}

// The rating screen's picture style, read from the data set's files by the
// toolkit as the rating form names it, draws the card's image skin, and the
// rating skin file registers the card's texture alone.
TEST_F(SampleToolkitStyleTest, TheRatingCardsStyleDrawsTheCardsTextureFromItsOwnSkinFile) {
  ASSERT_NO_FATAL_FAILURE(WriteToolkitFiles());
  const Tovi::Utility::StyleResources& styles = Tovi::Utility::AcquireStyleResources(kRatingStyleName);
  const Tovi::Utility::SkinResources* skins = styles.GetSkins();
  ASSERT_NE(skins, nullptr);
  ASSERT_EQ(skins->GetImages().size(), 1u);
  std::string image = skins->GetImages()[0];
  std::replace(image.begin(), image.end(), '\\', '/');
  EXPECT_EQ(image, kRatingCardTexture);
  const Tovi::Utility::WidgetStyleTable* table = styles.FindWidget(kRatingCardWidget);
  ASSERT_NE(table, nullptr);
  const Tovi::Utility::WidgetStyle* style = table->FindStyle(kRatingCardSkin);
  ASSERT_NE(style, nullptr);
  ASSERT_NE(style->FindParts("Frame"), nullptr);
  const Tovi::Utility::Skin* card = style->FindParts("Frame")->FindProperty("SkinNormal").skin;
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GetKind(), Tovi::Utility::SkinKind::kImage);
  EXPECT_EQ(card, skins->FindSkin(kRatingCardSkin));
  // The default style no longer has the card's widget: the card is drawn
  // from the rating screen's files only.
  EXPECT_EQ(Tovi::Utility::AcquireStyleResources(kToolkitStyleName).FindWidget(kRatingCardWidget), nullptr);
  Tovi::FinalizeThreadRegistries();
}

// The rating screen's and the logo's style and skin files as the self-check
// reads them, whole and damaged in the ways that would keep the picture off
// the screen.
TEST_F(SampleToolkitStyleTest, TheSelfCheckFindsAScreensStyleOrSkinItsPictureCouldNotShow) {
  const auto wrap = [](const std::string& path, const std::string& text) {
    const std::vector<char> bytes = ToviFile::Wrap(path, text);
    return Bytes(bytes.begin(), bytes.end());
  };
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string skin = MakeLogoSkinDocument();
  const std::string style = MakeLogoStyleDocument();
  const std::string lastShow = "SkinElement=\"YorbLogo_14\"";
  const std::string cardSkin = MakeRatingSkinDocument();
  const std::string cardStyle = MakeRatingStyleDocument();
  struct Case {
    const char* label;
    std::string path;
    Bytes bytes;
    const char* finding;  // empty: the check passes
  };
  const Case cases[] = {
      {"the skin as written", LogoSkinPath(), MakeLogoSkinFile(), ""},
      {"the style as written", LogoStylePath(), MakeLogoStyleFile(), ""},
      {"a frame's skin misnamed", LogoSkinPath(),
       wrap(LogoSkinPath(), replaced(skin, "Name=\"YorbLogo_3\"", "Name=\"YorbLogo_33\"")),
       "has no image skin YorbLogo_3"},
      {"another picture registered", LogoSkinPath(),
       wrap(LogoSkinPath(), replaced(skin, "YorbLogoPhaseHd_5.png", "shapes.png")), "YorbLogo_5 shows"},
      {"an extra picture registered", LogoSkinPath(),
       wrap(LogoSkinPath(),
            replaced(skin, "<ImageSkins>", "<ImageSkins><ImageSkin Name=\"Extra\" ImageSource=\"/x.png\"/>")),
       "registers 16 images"},
      {"the frames shown out of order", LogoSkinPath(),
       wrap(LogoSkinPath(), replaced(skin, "SkinElement=\"YorbLogo_2\"", "SkinElement=\"YorbLogo_1\"")),
       "does not show YorbLogo_2"},
      {"the last frame not held", LogoSkinPath(),
       wrap(LogoSkinPath(), replaced(skin, lastShow + " Time=\"0\"", lastShow + " Time=\"60\"")),
       "does not show YorbLogo_14 for good"},
      {"no animation", LogoSkinPath(),
       wrap(LogoSkinPath(), replaced(skin, "AnimationSkin Name=\"YorbLogo\"", "AnimationSkin Name=\"Logo\"")),
       "has no animation skin YorbLogo"},
      {"the style naming the default skin", LogoStylePath(),
       wrap(LogoStylePath(), replaced(style, kLogoSkinName, kToolkitSkinName)), "not system/common/yorblogo"},
      {"the picture's style misnamed", LogoStylePath(),
       wrap(LogoStylePath(), replaced(style, "Name=\"YorbLogo\"", "Name=\"Logo\"")),
       "widget Image has no style YorbLogo"},
      {"the rating skin as written", RatingSkinPath(), MakeRatingSkinFile(), ""},
      {"the rating style as written", RatingStylePath(), MakeRatingStyleFile(), ""},
      {"the card's skin naming the texture itself", RatingSkinPath(),
       wrap(RatingSkinPath(), replaced(cardSkin, "ESRB.png", "ESRB.win32.gtex")),
       "RatingCard shows /client/tovi/system/common/ESRB.win32.win32.gtex"},
      {"the card's skin misnamed", RatingSkinPath(),
       wrap(RatingSkinPath(), replaced(cardSkin, "Name=\"RatingCard\"", "Name=\"Card\"")),
       "has no image skin RatingCard"},
      {"another picture beside the card", RatingSkinPath(),
       wrap(RatingSkinPath(), replaced(cardSkin, "<ImageSkins>",
                                       "<ImageSkins><ImageSkin Name=\"Extra\" ImageSource=\"/x.png\"/>")),
       "registers 2 images"},
      {"the rating style naming the default skin", RatingStylePath(),
       wrap(RatingStylePath(), replaced(cardStyle, kRatingSkinName, kToolkitSkinName)),
       "not system/common/ESRB.skin"},
      {"the card's style misnamed", RatingStylePath(),
       wrap(RatingStylePath(), replaced(cardStyle, "Name=\"RatingCard\"", "Name=\"Card\"")),
       "widget Image has no style RatingCard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string problem = CheckToolkitStyle(c.path, c.bytes);
    if (std::string(c.finding).empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(c.finding), std::string::npos) << problem;
    }
    FileKind kind = FileKind::kSettings;
    EXPECT_TRUE(SelfCheck::KindOfPath(c.path, &kind));
    EXPECT_EQ(kind, FileKind::kToolkitStyle);
  }
}

// OpenSSL's Blowfish reads each 8-byte block as two big-endian words; the
// container's halves are little-endian words, so each 4-byte group is
// reversed before and after. `enc` keys with exactly 16 bytes (it pads a
// shorter -K with zeros, and Blowfish's key schedule tells the two apart),
// so the written document is enciphered under a 16-character name here; the
// sample file's own name keys the same code path (the read-back above).
constexpr char kSixteenCharacterName[] = "cursor_set.style";

void SwapHalves(std::string& bytes) {
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    std::swap(bytes[at], bytes[at + 3]);
    std::swap(bytes[at + 1], bytes[at + 2]);
  }
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// Runs `openssl enc -bf-ecb` on `in` into `out` with the key `name`; the
// exit status, -1 when no shell could be started.
int RunOpenSslBlowfish(const std::string& name, const std::filesystem::path& in,
                       const std::filesystem::path& out) {
  const std::string command = "openssl enc -e -bf-ecb -provider legacy -provider default -nopad -K " +
                              Hex(name) + " -in '" + in.string() + "' -out '" + out.string() +
                              "' 2>/dev/null";
  const int status = std::system(command.c_str());
  return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

TEST(SampleToolkitStyleContainerTest, WholeBlocksAreOpenSslsBlowfishOfTheDocument) {
  ASSERT_EQ(std::string(kSixteenCharacterName).size(), 16u);
  ASSERT_EQ(Tovi::Utility::ContainerKey(kSixteenCharacterName), kSixteenCharacterName);
  TestSupport::TempFolder folder("corvane_style_openssl_");
  ASSERT_FALSE(folder.Path().empty());
  // One block first: without the program or its legacy provider there is
  // nothing to compare with.
  const std::filesystem::path probe = folder.Path() / "probe";
  TestSupport::TempFolder::Write(probe, "01234567");
  if (RunOpenSslBlowfish(kSixteenCharacterName, probe, folder.Path() / "probe.out") != 0) {
    GTEST_SKIP() << "the openssl program or its legacy provider (Blowfish) is missing";
  }

  const std::string document = MakeToolkitStyleDocument();
  const std::size_t whole = document.size() / 8 * 8;
  ASSERT_GT(whole, 0u);
  std::string plain = document.substr(0, whole);
  SwapHalves(plain);
  TestSupport::TempFolder::Write(folder.Path() / "plain", plain);
  ASSERT_EQ(RunOpenSslBlowfish(kSixteenCharacterName, folder.Path() / "plain", folder.Path() / "ciphered"),
            0);
  std::string expected = TestSupport::TempFolder::Read(folder.Path() / "ciphered");
  ASSERT_EQ(expected.size(), whole);
  SwapHalves(expected);
  expected += document.substr(whole);  // the partial last block stays in the clear

  const std::vector<char> container = ToviFile::Wrap(kSixteenCharacterName, document);
  ASSERT_EQ(container.size(), Tovi::Utility::kContainerHeaderSize + document.size());
  EXPECT_EQ(std::string(container.begin() + Tovi::Utility::kContainerHeaderSize, container.end()), expected);
}

// OpenSSL's Blowfish in a library context of its own with the legacy
// provider, keyed with any number of bytes; nullopt when the provider or the
// cipher is missing.
std::optional<std::string> OpenSslBlowfish(const std::string& key, const std::string& plain) {
  struct Context {
    OSSL_LIB_CTX* library = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = nullptr;
    EVP_CIPHER* cipher = nullptr;
    EVP_CIPHER_CTX* state = EVP_CIPHER_CTX_new();
    ~Context() {
      EVP_CIPHER_CTX_free(state);
      EVP_CIPHER_free(cipher);
      if (legacy != nullptr) OSSL_PROVIDER_unload(legacy);
      OSSL_LIB_CTX_free(library);
    }
  } context;
  if (context.library == nullptr || context.state == nullptr) return std::nullopt;
  context.legacy = OSSL_PROVIDER_load(context.library, "legacy");
  if (context.legacy == nullptr) return std::nullopt;
  context.cipher = EVP_CIPHER_fetch(context.library, "BF-ECB", nullptr);
  if (context.cipher == nullptr) return std::nullopt;
  std::size_t keyLength = key.size();
  const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keyLength),
                                   OSSL_PARAM_construct_end()};
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_EncryptInit_ex2(context.state, context.cipher, nullptr, nullptr, parameters) != 1 ||
      EVP_EncryptInit_ex2(context.state, nullptr, keyBytes, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.state, 0) != 1) {
    return std::nullopt;
  }
  std::string out(plain.size(), '\0');
  int written = 0;
  if (EVP_EncryptUpdate(context.state, reinterpret_cast<unsigned char*>(out.data()), &written,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      static_cast<std::size_t>(written) != plain.size()) {
    return std::nullopt;
  }
  return out;
}

// The sample file's own name keys with 13 bytes, which `enc` cannot: the
// library itself is asked, with the key length set.
TEST(SampleToolkitStyleContainerTest, TheSampleFileIsBlowfishKeyedByItsOwnNamesBytes) {
  const std::string key(Tovi::Utility::ContainerKey(ToolkitStylePath()));
  ASSERT_EQ(key, "default.style");
  const std::string document = MakeToolkitStyleDocument();
  const std::size_t whole = document.size() / 8 * 8;
  std::string plain = document.substr(0, whole);
  SwapHalves(plain);
  const std::optional<std::string> ciphered = OpenSslBlowfish(key, plain);
  if (!ciphered) GTEST_SKIP() << "OpenSSL's legacy provider (Blowfish) is missing";
  // Keyed as `enc` would pad the name the bytes differ: the key's length
  // counts.
  const std::optional<std::string> padded = OpenSslBlowfish(key + std::string(3, '\0'), plain);
  ASSERT_TRUE(padded.has_value());
  EXPECT_NE(*padded, *ciphered);

  std::string expected = *ciphered;
  SwapHalves(expected);
  expected += document.substr(whole);
  const std::string container = Text(MakeToolkitStyleFile());
  ASSERT_EQ(container.size(), Tovi::Utility::kContainerHeaderSize + document.size());
  EXPECT_EQ(container.substr(Tovi::Utility::kContainerHeaderSize), expected);
}

}  // namespace
}  // namespace SampleData
