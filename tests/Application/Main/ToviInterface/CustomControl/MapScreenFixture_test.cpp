// A form with a map screen and a data-sheet reader over sheets written with
// the sheet tools and read by the data-sheet module: the map loads with its
// pieces and tiles, and the map's marker group selects the reader's rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Main/ToviInterface/CustomControl/CustomControlExtension.h"
#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"
#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "tools/Sheet/MapSheets.h"

namespace Application::Main::ToviInterface::CustomControl::map_screen_fixture_test {

using Yorb::Misc::Utf8String;

class MapScreenFixtureTest : public ::testing::Test, protected Component::Excel::ExcelTest::SheetFixture {
 protected:
  void SetUp() override {
    ::Tovi::InstallThreadContext();
    registration_ = Tovi::Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }
  void TearDown() override {
    ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    registration_.reset();
  }

  void Write(const Tools::Sheet::MapSheetFiles& files, const std::string& base) {
    WriteName("/" + base + ".dat", files.block.data);
    WriteName("/" + base + ".off", files.block.offsets);
    WriteName("/" + base + ".enable", files.enable);
  }

  void WriteSheets() {
    Tools::Sheet::MapDataRow map;
    map.region = 5;
    map.layout = 2;
    map.floor = 1;
    map.pixelsPerUnit = 2;
    map.firstPieceRow = 10;
    map.markerGroup = 3;
    map.rect[2] = 2048;
    map.rect[3] = 1024;
    Tools::Sheet::MapPieceRow left;
    left.imageGroup = 3;
    left.rect[2] = left.rect[3] = 1024;
    Tools::Sheet::MapPieceRow right = left;
    right.imageGroup = 4;
    right.rect[0] = 1024;
    Tools::Sheet::MapMarkerRow marker;
    marker.region = 5;
    marker.layout = 2;
    marker.floor = 1;
    marker.x = 500.0F;
    marker.z = 250.0F;
    marker.name = "gate";
    Tools::Sheet::MapMarkerRow other = marker;
    other.name = "well";
    const auto data = Tools::Sheet::BuildMapDataSheet({map}, 1, "mapdata");
    const auto pieces = Tools::Sheet::BuildMapPieceSheet({left, right}, 10, "mappiece");
    const auto layouts = Tools::Sheet::BuildLayoutScaleSheet({{2, 4}}, 1, "layout");
    // Ids 1 and 2 are group 1's; the map's group 3 starts at 3.
    const auto markers = Tools::Sheet::BuildMapMarkerSheet({marker, marker, marker, other}, 1, "markers");
    Write(data, "mapdata");
    Write(pieces, "mappiece");
    Write(layouts, "layout");
    Write(markers, "markers");
    WriteName("/list.xml", Tools::Sheet::BuildSheetList(
                               {data.definition, pieces.definition, layouts.definition, markers.definition}));
    ASSERT_TRUE(excel_.AddSheetListByPath(Utf8String("/list.xml")));
    Pump();
    Pump();
  }

  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
  Tovi::StartupList events_;
  Component::Excel::ExcelModule excel_{&resources_, &Component::Excel::ExcelTest::TestClock};
  ExcelSheetSource sheets_{&excel_};
};

TEST_F(MapScreenFixtureTest, TheFormsMapLoadsFromWrittenSheetsAndSelectsItsMarkerRows) {
  WriteSheets();
  CustomControlContext context;
  context.sheets = &sheets_;
  CustomControlExtension extension(context);
  const std::string markup =
      "<Window Name=\"Root\"><Window.Resources>"
      "<TalmereSsdDataReader x:Key=\"map_marker_data\" XPath=\"/Markers/Marker\" "
      "SheetName=\"map_marker_data\" "
      "XmlFormat=\"Region,Layout,Floor,X,Y,Z,Name\"/>"
      "</Window.Resources><Canvas>"
      "<CustomControl Name=\"Map\" Type=\"MapScreenControl\" Region=\"5\" Layout=\"2\" Rect=\"1\" "
      "IsDisplayGrid=\"False\" Ready=\"True\"/>"
      "</Canvas></Window>";
  std::unique_ptr<Tovi::Markup::XamlControlContainer> form =
      Tovi::Markup::XamlReader::LoadFromMemory(markup.data(), static_cast<std::uint32_t>(markup.size()));
  ASSERT_NE(form, nullptr);
  MapScreenControl* map = nullptr;
  form->FindName(Utf8String("Map"), map);
  ASSERT_NE(map, nullptr);
  for (int tick = 0; tick < 20 && !map->IsLoaded(); ++tick) {
    map->OnTick(0);
    map->StepLoader();
    Pump();
  }
  ASSERT_TRUE(map->IsLoaded());
  EXPECT_EQ(map->GetPixelsPerUnit(), 2.0F);
  ASSERT_EQ(map->GetPieces().size(), 2U);
  map->RecordDrawing(Tovi::Size{640.0F, 480.0F});
  std::size_t tiles = 0;
  for (const auto& piece : map->GetPieces()) tiles += piece->GetTiles().size();
  EXPECT_EQ(tiles, 8U);

  Tovi::FrameworkElement* root = nullptr;
  form->FindName(Utf8String("Root"), root);
  ASSERT_NE(root, nullptr);
  auto* reader = dynamic_cast<TalmereSsdDataReader*>(Tovi::XmlData::GetResourceDictionary(*root, 0));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(std::string(reader->GetRow().GetBuffer()), "3-");
  for (int tick = 0; tick < 10 && reader->IsReading(); ++tick) {
    reader->ReadStep();
    Pump();
  }
  const Component::Xml::DOM_Node* list = reader->GetOwnDocument().GetFirstChild();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetChildCount(), 2U);
  EXPECT_EQ(std::string(list->GetChildAt(1)->GetAttribute(Utf8String("Name")).GetBuffer()), "well");
  EXPECT_EQ(std::string(list->GetChildAt(0)->GetAttribute(Utf8String("X")).GetBuffer()), "500.000000");
}

}  // namespace Application::Main::ToviInterface::CustomControl::map_screen_fixture_test
