// An "actorclass_graphic" sheet written with the sheet tools and read
// through the data-sheet module dresses a cut actor: the request waits until
// its row has been read.

#include <gtest/gtest.h>

#include <cstring>

#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"
#include "tools/Sheet/ActorClassGraphic.h"

namespace Application::Main::Element::actor_class_sheet_test {
namespace {

constexpr std::uint32_t kSheetList = 0x01030000;
constexpr std::uint16_t kAppearancePacket = TalmereElement::kPacketFirstEvent + 8;

using TestSupport::RoutedEventsInstalled;

class ActorClassSheetTest : public ::testing::Test, protected Component::Excel::ExcelTest::SheetFixture {
 protected:
  RoutedEventsInstalled events_;
  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  Component::Excel::ExcelModule excel_{&resources_, &Component::Excel::ExcelTest::TestClock};
};

TEST_F(ActorClassSheetTest, AQueuedRequestIsDressedFromItsRowOnceTheRowHasBeenRead) {
  Tools::Sheet::ActorClassGraphicRow row{};
  row[6] = 0x600D;
  row[14] = 3;
  row[15] = 1;
  row[12] = 0xFF;  // wider than its five bits
  row[46] = 46;
  WriteName("/sheets/actorclass_graphic.dat",
            Tools::Sheet::BuildBlock({Tools::Sheet::EncodeActorClassGraphicRow(row)}).data);
  WriteName("/sheets/actorclass_graphic.enable", Tools::Sheet::BuildEnable({{6500020, 1}}));
  WriteId(kSheetList,
          Tools::Sheet::BuildSheetList({Tools::Sheet::ActorClassGraphicSheet(
              "/sheets/actorclass_graphic.dat", 6500020, 1, "", "/sheets/actorclass_graphic.enable")}));
  const std::int32_t english = Component::Excel::ExcelModule::kEnglish;
  ASSERT_TRUE(excel_.LoadById(kSheetList, Component::Excel::ExcelModule::kClientMode, &english));
  Pump();
  container_.SetExcelModule(&excel_);
  auto* cut = dynamic_cast<CutManagerElement*>(
      container_.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
  ASSERT_NE(nullptr, cut);
  sender_.packets.clear();

  const CutActorRequest request{10003, 0xC2000050, 0};
  container_.OnMainPacket(CutManagerElement::kActorRequest + TalmereElementContainer::kFirstEventType,
                          kCutManagerId, &request, sizeof request);
  cut->Update();  // asks for the row
  EXPECT_EQ(1u, cut->GetPendingAppearanceCount());
  EXPECT_TRUE(sender_.TargetsOf(kAppearancePacket).empty());
  Pump();
  cut->Update();
  EXPECT_EQ(0u, cut->GetPendingAppearanceCount());
  ASSERT_EQ(1u, sender_.packets.size());
  const TestSupport::SentPacket& sent = sender_.packets[0];
  EXPECT_EQ(0xC2000050u, sent.id);
  EXPECT_EQ(kAppearancePacket, sent.type);
  EXPECT_EQ(0x600Du, sent.Word(0));
  EXPECT_EQ(0x1C00001Fu, sent.Word(3 * 4));
  EXPECT_EQ(46u, sent.Word(27 * 4));
}

}  // namespace
}  // namespace Application::Main::Element::actor_class_sheet_test
