// Character creation on written forms with the capturing lobby: the whole
// walk from race to decision by toolkit focus and click events and
// storyboard completion, with the record and the make request compared with
// ones built by hand; the back chain; the name cleaning; the pallets' one
// at a time rule; the appearance changes kept for the preview; the class
// counts; the birthday and sex lines of the summary.

#include <gtest/gtest.h>

#include "Application/Main/Bootup/AppearancePhase.h"
#include "Application/Main/Bootup/AppearanceWindows.h"
#include "Application/Main/Bootup/BirthdayPhase.h"
#include "Application/Main/Bootup/ChoicePhases.h"
#include "Application/Main/Bootup/LocationDecisionPhases.h"
#include "Application/Main/Bootup/NamePhase.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "CreationTestSupport.h"

namespace Application::Main::Bootup::character_creation_test {
namespace {

using TestSupport::CreationFixture;
using TestSupport::Raise;
using Tovi::RoutedEventId;
namespace C = Command;
using B = BootupManager;
using Yorb::Misc::Utf8String;

template <class T>
T* Current(CreationFixture& f, std::int32_t kind) {
  EXPECT_EQ(f.manager->GetCurrentScreen(), kind);
  auto* screen = dynamic_cast<T*>(f.manager->GetScreen(kind));
  if (screen != nullptr && f.watched.insert(screen).second) f.storyboards.WatchMenu(*screen);
  return screen;
}

Tovi::Controls::Button* Button(Element::Window::XamlMenuBase& menu, const std::string& name) {
  Tovi::Controls::Button* button = nullptr;
  if (menu.GetForm() != nullptr) menu.GetForm()->FindName(Utf8String(name.c_str()), button);
  return button;
}

void ClickBig(PhaseBase& screen, int n) {
  Raise(Button(screen, "Button_MenuBig_" + std::to_string(n)), RoutedEventId::GotFocus);
  Raise(Button(screen, "Button_MenuBig_" + std::to_string(n)), RoutedEventId::Click);
}
void ClickSmall(PhaseBase& screen, int n) {
  Raise(Button(screen, "Button_MenuSmall_" + std::to_string(n)), RoutedEventId::Click);
}

std::string LabelText(StatusLoader& status, const char* name) {
  Tovi::Controls::Label* label = nullptr;
  if (status.GetForm() != nullptr) status.GetForm()->FindName(Utf8String(name), label);
  return TestSupport::ScreensFixture::Text(label);
}

// ---- The walk

TEST(CreationWalk, RaceToDecisionByFocusClickAndStoryboards) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* race = f.Enter<RacePhase>(B::kRace);
  ASSERT_NE(race, nullptr);
  ClickBig(*race, 2);  // Thessa: four tribes
  EXPECT_EQ(f.storyboards.Count("Button_MenuBig_2:MenuClose_Slow"), 1);
  f.Finish();

  auto* tribe = Current<TribePhase>(f, B::kTribe);
  ASSERT_NE(tribe, nullptr);
  EXPECT_EQ(m.GetChosenRace(), 1);
  EXPECT_EQ(tribe->GetBigButtonCount(), 4);
  ClickBig(*tribe, 2);
  EXPECT_EQ(m.GetRegisterData().tribe, 5);
  f.Finish();

  auto* templates = Current<TemplatePhase>(f, B::kTemplate);
  ASSERT_NE(templates, nullptr);
  ClickBig(*templates, 1);
  // The sheet's look rows hold t + c in cell c for template t of the tribe.
  const std::int32_t t = m.GetTemplateOrder(m.GetChosenTribeRow(), 0);
  EXPECT_EQ(m.GetRegisterData().GetAppearance(AppearanceKind::kSize), t + 1);
  EXPECT_EQ(m.GetRegisterData().GetAppearance(AppearanceKind::kVoice), t + 18);
  f.Finish();

  auto* appearance = Current<AppearancePhase>(f, B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  ClickSmall(*appearance, 1);  // confirm
  f.Finish();

  auto* type = Current<ClassTypePhase>(f, B::kClassType);
  ASSERT_NE(type, nullptr);
  ClickBig(*type, 4);
  f.Finish();
  auto* classes = Current<ClassIdPhase>(f, B::kClassId);
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(classes->GetBigButtonCount(), 8);
  ClickBig(*classes, 3);
  EXPECT_EQ(m.GetRegisterData().mainSkill, 31);
  f.Finish();

  auto* birthday = Current<BirthdayPhase>(f, B::kBirthday);
  ASSERT_NE(birthday, nullptr);
  const auto pick = [&](int big, int button) {
    ClickBig(*birthday, big);
    Pallet* pallet = birthday->GetPallet(big - 1);
    f.FramesUntil([&] { return pallet->IsLoaded(); }, 200);
    Raise(Button(*pallet, "Button_" + std::to_string(button)), RoutedEventId::Click);
  };
  pick(1, 7);
  pick(2, 3);
  EXPECT_EQ(m.GetRegisterData().birthMonth, 7);
  EXPECT_EQ(m.GetRegisterData().guardian, 7);
  EXPECT_EQ(m.GetRegisterData().birthDay, 3);
  ClickSmall(*birthday, 1);
  f.Finish();

  auto* name = Current<NamePhase>(f, B::kName);
  ASSERT_NE(name, nullptr);
  name->GetBox(0)->SetText(Utf8String("mcDONALD"));
  name->GetBox(1)->SetText(Utf8String("smith9"));
  EXPECT_STREQ(name->GetBox(0)->GetText().GetBuffer(), "Mcdonald");
  ClickSmall(*name, 1);
  f.Settle(5);
  EXPECT_EQ(f.capture.reservedName, "Mcdonald Smith");
  ASSERT_NE(f.capture.last, nullptr);
  f.capture.last->onReserveCharacterName({TestSupport::Character(777, 0, "")});
  f.Settle();
  f.Finish();

  auto* location = Current<LocationPhase>(f, B::kLocation);
  ASSERT_NE(location, nullptr);
  Raise(Button(*location, "Button_MenuBig_2"), RoutedEventId::GotFocus);
  Raise(Button(*location, "Button_MenuBig_2"), RoutedEventId::MouseMove);
  EXPECT_EQ(f.storyboards.Count("Label_BgOmbrelle:BG_FadeIn"), 1);
  EXPECT_EQ(m.GetDescriptionLoader()->GetCity(), 1);
  Raise(Button(*location, "Button_MenuBig_2"), RoutedEventId::Click);
  EXPECT_EQ(f.storyboards.Count("Label_BgOmbrelle:BG_FadeOut_Decision"), 1);
  EXPECT_EQ(f.music.back(), 0x07FE0046u);
  f.Finish();

  auto* decision = Current<DecisionPhase>(f, B::kDecision);
  ASSERT_NE(decision, nullptr);
  StatusLoader& status = *m.GetStatusLoader();
  f.FramesUntil([&] { return status.IsLoaded(); }, 200);
  decision->FillSummary();
  EXPECT_EQ(LabelText(status, "Label_FirstName"), "Mcdonald");
  EXPECT_EQ(LabelText(status, "Label_Birthday"), "7/3");
  EXPECT_EQ(LabelText(status, "Label_Sex"), "@100242");  // tribe 5 is female
  EXPECT_EQ(LabelText(status, "Label_Location"), "@100622");
  ClickSmall(*decision, 1);  // the confirm control decides
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kMakeCharacter, C::kShowLoading, C::kGameLogin}));
  EXPECT_EQ(m.GetRegisterData().registered, 1);
  f.Settle(5);

  // The make request against a record built by hand, field by field in the
  // lobby's order.
  Network::GameAttributeManager::Data::Player expected;
  expected.SetParamTribe(5)
      .SetParamSize(static_cast<std::int8_t>(t + 1))
      .SetParamHair(static_cast<std::int16_t>(t + 2))
      .SetParamHairOption1(static_cast<std::int8_t>(t + 3))
      .SetParamHairOption2(static_cast<std::int8_t>(t + 4))
      .SetParamFaceOption1(static_cast<std::int8_t>(t + 6))
      .SetParamFaceOption2(static_cast<std::int8_t>(t + 7))
      .SetParamFaceBrow(static_cast<std::int8_t>(t + 8))
      .SetParamFaceIris(static_cast<std::int8_t>(t + 9))
      .SetParamFaceEye(static_cast<std::int8_t>(t + 10))
      .SetParamFaceNose(static_cast<std::int8_t>(t + 11))
      .SetParamFaceCheek(static_cast<std::int8_t>(t + 12))
      .SetParamFaceMouth(static_cast<std::int8_t>(t + 13))
      .SetParamFaceJaw(static_cast<std::int8_t>(t + 14))
      .SetParamHaircolor(static_cast<std::int16_t>(t + 15))
      .SetParamSkintone(static_cast<std::int16_t>(t + 16))
      .SetParamEyes(static_cast<std::int16_t>(t + 17))
      .SetParamVoice(static_cast<std::int8_t>(t + 18))
      .SetParamMainSkill(31)
      .SetParamEquipSet(0)
      .SetParamGuardian(7)
      .SetParamBirthMonth(7)
      .SetParamBirthDay(3)
      .SetParamStartCity(2)
      .SetParamFace(static_cast<std::int8_t>(t + 5));
  EXPECT_EQ(f.capture.madeAttributes, expected.ToBase64String().GetBuffer());
  EXPECT_EQ(f.capture.madeNameResult, 777u);
  const RegisterData& record = m.GetRegisterData();
  EXPECT_STREQ(record.GetFirstName(), "Mcdonald");
  EXPECT_STREQ(record.GetLastName(), "Smith");
  EXPECT_EQ(record.startCity, 2);
  EXPECT_EQ(record.nameResult, 777u);
  f.capture.last->onMakeCharacter({});
  f.Settle(5);
  EXPECT_EQ(f.capture.requests.back(), "game login 0 777");
}

// ---- Back and next

TEST(CreationChain, BackAndNextScreens) {
  struct Case {
    const char* name;
    std::int32_t screen;
    std::int32_t back;
    std::int32_t next;
  };
  const Case cases[] = {{"race", B::kRace, B::kCharacters, B::kTribe},
                        {"tribe", B::kTribe, B::kRace, B::kTemplate},
                        {"template back skips the tribe", B::kTemplate, B::kRace, B::kAppearance},
                        {"appearance", B::kAppearance, B::kTemplate, B::kClassType},
                        {"class type", B::kClassType, B::kAppearance, B::kClassId},
                        {"class", B::kClassId, B::kClassType, B::kBirthday},
                        {"birthday", B::kBirthday, B::kClassId, B::kName},
                        {"name", B::kName, B::kBirthday, B::kLocation},
                        {"location", B::kLocation, B::kName, B::kDecision},
                        {"decision is its own next", B::kDecision, B::kLocation, B::kDecision}};
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = MakeBootScreen(c.screen, m);
    auto* phase = dynamic_cast<CharacterCreationBasePhase*>(screen.get());
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->GetBackScreen(), c.back);
    EXPECT_EQ(phase->GetNextScreen(), c.next);
    m.ClearCommands();
    phase->OnCompletion(CharacterCreationBasePhase::kSmallClosed);
    phase->OnCompletion(CharacterCreationBasePhase::kFinished);
    phase->OnCompletion("BootupMenu.Other");
    ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kSetScreen, C::kSetScreen}));
    EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, c.back);
    EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->second, 1);
    EXPECT_EQ(m.GetQueue()[1].Get<NumberPair>()->first, c.next);
    EXPECT_EQ(m.GetQueue()[1].Get<NumberPair>()->second, 0);
  }
  EXPECT_EQ(MakeBootScreen(12, m), nullptr);
}

TEST(CreationChain, SmallButtonsOfTheClassScreensLeadBack) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  for (std::int32_t kind : {B::kClassType, B::kClassId}) {
    SCOPED_TRACE(kind);
    auto* screen = f.Enter<CharacterCreationBasePhase>(kind, 0);
    ASSERT_NE(screen, nullptr);
    f.storyboards.WatchMenu(*screen);
    m.ClearCommands();
    const std::int16_t skill = m.GetRegisterData().mainSkill;
    f.errors.reports.clear();
    ClickSmall(*screen, 2);
    EXPECT_TRUE(f.QueueIds().empty());  // no choice announced, no class looked up
    EXPECT_TRUE(f.errors.reports.empty());
    EXPECT_EQ(m.GetRegisterData().mainSkill, skill);
    EXPECT_EQ(f.storyboards.Complete(), 1);
    ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kSetScreen}));
    EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, screen->GetBackScreen());
    m.ClearCommands();
  }
}

TEST(CreationChain, TribeCountFollowsTheRaceOnEveryOpening) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  const std::pair<std::int32_t, std::int32_t> races[] = {{0, 3}, {3, 2}, {1, 4}, {4, 2}};
  for (const auto& [raceIndex, count] : races) {
    SCOPED_TRACE(raceIndex);
    f.Enter<RacePhase>(B::kRace, 1);
    m.PushCommandWithData(C::kSelectMember, NumberPair{raceIndex, 1});
    f.Settle();
    auto* tribe = f.Enter<TribePhase>(B::kTribe, 0);
    ASSERT_NE(tribe, nullptr);
    EXPECT_EQ(tribe->GetBigButtonCount(), count);
    for (int n = 1; n <= 8; ++n) {
      Tovi::Controls::Label* label = nullptr;
      tribe->GetForm()->FindName(Utf8String(("Label_MenuBig_" + std::to_string(n)).c_str()), label);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->GetVisibility() == Tovi::Visibility::Visible, n <= count) << n;
      // The tribes' names follow the race on every opening.
      if (n <= count)
        EXPECT_EQ(TestSupport::ScreensFixture::Text(Button(*tribe, "Button_MenuBig_" + std::to_string(n))),
                  "@" + std::to_string(m.FindTribe(raceIndex, n - 1).texts[1]))
            << n;
    }
  }
}

TEST(CreationChain, ClassCountsByType) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  const std::pair<std::int32_t, std::int32_t> types[] = {{3, 8}, {1, 2}, {0, 5}, {2, 3}};
  for (const auto& [type, count] : types) {
    SCOPED_TRACE(type);
    f.Enter<ClassTypePhase>(B::kClassType, 1);
    m.PushCommandWithData(C::kSelectMember, NumberPair{type, 5});
    f.Settle();
    auto* classes = f.Enter<ClassIdPhase>(B::kClassId, 0);
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->GetBigButtonCount(), count);
    // Focus shows the current type's class texts.
    classes->FocusTag(1);
    EXPECT_EQ(m.GetDescriptionLoader()->GetHeading(), m.FindClassByGroup(type, 1).texts[2]);
  }
}

// ---- Names

TEST(NameScreen, SanitisingTable) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {{"mcDONALD", "Mcdonald"},
                        {"Al-Ber", "Al"},
                        {"3po", ""},
                        {"abcdefghijklmnopqrst", "Abcdefghijklmn"},
                        {"o'neil", "O"},
                        {"Anna Maria", "Anna"},
                        {"J\xC3\xBCrgen", "J"},
                        {"", ""},
                        {"zZ", "Zz"}};
  for (const Case& c : cases) EXPECT_EQ(NamePhase::SanitizeTyped(c.typed), c.shown) << c.typed;
  NamePhase::Buffer buffer;
  buffer.fill('a');
  NamePhase::Sanitize(buffer);
  EXPECT_EQ(std::string(buffer.data()), "Aaaaaaaaaaaaaaa");  // positions 0-14, 15 cleared
}

TEST(NameScreen, ShortNamesAskARefusalReenablesOnReturn) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* name = f.Enter<NamePhase>(B::kName);
  ASSERT_NE(name, nullptr);
  name->GetBox(0)->SetText(Utf8String("Ab"));
  name->GetBox(1)->SetText(Utf8String("Cde"));
  EXPECT_EQ(m.GetRegisterData().nameText.GetBuffer(), std::string("Ab Cde"));
  m.ClearCommands();
  ClickSmall(*name, 1);
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kDialog}));
  const auto* dialog = m.GetQueue()[0].Get<BootDialogRequest>();
  EXPECT_EQ(dialog->text, 100206);
  EXPECT_EQ(dialog->focus, 1);
  m.ClearCommands();
  ClickSmall(*name, 3);  // does nothing
  EXPECT_TRUE(f.QueueIds().empty());

  name->GetBox(0)->SetText(Utf8String("Abe"));
  ClickSmall(*name, 1);
  EXPECT_FALSE(name->GetBox(0)->GetIsEnabled());
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kReserveName}));
  f.Settle(3);
  f.capture.last->onError(nullptr);  // refused
  f.Settle();
  EXPECT_FALSE(name->GetBox(0)->GetIsEnabled());
  // Back on the screen later: the inputs work again.
  f.Enter<LocationPhase>(B::kLocation, 0);
  f.Enter<NamePhase>(B::kName, 1);
  EXPECT_TRUE(name->GetBox(0)->GetIsEnabled());
  EXPECT_TRUE(name->GetSmallButton(0)->GetIsEnabled());
}

// ---- Birthday pallets

TEST(BirthdayScreen, PalletsOneAtATimeGuardianFollowsMonthUntilChosen) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* birthday = f.Enter<BirthdayPhase>(B::kBirthday);
  ASSERT_NE(birthday, nullptr);
  Pallet& month = *birthday->GetPallet(0);
  Pallet& day = *birthday->GetPallet(1);
  Pallet& guardian = *birthday->GetPallet(2);
  f.FramesUntil([&] { return month.IsLoaded() && day.IsLoaded() && guardian.IsLoaded(); }, 200);
  RegisterData& record = m.GetRegisterData();

  struct Step {
    const char* what;
    int big;             // 0: none
    Pallet* clicked;     // null: none
    const char* button;  // in the clicked pallet
    std::int32_t month, day, guardian;
    OptionWindowBase* open;  // the exclusive window afterwards
    std::int32_t selected;   // what the clicked pallet reported
  };
  const Step steps[] = {
      {"day pallet opens", 2, nullptr, "", 1, 1, 1, &day, -1},
      {"month while the day is open: nothing", 1, nullptr, "", 1, 1, 1, &day, -1},
      {"day 32 exists", 0, &day, "Button_32", 1, 32, 1, nullptr, 31},
      {"a second click of the closing window reports nothing", 0, &day, "Button_5", 1, 32, 1, nullptr, 31},
      {"month 7 picks guardian 7", 1, &month, "Button_7", 7, 32, 7, nullptr, 6},
      {"close button changes nothing", 3, &guardian, "Button_CharaMake_WindowClose", 7, 32, 7, nullptr, -1},
      {"guardian 3 chosen", 3, &guardian, "Button_3", 7, 32, 3, nullptr, 2},
      {"month 9 keeps guardian 3", 1, &month, "Button_9", 9, 32, 3, nullptr, 8},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.big != 0) ClickBig(*birthday, s.big);
    if (s.clicked != nullptr) Raise(Button(*s.clicked, s.button), RoutedEventId::Click);
    EXPECT_EQ(record.birthMonth, s.month);
    EXPECT_EQ(record.birthDay, s.day);
    EXPECT_EQ(record.guardian, s.guardian);
    EXPECT_EQ(m.GetExclusiveWindow(), s.open);
    if (s.clicked != nullptr) EXPECT_EQ(s.clicked->GetSelected(), s.selected);
  }
  EXPECT_EQ(guardian.GetSelected(), 2);
  // Confirm with all three set closes towards the name screen; the other
  // small buttons lead back to the class screen.
  m.ClearCommands();
  ClickSmall(*birthday, 1);
  EXPECT_EQ(f.storyboards.Count("Label_Title_1:MenuClose_Fast"), 1);
  EXPECT_EQ(f.storyboards.Complete(), 1);
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, B::kName);
}

TEST(BirthdayScreen, AMissingValueShowsTheDialogAndStays) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* birthday = f.Enter<BirthdayPhase>(B::kBirthday);
  ASSERT_NE(birthday, nullptr);
  m.GetRegisterData().birthDay = 0;
  m.ClearCommands();
  ClickSmall(*birthday, 1);
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kDialog}));
  EXPECT_EQ(m.GetQueue()[0].Get<BootDialogRequest>()->text, 101401);
  EXPECT_FALSE(birthday->IsBusy());
  m.ClearCommands();
  ClickSmall(*birthday, 3);
  EXPECT_EQ(f.storyboards.Complete(), 1);
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, B::kClassId);
}

// ---- Appearance

TEST(AppearanceScreen, AtMostTwoChangesWaitTheLatestTwo) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  m.ClearCommands();
  for (std::int32_t value = 1; value <= 5; ++value) appearance->PostAppearanceChange(0, value);
  const auto& waiting = m.GetAppearanceChanges();
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0], (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 4}}));
  EXPECT_EQ(waiting[1], (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 5}}));
  EXPECT_EQ(f.QueueIds(), std::vector<std::int32_t>(5, C::kApplyAppearance));
}

TEST(AppearanceScreen, HoverPostsOneChangePerChangeOfButtonAndVoicesSound) {
  CreationFixture f;
  std::vector<std::uint32_t> sounds;
  BootupManager& m = f.MakeCreation();
  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  auto* size = appearance->GetWindow(0);
  f.FramesUntil([&] { return size->IsLoaded(); }, 200);
  appearance->FocusTag(0);
  ClickBig(*appearance, 1);  // size: opens on top once loaded
  EXPECT_EQ(appearance->GetPending(), 1);
  appearance->OnTimer();  // the menu timer's 1 ms tick
  EXPECT_EQ(appearance->GetPending(), 0);
  EXPECT_EQ(size->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
  m.ClearCommands();
  // The parts cells read "1, 2/4": options 1 and 5.
  ASSERT_EQ(appearance->OptionCount(0), 2);
  Tovi::Controls::Button* first = Button(*size, "Button_CharaMake_1");
  Tovi::Controls::Button* second = Button(*size, "Button_CharaMake_2");
  for (auto* button : {first, first, second, second, first}) Raise(button, RoutedEventId::MouseMove);
  std::vector<std::int32_t> posted;
  for (const auto& change : m.GetAppearanceChanges()) posted.push_back(change[0].second);
  EXPECT_EQ(f.QueueIds().size(), 3u);  // 1, 5, 1
  EXPECT_EQ(posted, (std::vector<std::int32_t>{5, 1}));
  EXPECT_EQ(Button(*size, "Button_CharaMake_3")->GetVisibility(), Tovi::Visibility::Collapsed);
  Raise(second, RoutedEventId::Click);
  EXPECT_NE(size->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
}

TEST(AppearanceScreen, VoiceSamplesAndFeatureMasks) {
  EXPECT_EQ(AppearancePhase::FirstVoiceSample(99), 30021);  // unknown tags: the first row
  for (std::uint32_t seed : {1u, 2u, 99u, 12345u}) {
    SCOPED_TRACE(seed);
    CreationFixture f;
    f.voiceSeed = seed;
    f.MakeCreation();
    auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
    ASSERT_NE(appearance, nullptr);
    for (int i = 0; i < 24; ++i) appearance->PlayVoiceSample(5);
    ASSERT_EQ(f.sounds.size(), 24u);
    for (std::uint32_t number : f.sounds) {
      EXPECT_GE(number, 70021u);
      EXPECT_LE(number, 70032u);
    }
  }
  struct Case {
    std::vector<int> ticked;
    std::int32_t value;
  };
  const Case cases[] = {{{}, 0},  {{1}, 1},     {{1, 2}, 4}, {{1, 2, 3, 4, 5}, 31},
                        {{5}, 7}, {{3, 5}, 26}, {{2, 4}, 5}};
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  auto* feature = dynamic_cast<AppearancePhaseFeature*>(appearance->GetWindow(5));
  ASSERT_NE(feature, nullptr);
  f.FramesUntil([&] { return feature->IsLoaded(); }, 200);
  for (const Case& c : cases) {
    for (int i = 1; i <= 5; ++i) {
      Tovi::Controls::CheckBox* box = nullptr;
      feature->GetForm()->FindName(Utf8String(("CheckBox_APF_Feature" + std::to_string(i)).c_str()), box);
      ASSERT_NE(box, nullptr);
      box->SetIsChecked(std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end());
    }
    feature->UpdateFeatures();
    EXPECT_EQ(m.GetAppearanceChanges().back(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{16, c.value}}))
        << c.value;
  }
}

// ---- Summary

TEST(DecisionScreen, BirthdayAndSexLines) {
  struct Case {
    std::int32_t language;
    const char* text;
  };
  const Case cases[] = {{0, "7/3"}, {1, "7/3"}, {3, "7/3"}, {2, "3.7."}};
  for (const Case& c : cases) EXPECT_EQ(DecisionPhase::BirthdayText(c.language, 7, 3), c.text) << c.language;
}

TEST(LocationScreen, BackBeforeAnyFocusFadesNothingFocusTwiceFadesInOnce) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* location = f.Enter<LocationPhase>(B::kLocation);
  ASSERT_NE(location, nullptr);
  ClickSmall(*location, 1);
  EXPECT_EQ(f.storyboards.Count("Label_BgTolleVarrish:BG_FadeOut") +
                f.storyboards.Count("Label_BgOmbrelle:BG_FadeOut") +
                f.storyboards.Count("Label_BgSefra:BG_FadeOut"),
            0);
  f.Finish();
  EXPECT_EQ(m.GetCurrentScreen(), B::kName);
  location = f.Enter<LocationPhase>(B::kLocation, 1);
  const int shows = m.GetDescriptionLoader()->GetShowCount();
  location->FocusTag(2);
  location->FocusTag(2);
  location->FocusTag(0);
  EXPECT_EQ(f.storyboards.Count("Label_BgSefra:BG_FadeIn"), 1);
  EXPECT_EQ(f.storyboards.Count("Label_BgSefra:BG_FadeOut"), 1);
  EXPECT_EQ(f.storyboards.Count("Label_BgTolleVarrish:BG_FadeIn"), 1);
  EXPECT_GE(m.GetDescriptionLoader()->GetShowCount(), shows);
}

// ---- Titles, race and the back buttons

std::string TitleOf(PhaseBase& screen) {
  Tovi::Controls::TextBlock* title = nullptr;
  screen.GetForm()->FindName(Utf8String("TextBlock_MenuTitle"), title);
  return title != nullptr && title->GetText().GetBuffer() != nullptr ? title->GetText().GetBuffer()
                                                                     : "(none)";
}

TEST(CreationTitles, EachScreenShowsItsKeyText) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {B::kRace, "@100302"},       {B::kTribe, "@100303"},     {B::kTemplate, "@100304"},
      {B::kAppearance, "@100305"}, {B::kClassType, "@100306"}, {B::kClassId, "@100306"},
      {B::kBirthday, "@100307"},   {B::kName, "@100302"},      {B::kLocation, "@100308"},
      {B::kDecision, "@100309"}};
  CreationFixture f;
  f.MakeCreation();
  for (const auto& [kind, text] : cases) {
    SCOPED_TRACE(kind);
    auto* screen = f.Enter<PhaseBase>(kind, 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TitleOf(*screen), text);
  }
  EXPECT_EQ(CharacterCreationBasePhase::TitleText(*f.manager, 99), 100309);  // no entry: the first one's
}

TEST(RaceScreen, FiveRacesOneSmallButtonBackToTheCharacters) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* race = f.Enter<RacePhase>(B::kRace);
  ASSERT_NE(race, nullptr);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(TestSupport::ScreensFixture::Text(race->GetBigButton(i)), "@" + std::to_string(100601 + i));
  for (int n = 6; n <= 8; ++n) {
    Tovi::Controls::Label* label = nullptr;
    race->GetForm()->FindName(Utf8String(("Label_MenuBig_" + std::to_string(n)).c_str()), label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetVisibility(), Tovi::Visibility::Collapsed) << n;
  }
  race->FocusTag(3);
  EXPECT_EQ(m.GetDescriptionLoader()->GetHeading(), 100604);
  EXPECT_EQ(m.GetDescriptionLoader()->GetBody(), 101005);
  m.ClearCommands();
  ClickSmall(*race, 2);  // only one small button is the race screen's
  EXPECT_FALSE(race->IsBusy());
  ClickSmall(*race, 1);
  EXPECT_EQ(f.storyboards.Count("Button_MenuSmall_1:MenuClose_Small_Slow"), 1);
  f.Finish();
  EXPECT_EQ(m.GetCurrentScreen(), B::kCharacters);
}

TEST(ChoiceBackButtons, FirstResetsTheFocusSecondReportsMinusOne) {
  struct Posted {
    std::int32_t id, a, b;
    bool operator==(const Posted&) const = default;
  };
  struct Case {
    const char* name;
    std::int32_t screen;
    int small;
    std::vector<Posted> posted;
  };
  const Case cases[] = {
      {"tribe, first", B::kTribe, 1, {{C::kCamera, 4, 1}, {C::kFadeLineup, 2, 0}, {C::kSelectMember, 0, 2}}},
      {"tribe, second", B::kTribe, 2, {{C::kFadeLineup, 2, -1}}},
      {"template, first",
       B::kTemplate,
       1,
       {{C::kCamera, 4, 2}, {C::kFadeLineup, 3, 0}, {C::kSelectMember, 0, 3}}},
      {"template, second", B::kTemplate, 2, {{C::kFadeLineup, 3, -1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreationFixture f;
    BootupManager& m = f.MakeCreation();
    auto* screen = f.Enter<CharacterCreationBasePhase>(c.screen);
    ASSERT_NE(screen, nullptr);
    m.ClearCommands();
    ClickSmall(*screen, c.small);
    std::vector<Posted> posted;
    for (const auto& command : m.GetQueue()) {
      if (const auto* pair = command.Get<NumberPair>())
        posted.push_back({command.id, pair->first, pair->second});
      if (const auto* fade = command.Get<FadeRequest>()) {
        EXPECT_TRUE(fade->fadeOut);
        posted.push_back({command.id, fade->kind, fade->index});
      }
    }
    EXPECT_EQ(posted, c.posted);
    m.ClearCommands();
    EXPECT_EQ(f.storyboards.Complete(), 1);
    ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kSetScreen}));
    EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, B::kRace);  // the template skips the tribe
    EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->second, 1);
  }
}

// ---- Data errors

TEST(TemplateScreen, AShortTemplateListIsADataErrorAndWritesNothing) {
  CreationFixture f;
  for (int key = 100; key <= 103; ++key) f.sheets.rows["boot_charaLook"][key].resize(10, "5");
  // The fixture fills the sheets first: shorten after that, before reading.
  f.sheets.FillAll();
  for (int key = 100; key <= 103; ++key) f.sheets.rows["boot_charaLook"][key].resize(10);
  BootupManager& m = f.MakeCreationManager();
  for (std::int32_t id : {C::kReadParts, C::kReadTemplates, C::kReadLooks}) m.PushCommand(id);
  f.Settle();
  auto* templates = f.Enter<TemplatePhase>(B::kTemplate);
  ASSERT_NE(templates, nullptr);
  ASSERT_EQ(m.GetChosenTribeRow(), 0);
  m.GetRegisterData().SetAppearance(AppearanceKind::kVoice, 9);
  f.notes.clear();
  EXPECT_FALSE(templates->CopyTemplate(0));
  EXPECT_EQ(m.GetRegisterData().GetAppearance(AppearanceKind::kVoice), 9);
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_NE(f.notes[0].find("has 10 values"), std::string::npos) << f.notes[0];
  // The choice still closes the menu towards the appearance screen.
  ClickBig(*templates, 1);
  EXPECT_TRUE(templates->IsBusy());
}

TEST(AppearanceScreen, ShortOptionListsAreDataErrors) {
  CreationFixture f;
  f.sheets.FillAll();
  f.sheets.rows["boot_charaParts"][1][2] = "3";  // one variation count for two hair styles
  BootupManager& m = f.MakeCreationManager();
  for (std::int32_t id : {C::kReadParts, C::kReadTemplates, C::kReadLooks}) m.PushCommand(id);
  f.Settle();
  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  f.notes.clear();
  EXPECT_EQ(appearance->OptionValue(0, 1), 5);
  EXPECT_TRUE(f.notes.empty());
  EXPECT_EQ(appearance->OptionValue(0, 2), 2);  // beyond the list: the index, with a log line
  EXPECT_EQ(f.notes.size(), 1u);
  EXPECT_EQ(appearance->OptionValue(6, 4), 4);  // kind 6 has no list: the index
  m.GetRegisterData().SetAppearance(AppearanceKind::kHair, 1);
  EXPECT_EQ(appearance->OptionCount(6), 3);
  m.GetRegisterData().SetAppearance(AppearanceKind::kHair, 5);
  EXPECT_EQ(appearance->OptionCount(6), 0);
  EXPECT_EQ(f.notes.size(), 2u);
  EXPECT_EQ(appearance->OptionCount(6) + appearance->OptionCount(99), 0);
  EXPECT_EQ(appearance->OptionIndexOf(0, 77), 0);
}

// ---- Group windows

TEST(AppearanceScreen, HairWindowOpensAfterTheMenuClosesAndReturnsToIt) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  auto* hair = dynamic_cast<AppearanceGroupWindow*>(appearance->GetWindow(3));
  auto* face = dynamic_cast<AppearanceGroupWindow*>(appearance->GetWindow(4));
  ASSERT_TRUE(hair != nullptr && face != nullptr);
  f.FramesUntil([&] { return hair->IsLoaded() && hair->GetSubWindow(0)->IsLoaded() && face->IsLoaded(); },
                200);
  f.storyboards.WatchMenu(*hair, "hair.");
  ClickBig(*appearance, 4);  // hair
  EXPECT_EQ(appearance->GetPending(), 4);
  EXPECT_EQ(f.storyboards.Count("Button_MenuSmall_1:MenuClose_Small_Slow"), 1);
  f.storyboards.Complete();
  EXPECT_EQ(hair->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(m.GetCameraMode(), 3);

  // The style list: a style with at most one variation hides the hair
  // window's variation entry before the list closes.
  AppearancePhaseBase* styles = hair->GetSubWindow(0);
  const std::pair<std::int32_t, int> styleCases[] = {{5, 0}, {1, 1}};  // "1, 2/4": 1 and 5 variations
  for (const auto& [style, hides] : styleCases) {
    SCOPED_TRACE(style);
    m.GetRegisterData().SetAppearance(AppearanceKind::kHair, style);
    Raise(Button(*hair, "Button_MenuBig_1"), RoutedEventId::Click);
    EXPECT_EQ(styles->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
    const int before = f.storyboards.Count("hair.Button_MenuBig_2:MenuClose_Fast");
    Raise(Button(*styles, "Button_CharaMake_1"), RoutedEventId::Click);
    EXPECT_EQ(f.storyboards.Count("hair.Button_MenuBig_2:MenuClose_Fast") - before, hides);
    EXPECT_NE(styles->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
  }

  // A closing entry: its slow storyboard ends with the menu again.
  Raise(Button(*hair, "Button_MenuBig_5"), RoutedEventId::Click);
  EXPECT_EQ(f.storyboards.Count("hair.Button_MenuBig_5:MenuClose_Slow"), 1);
  EXPECT_EQ(f.storyboards.Count("hair.Button_MenuBig_6:MenuClose_Fast"), 1);
  EXPECT_EQ(f.storyboards.Count("hair.Button_MenuBig_7:MenuClose_Fast"), 0);  // six are animated
  f.storyboards.Complete();
  EXPECT_NE(hair->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(m.GetCameraMode(), 2);
  EXPECT_EQ(appearance->GetForm()->GetRootWindow()->GetVisibility(), Tovi::Visibility::Visible);

  // The face window leaves the camera as it is when it closes.
  face->Open(true);
  EXPECT_EQ(m.GetCameraMode(), 3);
  face->Close();
  EXPECT_EQ(m.GetCameraMode(), 3);
}

// ---- Decision and reservation

TEST(DecisionScreen, DecidesOnceItsOwnNextChangesNothing) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  m.GetRegisterData().mainSkill = 3;  // a class of the table: no lookup error
  auto* decision = f.Enter<DecisionPhase>(B::kDecision);
  ASSERT_NE(decision, nullptr);
  m.ClearCommands();
  decision->OnCompletion(CharacterCreationBasePhase::kFinished);
  f.Settle();
  EXPECT_EQ(m.GetCurrentScreen(), B::kDecision);
  m.ClearCommands();
  decision->Decide();
  decision->Decide();
  ClickSmall(*decision, 1);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kMakeCharacter, C::kShowLoading, C::kGameLogin}));
  // The completion carries the screen at full width.
  EXPECT_EQ(m.GetQueue()[0].Get<Completion>()->argument, static_cast<void*>(decision));
}

TEST(NameScreen, ARefusedReservationReportsAndTheCompletionCarriesTheScreen) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* name = f.Enter<NamePhase>(B::kName);
  ASSERT_NE(name, nullptr);
  name->GetBox(0)->SetText(Utf8String("Abe"));
  name->GetBox(1)->SetText(Utf8String("Lincoln"));
  m.ClearCommands();
  ClickSmall(*name, 1);
  ASSERT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kReserveName}));
  const Completion* completion = m.GetQueue()[0].Get<Completion>();
  ASSERT_NE(completion, nullptr);
  EXPECT_EQ(completion->argument, static_cast<void*>(name));
  f.errors.reports.clear();
  NamePhase::OnReservationDone(name, 1);
  EXPECT_EQ(f.errors.Codes(), (std::vector<std::uint32_t>{NamePhase::kReservationError}));
  EXPECT_FALSE(name->IsBusy());
  NamePhase::OnReservationDone(name, 0);
  EXPECT_TRUE(name->IsBusy());
  EXPECT_EQ(f.storyboards.Count("Button_MenuSmall_1:MenuClose_Small_Slow"), 1);
}

TEST(OptionWindows, UntaggedButtonsReportTheDefaultTagChipsHalfRed) {
  CreationFixture f;
  BootupManager& m = f.MakeCreation();
  auto* birthday = f.Enter<BirthdayPhase>(B::kBirthday);
  ASSERT_NE(birthday, nullptr);
  Pallet& month = *birthday->GetPallet(BirthdayPhase::kMonthPallet);
  f.FramesUntil([&] { return month.IsLoaded(); }, 200);
  m.GetRegisterData().birthMonth = 5;
  ClickBig(*birthday, 1);
  // The month form has 32 buttons, the month pallet 12 options.
  Raise(Button(month, "Button_13"), RoutedEventId::Click);
  EXPECT_EQ(month.GetSelected(), OptionButtons::kDefaultTag);
  EXPECT_EQ(m.GetRegisterData().birthMonth, 1);

  auto* appearance = f.Enter<AppearancePhase>(B::kAppearance);
  ASSERT_NE(appearance, nullptr);
  AppearancePhaseBase* skin = appearance->GetWindow(2);
  f.FramesUntil([&] { return skin->IsLoaded(); }, 200);
  for (int chip = 1; chip <= 4; ++chip) {
    Tovi::Controls::Border* border = nullptr;
    skin->GetForm()->FindName(Utf8String(("Border_CaraMakeColorChip_" + std::to_string(chip)).c_str()),
                              border);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetVisualOpacityRed(), chip % 2 == 0 ? 0.5f : 1.0f) << chip;
  }
}

}  // namespace
}  // namespace Application::Main::Bootup::character_creation_test
