// The character-creation tables, the packed appearance words, the parts
// cells, the registration record and the typed command payloads.

#include "Application/Main/Bootup/BootupTables.h"

#include <gtest/gtest.h>

#include "Application/Main/Bootup/AppearanceBlock.h"
#include "Application/Main/Bootup/BootupCommand.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/RegisterData.h"
#include "BootupTestSupport.h"

namespace Application::Main::Bootup::bootup_tables_test {
namespace {

TEST(BootupTables, LookupsAnswerTheirRows) {
  struct Case {
    const char* name;
    std::int32_t got;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"key 17 twice: the first wins", Tables::FindKeyText(17)->text, 100308},
      {"key 16", Tables::FindKeyText(16)->text, 100302},
      {"tribe 12 female", Tables::FindTribeById(12)->sex, 1},
      {"tribe 13 female", Tables::FindTribeById(13)->sex, 1},
      {"race 2 second tribe row", Tables::FindTribe(2, 1)->row, 8},
      {"race 4 first tribe", Tables::FindRace(4)->firstTribeRow, 13},
      {"class 41 row", Tables::FindClassById(41)->row, 7},
      {"group 3 index 7", Tables::FindClassByGroup(3, 7)->classId, 36},
      {"group 3 size", Tables::CountClassesInGroup(3), 8},
      {"group 1 size", Tables::CountClassesInGroup(1), 2},
      {"female key", Tables::EquipmentKey(*Tables::FindClassByRow(5), true), 2001001},
      {"tribe 7 action 7", Tables::TribeAction(7, 7), 6},
      {"tribe 1 action 0", Tables::TribeAction(1, 0), 5},
      {"unknown tribe action", Tables::TribeAction(16, 0), -1},
      {"action out of range", Tables::TribeAction(1, 8), -1},
      {"city 3 value", Tables::FindStartCityById(3)->value, 54},
      {"guardian 11", Tables::GuardianText(11), 100635},
      {"guardian 12", Tables::GuardianText(12), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  MonthTexts month;
  ASSERT_TRUE(Tables::GetMonthTexts(12, month));
  EXPECT_EQ(month.nameText, 100849);
  EXPECT_EQ(month.descriptionText, 101412);
  EXPECT_FALSE(Tables::GetMonthTexts(0, month));
  EXPECT_EQ(Tables::FindClassById(99), nullptr);
}

TEST(BootupTables, AClassMissShowsTheTableErrorAndAnswersTheFirstRow) {
  TestSupport::BootFixture f;
  BootupManager& m = f.Make(0);
  EXPECT_EQ(m.FindClassById(99).row, 0);
  EXPECT_EQ(m.FindClassByGroup(1, 5).row, 0);
  EXPECT_EQ(m.GetEquipmentKey(40, false), 1000201);
  EXPECT_EQ(f.errors.Codes(), (std::vector<std::uint32_t>(3, BootupManager::kTableMiss)));
  EXPECT_FALSE(m.HasClass(1, 2));
  EXPECT_EQ(m.FindKeyText(17).text, 100308);
}

TEST(BootupTables, PartsCellsReadSlashItemsAsTheirLastSegmentPlusOne) {
  struct Case {
    const char* cell;
    std::vector<std::int32_t> values;
  };
  const Case cases[] = {
      {"1/2", {3}}, {"7", {7}}, {" 4 ,\t1/2/9 ,\r\n", {4, 10}}, {"", {}}, {"x", {0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BootupManager::ParsePartsCell(Yorb::Misc::Utf8String(c.cell)), c.values) << c.cell;
}

TEST(AppearanceWords, EachKindRebuildsItsFieldOnly) {
  struct Case {
    AppearanceKind kind;
    std::size_t word;
    PackedField field;
  };
  const Case cases[] = {
      {AppearanceKind::kHair, AppearanceBlock::kHairWord, Packing::kHair},
      {AppearanceKind::kHairOption1, AppearanceBlock::kHairWord, Packing::kHairOption1},
      {AppearanceKind::kHairOption2, AppearanceBlock::kHairWord, Packing::kHairOption2},
      {AppearanceKind::kFace, AppearanceBlock::kFaceWord, Packing::kFace},
      {AppearanceKind::kFaceJaw, AppearanceBlock::kFaceWord, Packing::kFaceJaw},
      {AppearanceKind::kFaceMouth, AppearanceBlock::kFaceWord, Packing::kFaceMouth},
      {AppearanceKind::kFaceCheek, AppearanceBlock::kFaceWord, Packing::kFaceCheek},
      {AppearanceKind::kFaceNose, AppearanceBlock::kFaceWord, Packing::kFaceNose},
      {AppearanceKind::kFaceEye, AppearanceBlock::kFaceWord, Packing::kFaceEye},
      {AppearanceKind::kFaceIris, AppearanceBlock::kFaceWord, Packing::kFaceIris},
      {AppearanceKind::kFaceBrow, AppearanceBlock::kFaceWord, Packing::kFaceBrow},
      {AppearanceKind::kFaceOption1, AppearanceBlock::kFaceWord, Packing::kFaceOption1},
      {AppearanceKind::kFaceOption2, AppearanceBlock::kFaceWord, Packing::kFaceOption2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    AppearanceBlock block;
    block.words[c.word] = 0xFFFFFFFFu;
    ASSERT_TRUE(block.Set(c.kind, 0));
    EXPECT_EQ(block.words[c.word], ~c.field.Mask());
    ASSERT_TRUE(block.Set(c.kind, 0xFFFFFFFFu));  // cut to its field
    EXPECT_EQ(block.words[c.word], 0xFFFFFFFFu);
  }
  // The fields of one word cover distinct bits: face 0-29, hair all 32.
  std::uint32_t face = 0;
  for (const PackedField f :
       {Packing::kFaceOption1, Packing::kFaceOption2, Packing::kFace, Packing::kFaceJaw, Packing::kFaceMouth,
        Packing::kFaceCheek, Packing::kFaceNose, Packing::kFaceEye, Packing::kFaceIris, Packing::kFaceBrow}) {
    EXPECT_EQ(face & f.Mask(), 0u);
    face |= f.Mask();
  }
  EXPECT_EQ(face, 0x3FFFFFFFu);
  AppearanceBlock colour;
  colour.Set(AppearanceKind::kSkintone, 1);
  colour.Set(AppearanceKind::kHaircolor, 2);
  colour.Set(AppearanceKind::kEyes, 3);
  EXPECT_EQ(colour.ColourWord(), 1u | (2u << 10) | (3u << 20));
  const AppearanceBlock defaults = AppearanceBlock::Default();
  EXPECT_EQ(defaults.words[9], 76u);
  EXPECT_EQ(defaults.words[35], 2u);
  EXPECT_EQ(AppearanceBlock::EquipmentWord(6), 22u);
  EXPECT_EQ(AppearanceBlock::EquipmentWord(7), 30u);
  EXPECT_EQ(AppearanceBlock::EquipmentWord(21), 56u);
}

TEST(RegisterDataRecord, NamesAreBoundedAndAttributesFollowTheValues) {
  RegisterData data;
  data.SetFirstName("Abcdefghijklmnopqrstu");
  EXPECT_STREQ(data.GetFirstName(), "Abcdefghijklmno");
  data.tribe = 5;
  data.SetAppearance(AppearanceKind::kHair, 1234);
  data.startCity = 3;
  data.WriteAttributes();
  EXPECT_EQ(*data.attributes.GetParamTribe(), 5);
  EXPECT_EQ(*data.attributes.GetParamHair(), 1234);
  EXPECT_EQ(*data.attributes.GetParamStartCity(), 3);
  EXPECT_FALSE(data.attributeText.IsEmpty());
  RegisterData copy(data);
  copy.SetAppearance(AppearanceKind::kHair, 1);
  copy.WriteAttributes();
  EXPECT_EQ(*data.attributes.GetParamHair(), 1234);
}

TEST(BootupCommands, PayloadsAreTypedAndCopiedWhole) {
  int marker = 0;
  BootDialogRequest request(nullptr, &marker, 1, 100, 2, 3, 1, 3);
  EXPECT_TRUE(request.AddText("a text longer than ever needed"));
  BootupCommand command{Command::kDialog, Boxed(request)};
  BootupCommand copy = command;
  ASSERT_NE(copy.Get<BootDialogRequest>(), nullptr);
  EXPECT_NE(copy.Get<BootDialogRequest>(), command.Get<BootDialogRequest>());
  EXPECT_EQ(copy.Get<BootDialogRequest>()->result.argument, &marker);
  EXPECT_EQ(copy.Get<BootDialogRequest>()->count, 1u);
  EXPECT_EQ(copy.Get<ScreenRequest>(), nullptr);
  EXPECT_EQ(copy.Size(), sizeof(BootDialogRequest));
  EXPECT_EQ((BootupCommand{Command::kTitle, {}}).Size(), 0u);
  EXPECT_EQ((BootupCommand{Command::kCut, CutData{{1, 2, 3}}}).Size(), 3u);
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(request.AddNumber(i));
  EXPECT_FALSE(request.AddNumber(11));
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_tables_test
