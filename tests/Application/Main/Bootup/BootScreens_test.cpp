// The boot screens on written forms with the scripted lobby: the title's
// music, labels and buttons; the account list and the service login it
// starts; the character slots against their controls and styles; the
// deletion with both confirmations and the countdown on a manual clock;
// names read within their records and cut on character boundaries.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Application/Main/Bootup/AccountSelectionPhase.h"
#include "Application/Main/Bootup/CharacterDeletePhase.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Bootup/TitlePhase.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "BootScreensTestSupport.h"

namespace Application::Main::Bootup::boot_screens_test {
namespace {

using TestSupport::ScreensFixture;
namespace C = Command;

constexpr std::int32_t kServerDomainCategory = 1;
constexpr std::int32_t kServerDomainId = 8;

void SetDomain(ScreensFixture& f, std::int32_t domain) {
  f.config.SetInt(kServerDomainCategory, kServerDomainId, domain);
}

std::vector<std::int32_t> Ids(const BootupManager& m) {
  std::vector<std::int32_t> ids;
  for (const auto& command : m.GetQueue()) ids.push_back(command.id);
  return ids;
}

// ---- Title

TEST(TitleScreen, MusicFollowsTheStartArgument) {
  struct Case {
    const char* name;
    std::int32_t argument;
    bool plays;
  };
  const Case cases[] = {{"fresh start", 0, true},
                        {"back from the account selection", 1, false},
                        {"second return path", 2, false},
                        {"any other argument", 5, true}};
  for (const Case& c : cases) {
    ScreensFixture f;
    f.MakeWithScreens();
    auto* title = f.Show<TitlePhase>(BootupManager::kTitle, c.argument);
    ASSERT_NE(title, nullptr) << c.name;
    EXPECT_EQ(f.music.size(), c.plays ? 1u : 0u) << c.name;
    if (c.plays) EXPECT_EQ(f.music[0], TitlePhase::kTitleMusic) << c.name;
    title->Close();
    EXPECT_EQ(f.fades, (std::vector<float>{0.0f})) << c.name;
  }
}

TEST(TitleScreen, LogoSubtitleAndVersionLabels) {
  struct Case {
    const char* name;
    std::uint32_t language;
    bool latest;
    bool missingFiles;
    Tovi::Visibility subtitle;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"language 0, bare versions", 0, false, false, Tovi::Visibility::Visible, "@100105/s1.2",
       "@100106/s3.4"},
      {"language 1, latest", 1, true, false, Tovi::Visibility::Collapsed, "@100105/s1.2(LATEST)",
       "@100106/s3.4(LATEST)"},
      {"missing version files", 2, false, true, Tovi::Visibility::Collapsed, "@100105/s0000.00.00.0000",
       "@100106/s0000.00.00.0000"},
  };
  for (const Case& c : cases) {
    ScreensFixture f;
    f.config.SetLanguage(c.language);
    if (c.latest) f.config.SetLatest();
    if (c.missingFiles) {
      f.config.SetInstallPath("/nonexistent/corvane-boot-screens");
      EXPECT_FALSE(f.config.LoadVersions());
    } else {
      const std::filesystem::path dir =
          std::filesystem::temp_directory_path() / ("corvane-boot-screens-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir);
      std::ofstream(dir / "boot.ver") << "1.2";
      std::ofstream(dir / "game.ver") << "3.4";
      f.config.SetInstallPath(dir.string().c_str());
      EXPECT_TRUE(f.config.LoadVersions());
      std::filesystem::remove_all(dir);
    }
    f.MakeWithScreens();
    auto* title = f.Show<TitlePhase>(BootupManager::kTitle, 0);
    ASSERT_NE(title, nullptr) << c.name;
    auto* subtitle = f.Control<Tovi::Controls::Label>(*title, "Label_LogoTextJP");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->GetVisibility(), c.subtitle) << c.name;
    EXPECT_EQ(ScreensFixture::Text(f.Control<Tovi::Controls::Label>(*title, "Label_Ver_1")), c.first)
        << c.name;
    EXPECT_EQ(ScreensFixture::Text(f.Control<Tovi::Controls::Label>(*title, "Label_Ver_2")), c.second)
        << c.name;
  }
}

TEST(TitleScreen, ButtonsExitOnceStartAgainWhileEnabledCreditDoesNothing) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  SetDomain(f, 1);
  auto* title = f.Show<TitlePhase>(BootupManager::kTitle, 0);
  ASSERT_NE(title, nullptr);
  auto* credit = f.Control<Tovi::Controls::Button>(*title, "Button_Credit");
  ASSERT_NE(credit, nullptr);
  EXPECT_TRUE(credit->GetIsEnabled());

  // Start: the buttons go off and the login program is asked for; a second
  // start (the boot manager re-enabled the buttons) asks again.
  title->OnStartClick();
  EXPECT_FALSE(credit->GetIsEnabled());
  title->SetButtonsEnabled(true);
  title->OnStartClick();
  EXPECT_EQ(Ids(m), (std::vector<std::int32_t>{C::kLoginProgram, C::kLoginProgram}));
  m.ClearCommands();

  // Without a login service the title closes itself and the queue goes on.
  SetDomain(f, 0);
  title->OnStartClick();
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kCloseMenu, C::kNoAction42}));
  EXPECT_EQ(m.GetQueue()[0].Get<MenuRequest>()->menu, title);
  f.Drain();
  EXPECT_EQ(m.GetCurrentCommand(), 0) << "both commands end";
  m.ClearCommands();

  // Exit and movie answer the first click only.
  title->Start(0);
  title->OnExitClick();
  title->OnExitClick();
  title->OnMovieClick();
  EXPECT_EQ(f.login.closes, 1);
  EXPECT_TRUE(title->IsBusy());
  title->Close();
  title->Start(1);
  EXPECT_FALSE(title->IsBusy());
  title->OnMovieClick();
  EXPECT_EQ(f.login.closes, 2);
}

// ---- Account selection

TEST(AccountScreen, ListsAtMostEightAndAnEmptyNameShowsTheId) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  SetDomain(f, 1);
  for (std::uint32_t id = 1; id <= 10; ++id)
    m.GetAccountList().push_back(TestSupport::Account(id * 10, 0, id == 2 ? "" : "Main"));
  auto* screen = f.Show<AccountSelectionPhase>(BootupManager::kAccounts, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ScreensFixture::Text(f.Control<Tovi::Controls::Button>(*screen, "Button_Account_1")), "10.Main");
  EXPECT_EQ(ScreensFixture::Text(f.Control<Tovi::Controls::Button>(*screen, "Button_Account_2")), "20.");
  EXPECT_EQ(ScreensFixture::Text(f.Control<Tovi::Controls::Button>(*screen, "Button_Account_8")), "80.Main");
  EXPECT_EQ(f.Control<Tovi::Controls::Button>(*screen, "Button_AccountManager")->GetVisibility(),
            Tovi::Visibility::Collapsed);

  m.GetAccountList().resize(3);
  screen->RefreshAccounts();
  EXPECT_EQ(f.Control<Tovi::Controls::Button>(*screen, "Button_Account_3")->GetVisibility(),
            Tovi::Visibility::Visible);
  for (const char* name : {"Button_Account_4", "Button_Account_8"})
    EXPECT_EQ(f.Control<Tovi::Controls::Button>(*screen, name)->GetVisibility(), Tovi::Visibility::Collapsed)
        << name;
}

TEST(AccountScreen, PickingTheSecondOfThreeSendsItsServiceLogin) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  SetDomain(f, 1);
  m.GetAccountList() = {TestSupport::Account(100, 1, "One"), TestSupport::Account(200, 7, "Two"),
                        TestSupport::Account(300, 9, "Three")};
  auto* screen = f.Show<AccountSelectionPhase>(BootupManager::kAccounts, 0);
  ASSERT_NE(screen, nullptr);
  screen->OnAccountClick(1);
  screen->OnAccountClick(2);  // busy: ignored
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kServiceLogin}));
  const auto* selection = m.GetQueue()[0].Get<LobbySelection>();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->number, 7);
  EXPECT_EQ(selection->id, 200u);
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"service login 7 200"}));
}

TEST(AccountScreen, OneAccountWithALoginServiceSkipsTheScreen) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  SetDomain(f, 2);
  m.GetAccountList() = {TestSupport::Account(5, 1, "Only")};
  auto* screen = f.Show<AccountSelectionPhase>(BootupManager::kAccounts, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->IsOpenRequested()) << "argument 0: the screen does not open";
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kAccounts);
  screen->Start(1);
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kTitle);
  ASSERT_FALSE(m.GetQueue().empty());
  EXPECT_EQ(m.GetQueue().back().Get<ScreenRequest>()->argument, 1);

  // Without a login service the one account is listed.
  SetDomain(f, 0);
  screen->Start(0);
  EXPECT_TRUE(screen->IsOpenRequested());
  screen->OnAccountClick(0);
  const auto* next = m.GetQueue().back().Get<NumberPair>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->first, BootupManager::kCharacters);
}

// ---- Character selection

TEST(CharacterScreen, SlotsOfThreeRecordsTheSecondFree) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria"), TestSupport::NamedCharacter(0, ""),
                          TestSupport::NamedCharacter(33, "Brann")};
  auto* screen = f.Show<CharacterSelectionPhase>(BootupManager::kCharacters, 0);
  ASSERT_NE(screen, nullptr);
  struct Slot {
    std::int32_t index;
    const char* content;
    const char* style;
    Tovi::Visibility visibility;
  };
  const Slot slots[] = {{0, "Aria", "menu_big_button", Tovi::Visibility::Visible},
                        {1, "@100210", "menu_big_button_new", Tovi::Visibility::Visible},
                        {2, "Brann", "menu_big_button", Tovi::Visibility::Visible},
                        {3, "(none)", "", Tovi::Visibility::Hidden},
                        {7, "(none)", "", Tovi::Visibility::Hidden}};
  for (const Slot& s : slots) {
    Tovi::Controls::Button* button = screen->GetBigButton(s.index);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ScreensFixture::Text(button), s.content) << s.index;
    EXPECT_STREQ(button->GetToviStyle().GetBuffer(), s.style) << s.index;
    EXPECT_EQ(button->GetVisibility(), s.visibility) << s.index;
    EXPECT_EQ(screen->GetBigBorder(s.index)->GetVisibility(), Tovi::Visibility::Visible) << s.index;
    EXPECT_EQ(screen->GetSlotTag(s.index), s.index);
  }
  EXPECT_EQ(ScreensFixture::Text(screen->GetSmallButton(0)), "@100216");
  EXPECT_EQ(ScreensFixture::Text(screen->GetSmallButton(1)), "@100201");
}

// Reopened on a shorter list, then on a form loaded again in which one big
// label was renamed: the slots follow the list, the controls are the new
// form's (nothing of the old form is kept) and the missing label is left
// out.
TEST(CharacterScreen, ReopenedOnAShorterListAndOnAReloadedForm) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria"), TestSupport::NamedCharacter(0, ""),
                          TestSupport::NamedCharacter(33, "Brann")};
  auto* screen = f.Show<CharacterSelectionPhase>(BootupManager::kCharacters, 0);
  ASSERT_NE(screen, nullptr);
  const auto expectSlots = [&](const std::vector<std::string>& shown) {
    for (std::int32_t i = 0; i < PhaseBase::kBigButtonCount; ++i) {
      SCOPED_TRACE(i);
      Tovi::Controls::Button* button = screen->GetBigButton(i);
      ASSERT_NE(button, nullptr);
      const bool listed = static_cast<std::size_t>(i) < shown.size();
      EXPECT_EQ(button->GetVisibility(), listed ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden);
      if (listed) EXPECT_EQ(ScreensFixture::Text(button), shown[static_cast<std::size_t>(i)]);
      EXPECT_EQ(screen->GetBigBorder(i)->GetVisibility(), Tovi::Visibility::Visible);
      if (Tovi::Controls::Label* label = screen->GetBigLabel(i))
        EXPECT_EQ(label->GetVisibility(), Tovi::Visibility::Visible);
    }
  };
  expectSlots({"Aria", "@100210", "Brann"});

  m.GetCharacterList() = {TestSupport::NamedCharacter(0, "")};
  screen->Close();
  screen->Start(0);
  expectSlots({"@100210"});
  m.GetCharacterList() = {TestSupport::NamedCharacter(12, "Cid"), TestSupport::NamedCharacter(0, "")};
  screen->Close();
  screen->Start(0);
  expectSlots({"Cid", "@100210"});

  std::string text = f.forms[CharacterSelectionPhase::kFormPath];
  const std::size_t renamed = text.find("\"Label_MenuBig_2\"");
  ASSERT_NE(renamed, std::string::npos);
  text.replace(renamed, std::strlen("\"Label_MenuBig_2\""), "\"Label_MenuBig_X\"");
  const Tovi::Markup::XamlControlContainer* before = screen->GetForm();
  screen->Close();
  ASSERT_TRUE(screen->LoadFormFromMemory(text.data(), static_cast<std::uint32_t>(text.size())));
  f.FramesUntil([&] { return screen->GetForm() != before; });
  ASSERT_NE(screen->GetForm(), before);
  screen->Start(0);
  EXPECT_EQ(screen->GetBigLabel(1), nullptr);
  Tovi::Controls::Button* first = f.Control<Tovi::Controls::Button>(*screen, "Button_MenuBig_1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(screen->GetBigButton(0), first);
  EXPECT_EQ(screen->GetBigLabel(0), f.Control<Tovi::Controls::Label>(*screen, "Label_MenuBig_1"));
  expectSlots({"Cid", "@100210"});
  EXPECT_EQ(ScreensFixture::Text(screen->GetSmallButton(0)), "@100216");
  EXPECT_EQ(ScreensFixture::Text(screen->GetSmallButton(1)), "@100201");
}

// The screens' text cache against the plain formatters, step by step on one
// button and one text block: every step shows what the formatter shows on a
// control of its own; a text written from elsewhere is written over.
TEST(TextRefCache, ShowsWhatTheFormattersShow) {
  ScreensFixture f;
  f.MakeWithScreens();
  Tovi::Controls::Button button;
  Tovi::Controls::TextBlock block;
  TextRefCache cache;
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<void(Tovi::Controls::Button&)> reference;
  };
  using Element::Window::SetContentTextRef;
  using Element::Window::SetContentTextRefInt;
  const Step steps[] = {
      {"first", [&] { cache.SetContentRef(button, 100210); },
       [](Tovi::Controls::Button& b) { SetContentTextRef(b, 100210); }},
      {"same again", [&] { cache.SetContentRef(button, 100210); },
       [](Tovi::Controls::Button& b) { SetContentTextRef(b, 100210); }},
      {"another id", [&] { cache.SetContentRef(button, 100208); },
       [](Tovi::Controls::Button& b) { SetContentTextRef(b, 100208); }},
      {"with a value", [&] { cache.SetContentRefInt(button, 100208, 3); },
       [](Tovi::Controls::Button& b) { SetContentTextRefInt(b, 100208, 3); }},
      {"another value", [&] { cache.SetContentRefInt(button, 100208, 4); },
       [](Tovi::Controls::Button& b) { SetContentTextRefInt(b, 100208, 4); }},
      {"written elsewhere",
       [&] {
         button.SetContentText(Yorb::Misc::Utf8String("elsewhere"));
         cache.SetContentRefInt(button, 100208, 4);
       },
       [](Tovi::Controls::Button& b) { SetContentTextRefInt(b, 100208, 4); }},
      {"the id without the value", [&] { cache.SetContentRef(button, 100208); },
       [](Tovi::Controls::Button& b) { SetContentTextRef(b, 100208); }},
      {"cleared",
       [&] {
         cache.Clear();
         cache.SetContentRef(button, 100208);
       },
       [](Tovi::Controls::Button& b) { SetContentTextRef(b, 100208); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    Tovi::Controls::Button reference;
    step.reference(reference);
    EXPECT_EQ(ScreensFixture::Text(&button), ScreensFixture::Text(&reference));
    EXPECT_EQ(cache.Size(), 1u);
  }
  for (std::int32_t id : {100309, 100309, 100201}) {
    EXPECT_TRUE(cache.SetTextRef(block, id));
    Tovi::Controls::TextBlock reference;
    Element::Window::SetTextTextRef(reference, id);
    EXPECT_EQ(std::string(block.GetText().GetBuffer()), reference.GetText().GetBuffer());
  }
  block.SetText(Yorb::Misc::Utf8String("elsewhere"));
  EXPECT_TRUE(cache.SetTextRef(block, 100201));
  EXPECT_STREQ(block.GetText().GetBuffer(), "@100201");
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(CharacterScreen, NamesComeFromWithinTheRecord) {
  struct Case {
    const char* name;
    Network::LobbyClient::CharacterRecord record;
    std::string shown;
  };
  const std::string full(720 - CharacterSelectionPhase::kNameOffset, 'x');
  const Case cases[] = {{"empty name shows the id", TestSupport::NamedCharacter(4321, ""), "4321"},
                        {"plain name", TestSupport::NamedCharacter(1, "Cyd"), "Cyd"},
                        {"name filling the record", TestSupport::NamedCharacter(2, full), full}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(CharacterSelectionPhase::SlotName(c.record).GetBuffer()), c.shown) << c.name;
  Network::LobbyClient::LobbyRecord account;
  account.Store<std::uint32_t>(0, 9);
  std::memset(account.bytes.data() + AccountSelectionPhase::kNameOffset, 'n', 32);
  EXPECT_EQ(std::string(AccountSelectionPhase::AccountText(account).GetBuffer()),
            "9." + std::string(32, 'n'));
}

TEST(CharacterScreen, SmallButtonsEndOnTheTitleASlotOnTheRaceScreen) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria")};
  auto* screen = f.Show<CharacterSelectionPhase>(BootupManager::kCharacters, 2);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(f.music, (std::vector<std::uint32_t>{TitlePhase::kTitleMusic}))
      << "argument 2 restarts the music";

  // The storyboards each small button runs, heard on the buttons themselves.
  std::vector<std::string> first;
  std::vector<std::string> second;
  CompletionCommands onFirst({"MenuClose_Small_Slow", "MenuClose_Small_Fast"},
                             [&](const std::string& name) { first.push_back(name); });
  CompletionCommands onSecond({"MenuClose_Small_Slow", "MenuClose_Small_Fast"},
                              [&](const std::string& name) { second.push_back(name); });
  onFirst.AttachTo(*screen->GetSmallButton(0));
  onSecond.AttachTo(*screen->GetSmallButton(1));
  screen->Click(-2);
  EXPECT_TRUE(screen->IsBusy());
  EXPECT_EQ(first, (std::vector<std::string>{"MenuClose_Small_Fast"}));
  EXPECT_EQ(second, (std::vector<std::string>{"MenuClose_Small_Slow"})) << "the chosen one";
  screen->Click(0);  // the closing storyboards run: ignored
  EXPECT_TRUE(m.GetQueue().empty());
  screen->OnCompletion(CharacterSelectionPhase::kSmallClosed);
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, BootupManager::kTitle);
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->second, 1);
  m.ClearCommands();

  screen->Start(0);
  screen->Click(0);
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kCamera, C::kFadeLineup}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, 4);
  const auto* fade = m.GetQueue()[1].Get<FadeRequest>();
  EXPECT_EQ(fade->kind, 1);
  EXPECT_EQ(fade->index, 0);
  EXPECT_TRUE(fade->fadeOut);
  m.ClearCommands();
  screen->OnCompletion(CharacterSelectionPhase::kFinished);
  screen->OnCompletion("BootupMenu.SomethingElse");
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, BootupManager::kRace);
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->second, 0);
}

TEST(CharacterScreen, TheFormsCompletionCommandsReachTheScreen) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  auto* screen = f.Show<CharacterSelectionPhase>(BootupManager::kCharacters, 0);
  ASSERT_NE(screen, nullptr);
  // What a storyboard's end executes, here on the form's root window.
  EXPECT_TRUE(RunStoryboard(screen->GetForm()->GetRootWindow(), CharacterSelectionPhase::kFinished));
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, BootupManager::kRace);
  EXPECT_FALSE(RunStoryboard(screen->GetForm()->GetRootWindow(), "BootupMenu.NoSuchCommand"));
}

// ---- Deletion

TEST(DeleteScreen, FocusAnnouncesEachNewSlotOnce) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria"), TestSupport::NamedCharacter(0, ""),
                          TestSupport::NamedCharacter(33, "Brann")};
  auto* screen = f.Show<CharacterDeletePhase>(BootupManager::kDelete, 0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->GetSlotTag(0), 0);
  EXPECT_EQ(screen->GetSlotTag(1), -1);
  EXPECT_EQ(f.Control<Tovi::Controls::Button>(*screen, "Button_Chara_4")->GetVisibility(),
            Tovi::Visibility::Collapsed);
  EXPECT_FALSE(f.Control<Tovi::Controls::Button>(*screen, "Button_Chara_2")->GetIsEnabled());
  m.ClearCommands();
  for (std::int32_t tag : {0, 0, 1, 5, -1, 2, 2, 0}) screen->OnCharacterFocus(tag);
  std::vector<std::int32_t> announced;
  for (const auto& command : m.GetQueue()) announced.push_back(command.Get<NumberPair>()->first);
  EXPECT_EQ(announced, (std::vector<std::int32_t>{0, -1, 2, 0}));
}

TEST(DeleteScreen, BothConfirmationsCountdownDeleteRequestAndResult) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria"), TestSupport::NamedCharacter(42, "Brann")};
  auto* screen = f.Show<CharacterDeletePhase>(BootupManager::kDelete, 0);
  ASSERT_NE(screen, nullptr);
  BootupDialog* question = m.GetQuestionDialog();
  f.FramesUntil([&] { return question->IsLoaded(); }, 200);
  ASSERT_TRUE(question->IsLoaded());
  Tovi::Controls::Button* deleteButton = nullptr;
  question->GetForm()->FindName(Yorb::Misc::Utf8String("Button_1"), deleteButton);
  ASSERT_NE(deleteButton, nullptr);

  // First confirmation; its second button reopens the screen.
  screen->OnCharacterClick(1);
  screen->OnCharacterClick(0);  // pending: ignored
  EXPECT_EQ(m.GetCharacterRequest().characterId, 42u);
  EXPECT_EQ(m.GetCharacterRequest().slot, 1);
  f.Drain();
  EXPECT_STREQ(question->GetMessageText().GetBuffer(), "@100227/sBrann");
  question->Press(1);
  f.Drain();
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kDelete);
  EXPECT_FALSE(screen->IsBusy());

  // Again, now confirming: the second question with the countdown.
  screen->OnCharacterClick(1);
  f.Drain();
  question->Press(0);
  f.Frame();
  f.Frame();
  EXPECT_STREQ(question->GetMessageText().GetBuffer(), "@100223/i30/sBrann");
  EXPECT_TRUE(screen->IsTimerRunning());
  screen->StopTimer();  // the test's clock drives the seconds
  EXPECT_EQ(ScreensFixture::Text(deleteButton), "");
  EXPECT_FALSE(deleteButton->GetIsEnabled());
  // One tick a second: 29 down to 1, then the delete text.
  std::vector<std::string> shown;
  for (int second = 1; second < 30; ++second) {
    screen->OnTimer();
    shown.push_back(ScreensFixture::Text(deleteButton));
    EXPECT_FALSE(deleteButton->GetIsEnabled());
  }
  screen->OnTimer();
  ASSERT_EQ(shown.size(), 29u);
  EXPECT_EQ(shown.front(), "29");
  EXPECT_EQ(shown[27], "2");
  EXPECT_EQ(shown.back(), "1");
  EXPECT_EQ(ScreensFixture::Text(deleteButton), "@100213");
  EXPECT_TRUE(deleteButton->GetIsEnabled());
  EXPECT_FALSE(screen->IsCountdownRunning());

  // Delete: the deleting screen sends the request, the answer shows the
  // result, whose button leads back to the character selection.
  m.ClearCommands();
  question->Press(0);
  f.Drain();
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"delete 1 42"}));
  ASSERT_NE(f.lobby.last, nullptr);
  m.SetStep(BootupManager::kStepSucceeded);
  f.Drain();
  BootupDialog* message = m.GetMessageDialog();
  EXPECT_STREQ(message->GetMessageText().GetBuffer(), "@100229/sBrann");
  message->Press(0);
  f.Drain();
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kCharacters);
}

TEST(DeleteScreen, SecondAnswerNoRestartsTheCountdownAtThirty) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria")};
  auto* screen = f.Show<CharacterDeletePhase>(BootupManager::kDelete, 0);
  ASSERT_NE(screen, nullptr);
  screen->OnCharacterClick(0);
  screen->OnFirstAnswer(0);
  screen->StopTimer();
  for (int i = 0; i < 5; ++i) screen->OnTimer();
  EXPECT_EQ(screen->GetCountdown(), 25);
  m.ClearCommands();
  screen->OnSecondAnswer(1);
  EXPECT_EQ(screen->GetCountdown(), 30);
  EXPECT_FALSE(screen->IsCountdownRunning());
  ASSERT_EQ(Ids(m), (std::vector<std::int32_t>{C::kSetScreen}));
  EXPECT_EQ(m.GetQueue()[0].Get<NumberPair>()->first, BootupManager::kDelete);
  // A confirmation before the countdown ended deletes nothing.
  m.ClearCommands();
  screen->OnFirstAnswer(0);
  m.ClearCommands();
  screen->OnSecondAnswer(0);
  EXPECT_TRUE(m.GetQueue().empty());
}

TEST(DeleteScreen, ARefusedDeleteLeavesTheDeletingScreenOpen) {
  ScreensFixture f;
  BootupManager& m = f.MakeWithScreens();
  m.GetCharacterList() = {TestSupport::NamedCharacter(11, "Aria")};
  auto* screen = f.Show<CharacterDeletePhase>(BootupManager::kDelete, 0);
  ASSERT_NE(screen, nullptr);
  screen->OnCharacterClick(0);
  m.ClearCommands();
  m.SetScreen(BootupManager::kDeleting, 0);
  f.Drain();
  auto* deleting = dynamic_cast<CharacterDeletingPhase*>(m.GetScreen(BootupManager::kDeleting));
  ASSERT_NE(deleting, nullptr);
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"delete 0 11"}));
  m.SetStep(BootupManager::kStepFailed);
  f.Drain();
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kDeleting);
  EXPECT_STREQ(m.GetMessageDialog()->GetMessageText().GetBuffer(), "") << "no result dialog";
  EXPECT_TRUE(deleting->IsOpenRequested());
}

TEST(DeleteScreen, ALongMultiByteNameIsCutOnACharacterBoundary) {
  // 120 three-byte characters: 99 bytes hold 33 of them exactly; with a
  // one-byte lead the cut falls inside a character and steps back.
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += "\xE3\x81\x82";
  struct Case {
    const char* name;
    std::string text;
    std::size_t kept;
  };
  const Case cases[] = {{"whole characters", wide, 99}, {"cut inside one", "a" + wide, 97}};
  for (const Case& c : cases) {
    ScreensFixture f;
    BootupManager& m = f.MakeWithScreens();
    m.GetCharacterList() = {TestSupport::NamedCharacter(11, c.text)};
    auto* screen = f.Show<CharacterDeletePhase>(BootupManager::kDelete, 0);
    ASSERT_NE(screen, nullptr);
    m.ClearCommands();
    screen->OnCharacterClick(0);
    const CharacterRequest& request = m.GetCharacterRequest();
    EXPECT_EQ(strnlen(request.name.data(), request.name.size()), c.kept) << c.name;
    EXPECT_EQ(std::string(request.name.data(), c.kept), c.text.substr(0, c.kept)) << c.name;
    const auto* dialog = m.GetQueue().back().Get<BootDialogRequest>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(dialog->parameters[0].text), c.text.substr(0, c.kept)) << c.name;
  }
  EXPECT_EQ(Utf8PrefixLength("ab\xC3\xA9", 4, 3), 2u);
  EXPECT_EQ(Utf8PrefixLength("ab\xC3\xA9", 4, 4), 4u);
}

}  // namespace
}  // namespace Application::Main::Bootup::boot_screens_test
