// Every label the debug menus show in Japanese has a glyph in IPA Gothic
// (fonts-ipafont-gothic, the font the program's text falls back to here):
// each character of each label is drawn through FreeType and leaves ink.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/Browse/BrowseMenus.h"
#include "Application/Main/Element/Window/Debug/Browse/PositionMarkerMenus.h"
#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/LoadCutMenu.h"
#include "Application/Main/Element/Window/Debug/Load/LoadMenus.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::Start::japanese_labels_test {
namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int kPixels = 24;

// Code points of a UTF-8 text.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}

// Every label and caption of a menu's items: binder labels and shown texts.
void CollectLabels(const DebugMenu& menu, std::set<std::string>& labels) {
  for (std::int32_t i = 0; i < menu.GetControlCount(); ++i) {
    const DebugControl* control = menu.GetControlAt(i);
    labels.insert(control->GetItemName().GetBuffer());
    if (control->GetBinder() != nullptr) {
      labels.insert(control->GetBinder()->GetLabel().GetBuffer());
      if (const auto* spin = dynamic_cast<const DebugLabelSpinBinder*>(control->GetBinder())) {
        for (const Utf8String& label : spin->GetLabels()) labels.insert(label.GetBuffer());
      }
    }
  }
}

TEST(JapaneseLabelsTest, EveryCharacterHasAGlyphInIpaGothic) {
  ASSERT_TRUE(std::filesystem::exists(kIpaGothic)) << "install fonts-ipafont-gothic";
  support::DebugDesk desk;
  support::RecordingTargets targets;
  targets.hasCamera = true;
  support::TemporaryRoot root("japanese_labels");
  DebugWindow window(targets, DebugFolders{Utf8String(root.String()), {}}, nullptr);
  std::set<std::string> labels;
  std::vector<DebugMenu*> menus{
      new Load::LoadMapMenu(window, Utf8String("MapMenu")),
      new Load::LoadCutMenu(window, Utf8String("CutMenu")),
      new Browse::BrowseCamMenu(window, Utf8String("CamBrowseMenu")),
      new Browse::BrowsePositionMarkerMenu(window, Utf8String("PositionMarkerBrowseMenu"),
                                           Utf8String(root.String()))};
  window.Tick();
  for (const DebugMenu* menu : menus) CollectLabels(*menu, labels);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, kIpaGothic, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, kPixels);
  std::size_t drawn = 0;
  for (const std::string& label : labels) {
    for (const char32_t point : CodePoints(label)) {
      if (point < 0x80 || point == 0x3000) continue;
      const FT_UInt glyph = FT_Get_Char_Index(face, point);
      EXPECT_NE(glyph, 0U) << "no glyph for U+" << std::hex << static_cast<std::uint32_t>(point) << " in "
                           << label;
      if (glyph == 0) continue;
      ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_RENDER), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      int ink = 0;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          ink += bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column] > 0 ? 1 : 0;
        }
      }
      EXPECT_GT(ink, 0) << "U+" << std::hex << static_cast<std::uint32_t>(point) << " draws nothing";
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 100U) << "the menus hold Japanese labels";
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Start::japanese_labels_test
