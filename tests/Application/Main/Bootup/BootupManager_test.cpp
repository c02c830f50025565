// The boot manager against a scripted lobby: the fresh start to the
// character lineup, error answers, the commands that used to wait for ever,
// the preview lineups and their shared characters.

#include "Application/Main/Bootup/BootupManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Application/Main/Bootup/BootupProgramServices.h"
#include "Application/Main/Bootup/PreviewEvents.h"
#include "Application/Main/Bootup/TalmereLobbyCallback.h"
#include "Application/Main/Element/BootElements.h"
#include "Application/Main/Element/CharaElement.h"
#include "BootupTestSupport.h"

namespace Application::Main::Bootup::bootup_manager_test {
namespace {

using TestSupport::Account;
using TestSupport::BootFixture;
using TestSupport::Character;
namespace C = Command;

constexpr std::uint32_t kAppearanceReadyType = 61 + 3;
constexpr std::uint16_t kCreatePacket = 12;
constexpr std::uint16_t kVisibilityPacket = 20 + 33;

std::string SelectText(std::int32_t model) {
  Network::GameAttributeManager::Data::ClientSelectData select;
  Network::GameAttributeManager::Data::SelectGraphics graphics;
  graphics.push_back(model);
  graphics.push_back(3);
  select.SetParamGraphics(graphics);
  const auto text = select.ToBase64String();
  return std::string(text.GetBuffer(), text.GetByteLength());
}

void MarkPreviewsReady(BootFixture& f) {
  for (std::uint32_t id : f.manager->GetPreviewIds())
    f.container->OnMainPacket(kAppearanceReadyType, id, nullptr, 0);
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

TEST(BootupManagerFlow, FreshStartReachesTheCharacterLineup) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kTitle}));
  EXPECT_EQ(f.container->GetSystemConfig().GetAccountHigh(), 0u);
  m.Start(true);
  const std::uint64_t begin = f.now;
  f.FramesUntil([&] { return m.GetCurrentScreen() == BootupManager::kTitle; });
  ASSERT_EQ(m.GetCurrentScreen(), BootupManager::kTitle);
  EXPECT_GT(f.now - begin, 1500u);
  for (const char* path : {DescriptionLoader::kFormPath, BootupDialog::kOneButtonForm,
                           BootupDialog::kTwoButtonForm, StatusLoader::kFormPath})
    EXPECT_TRUE(Contains(f.loadedPaths, path)) << path;
  f.Drain();
  ASSERT_NE(f.screens[BootupManager::kTitle], nullptr);
  EXPECT_EQ(f.screens[BootupManager::kTitle]->starts, 1);

  // The title's start button: the login program, its start and its result.
  m.PushCommand(C::kLoginProgram);
  f.Drain();
  ASSERT_EQ(f.login.starts.size(), 1u);
  m.OnLoginMessage(BootupManager::kLoginStartedMessage);
  EXPECT_TRUE(f.screens[BootupManager::kTitle]->buttonsEnabled);
  f.login.result = std::string(56, 'a');
  m.OnLoginMessage(BootupManager::kLoginResultMessage);
  EXPECT_EQ(f.lobby.requests, (std::vector<std::string>{"connect"}));
  ASSERT_NE(f.lobby.last, nullptr);
  f.lobby.last->onConnect({});
  EXPECT_EQ(f.QueueIds(),
            (std::vector<std::int32_t>{C::kShowLoading, C::kLobbyLogin, C::kCloseMenu, C::kReadParts,
                                       C::kReadTemplates, C::kReadLooks, C::kEffectLoad, C::kEffectStart,
                                       C::kBackground, C::kBootMap, C::kBootupEvent8, C::kCheckAccounts}));
  f.sheets.FillAll();
  // The effect actor reports its file loaded once asked.
  f.FramesUntil([&] { return m.GetCurrentCommand() == C::kEffectLoad; }, 400);
  ASSERT_EQ(m.GetCurrentCommand(), C::kEffectLoad);
  f.Frame();
  EXPECT_EQ(m.GetCurrentCommand(), C::kEffectLoad);
  const std::uint32_t loaded = 1;
  f.container->OnMainPacket(Element::EffectElement::kLoadedEvent + 3, m.GetEffectElement()->GetId(), &loaded,
                            sizeof loaded);
  f.FramesUntil([&] { return m.GetCurrentCommand() == C::kCheckAccounts; }, 400);
  EXPECT_TRUE(m.IsEffectOn());
  ASSERT_EQ(m.GetCurrentCommand(), C::kCheckAccounts);
  EXPECT_TRUE(Contains(f.lobby.requests, "lobby login " + std::string(56, 'a')));
  EXPECT_TRUE(m.AreSheetsRead());
  EXPECT_TRUE(m.IsHoldingTargetCommands());
  // Command 39 queued an open of the background on each update until it loaded.
  f.Frame();
  EXPECT_EQ(m.GetCurrentCommand(), C::kCheckAccounts);

  // One account: its service login follows at once.
  const std::uint32_t region = 2;
  f.lobby.last->onLobbyLogin({Account(0x1234, 7, "main")}, &region);
  EXPECT_EQ(f.container->GetSystemConfig().GetRegion(), 2);
  f.FramesUntil([&] { return Contains(f.lobby.requests, "service login 7 4660"); }, 50);
  ASSERT_TRUE(Contains(f.lobby.requests, "service login 7 4660"));
  EXPECT_EQ(f.container->GetSystemConfig().GetAccountHigh(), 0x1234u);

  const std::string text = SelectText(4);
  f.lobby.last->onServiceLogin({Character(501, 0, text.c_str()), Character(502, 1, "not a record")});
  EXPECT_EQ(f.QueueIds(),
            (std::vector<std::int32_t>{C::kBuildLineup, C::kStartScreen, C::kHideLoading, C::kSetScreen}));
  f.sender.packets.clear();
  f.FramesUntil([&] { return m.GetCurrentCommand() == C::kBuildLineup && m.GetStep() == 1; }, 20);
  ASSERT_EQ(m.GetPreviewIds().size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(m.GetPreviewIds()[i], 0xC0000040u + i);
  const auto creates = f.sender.TargetsOf(kCreatePacket);
  ASSERT_EQ(creates.size(), 22u);
  EXPECT_EQ(creates.front(), 0xC0000040u);
  EXPECT_EQ(creates.back(), 0xC0000055u);
  EXPECT_TRUE(m.IsCharacterReadable(0));
  EXPECT_FALSE(m.IsCharacterReadable(1));
  const auto& lineup = m.GetLineup(0);
  ASSERT_EQ(lineup.size(), 8u);
  EXPECT_EQ(lineup[0]->GetId(), 0xC0000040u);
  EXPECT_EQ(lineup[0]->GetAppearanceWord(0), 4u);
  // Member 0 shown, the others hidden.
  const auto shown = f.sender.TargetsOf(kVisibilityPacket);
  EXPECT_NE(std::find(shown.begin(), shown.end(), 0xC0000040u), shown.end());
  MarkPreviewsReady(f);
  f.Drain();
  EXPECT_EQ(m.GetCurrentLineup(), 0);
  EXPECT_EQ(m.GetSelectedMember(0), 0);
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kCharacters);
  // Started by the single account's command 18 and again by the screen switch
  // (opening an open screen changes nothing).
  EXPECT_EQ(f.screens[BootupManager::kCharacters]->starts, 2);
  EXPECT_TRUE(f.errors.Codes().empty());
}

TEST(BootupManagerFlow, ReturnToTheLobbyHidesTheLoadingScreenFirst) {
  BootFixture f;
  f.container->ShowLoading(false, false);
  BootupManager& m = f.Make(1);
  EXPECT_FALSE(f.container->IsLoadingOpen());
  EXPECT_EQ(f.QueueIds(),
            (std::vector<std::int32_t>{C::kLobbyLogin, C::kReadParts, C::kReadTemplates, C::kReadLooks,
                                       C::kBackground, C::kBootMap, C::kCheckAccounts, C::kLobbyStart}));
  // The lobby client of the earlier boot is still connected: the login goes.
  f.lobby.connected = true;
  f.login.result = "ab";
  f.Frame();
  EXPECT_TRUE(Contains(f.lobby.requests, "lobby login ab"));
  (void)m;
}

TEST(BootupManagerFlow, SetScreenOfTheCurrentKindQueuesNothing) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.ClearCommands();
  m.SetScreen(BootupManager::kAccounts, 0);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kStartScreen}));
  m.SetScreen(BootupManager::kAccounts, 0);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kStartScreen}));
}

TEST(BootupManagerFlow, TheRunAgainFlagRunsFollowingCommandsInOneUpdate) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> queued;
    std::vector<std::int32_t> leftAfterOneUpdate;
  };
  const Case cases[] = {
      {"without the flag one command an update",
       {C::kNothing, C::kNothing, C::kNothing},
       {C::kNothing, C::kNothing}},
      {"on until switched off",
       {C::kRunAgainOn, C::kNothing, C::kNothing, C::kRunAgainOff, C::kNothing},
       {C::kNothing}},
      {"left on, the whole queue", {C::kRunAgainOn, C::kNothing, C::kNothing, C::kNothing}, {}},
      {"switched off first", {C::kRunAgainOff, C::kNothing}, {C::kNothing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootFixture f;
    BootupManager& m = f.Make(0);
    m.ClearCommands();
    for (std::int32_t id : c.queued) m.PushCommand(id);
    m.Update();
    EXPECT_EQ(f.QueueIds(), c.leftAfterOneUpdate);
    EXPECT_EQ(m.GetCurrentCommand(), 0);
  }
}

TEST(BootupManagerErrors, AnswersClearTheQueueAndGoBack) {
  struct Case {
    const char* name;
    std::uint32_t code;
    std::int32_t screen;
    bool exits;
  };
  const Case cases[] = {
      {"name taken mid-creation", 13004, BootupManager::kName, false},
      {"general lobby error", 13005, BootupManager::kName, false},
      {"lobby time-out", 13001, BootupManager::kTitle, false},
      {"lobby notice", 13010, BootupManager::kTitle, false},
      {"login program missing", 12001, BootupManager::kClassId, true},
      {"other code", 50002, BootupManager::kClassId, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootFixture f;
    BootupManager& m = f.Make(0);
    m.ClearCommands();
    m.SetScreen(BootupManager::kClassId, 0);
    m.PushCommand(C::kMakeCharacter);
    m.PushCommand(C::kGameLogin);
    const std::size_t queued = m.GetQueue().size();
    m.OnErrorResult(c.code, 0, nullptr);
    EXPECT_EQ(m.GetCurrentScreen(), c.screen);
    EXPECT_EQ(f.container->IsExitRequested(), c.exits);
    if (c.screen == BootupManager::kName) {
      EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kStartScreen}));
      EXPECT_EQ(m.GetQueue().front().Get<ScreenRequest>()->screen, f.screens[BootupManager::kName]);
    } else if (c.exits) {
      EXPECT_TRUE(m.GetQueue().empty());
      EXPECT_EQ(f.login.closes, 1);
    } else if (c.screen == BootupManager::kClassId) {
      EXPECT_EQ(m.GetQueue().size(), queued);
    }
  }
}

TEST(BootupManagerErrors, LobbyErrorTextsFollowTheCodes) {
  struct Case {
    const char* name;
    std::int32_t code;
    std::uint16_t textId;
    std::uint32_t shown;
    std::size_t parameters;
  };
  const Case cases[] = {
      {"listed code", 1003, 13020, 13005, 2},
      {"plain text id", 7, 13004, 13004, 2},
      {"text id with message", 7, 13100, 13100, 3},
      {"below the plain range", 7, 13001, 13001, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootFixture f;
    BootupManager& m = f.Make(0);
    Network::LobbyClient::LobbyErrorInfo error{c.code, 9, 5, Yorb::Misc::Utf8String("msg"), c.textId};
    m.GetLobbyCallback()->onError(&error);
    EXPECT_EQ(m.GetStep(), BootupManager::kStepFailed);
    ASSERT_EQ(f.errors.reports.size(), 1u);
    EXPECT_EQ(f.errors.reports[0].code, c.shown);
    ASSERT_EQ(f.errors.reports[0].parameters.size(), c.parameters);
    EXPECT_STREQ(f.errors.reports[0].parameters[1].GetBuffer(), "9");
    if (c.parameters == 3) EXPECT_STREQ(f.errors.reports[0].parameters[2].GetBuffer(), "msg");
  }
}

void CountCompletion(void* argument, std::int32_t value) {
  auto* calls = static_cast<std::vector<std::int32_t>*>(argument);
  calls->push_back(value);
}

// Commands that used to stay current for good each end now.
TEST(BootupManagerMended, CommandsThatWaitedForEverEnd) {
  struct Case {
    const char* name;
    std::function<void(BootFixture&, BootupManager&)> setUp;
    std::function<void(BootFixture&, BootupManager&)> during;
    std::vector<std::uint32_t> errors;
  };
  std::vector<std::int32_t> calls;
  const Case cases[] = {
      {"23 without a connection",
       [](BootFixture&, BootupManager& m) { m.PushCommand(C::kCheckAccounts); },
       nullptr,
       {BootupManager::kNoAccounts}},
      {"9 without an action",
       [](BootFixture&, BootupManager& m) { m.PushCommand(C::kNoAction9); },
       nullptr,
       {}},
      {"42 without an action",
       [](BootFixture&, BootupManager& m) { m.PushCommand(C::kNoAction42); },
       nullptr,
       {}},
      {"11 on a lobby failure",
       [&](BootFixture&, BootupManager& m) {
         CharacterRequest request;
         request.slot = 2;
         request.characterId = 77;
         request.completion = {&CountCompletion, &calls};
         m.PushCommandWithData(C::kDeleteCharacter, request);
       },
       [](BootFixture& f, BootupManager&) {
         Network::LobbyClient::LobbyErrorInfo error{5, 0, 5, Yorb::Misc::Utf8String("x"), 13011};
         f.lobby.last->onError(&error);
       },
       {13011}},
      {"13 on a lobby failure",
       [&](BootFixture&, BootupManager& m) {
         m.PushCommandWithData(C::kMakeCharacter, Completion{&CountCompletion, &calls});
       },
       [](BootFixture& f, BootupManager&) {
         Network::LobbyClient::LobbyErrorInfo error{5, 0, 5, Yorb::Misc::Utf8String("x"), 13050};
         f.lobby.last->onError(&error);
       },
       {13050}},
      {"28 on a lobby failure",
       [](BootFixture&, BootupManager& m) {
         m.PushCommandWithData(C::kServiceLogin, LobbySelection{1, 2});
       },
       [](BootFixture& f, BootupManager&) { f.lobby.last->onError(nullptr); },
       {}},
      {"18 for a screen that can't be made",
       [](BootFixture& f, BootupManager& m) {
         f.screensMade = false;
         m.PushCommandWithData(C::kSetScreen, NumberPair{BootupManager::kDelete, 0});
         m.PushCommandWithData(C::kStartScreen, ScreenRequest{nullptr, 0});
       },
       nullptr,
       {}},
      {"a request the lobby can't send",
       [](BootFixture& f, BootupManager& m) {
         f.lobby.refuse = true;
         m.PushCommandWithData(C::kGameLogin, LobbySelection{1, 2});
       },
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    BootFixture f;
    BootupManager& m = f.Make(0);
    m.ClearCommands();
    c.setUp(f, m);
    f.Frame();
    if (c.during) c.during(f, m);
    f.Drain(10);
    EXPECT_EQ(m.GetCurrentCommand(), 0);
    EXPECT_TRUE(m.GetQueue().empty());
    EXPECT_EQ(f.errors.Codes(), c.errors);
    EXPECT_TRUE(calls.empty());
  }
}

TEST(BootupManagerMended, DialogKindsOtherThanOneOrTwoButtonsAreRefused) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.ClearCommands();
  std::vector<std::int32_t> calls;
  m.PushCommandWithData(C::kDialog, Boxed(BootDialogRequest(&CountCompletion, &calls, 2, 100, 0, 0, 0, 1)));
  f.Frame();
  EXPECT_EQ(m.GetCurrentCommand(), 0);
  EXPECT_NE(m.GetCurrentScreen(), BootupManager::kDialogShown);
  ASSERT_FALSE(f.notes.empty());
  EXPECT_NE(f.notes.back().find("kind 2 is refused"), std::string::npos);

  // A two-button question answers through its result function.
  BootDialogRequest question(&CountCompletion, &calls, 1, 100, 0, 0, 1, 3);
  question.AddNumber(5);
  m.PushCommandWithData(C::kDialog, Boxed(question));
  f.Frame();
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kDialogShown);
  EXPECT_STREQ(m.GetQuestionDialog()->GetMessageText().GetBuffer(), "@100/i5");
  m.GetQuestionDialog()->Press(1);
  m.GetQuestionDialog()->Press(0);
  f.Frame();
  EXPECT_EQ(calls, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(m.GetCurrentCommand(), 0);
}

TEST(BootupManagerLogin, AProgramThatDoesNotStartShowsItsErrorAndHearsNoOne) {
  // No program file lies beside the tests: the start fails, and a result
  // from any process is ignored.
  BootFixture f;
  BootupManager& m = f.Make(0);
  HandOffLoginProgram program(nullptr);
  program.Start(m, 1, nullptr);  // no program file beside the tests: it does not start
  const std::uint8_t result[28] = {1};
  program.Deliver(424242, {BootupManager::kLoginResultMessage, sizeof result, result});
  EXPECT_TRUE(f.lobby.requests.empty());
  EXPECT_EQ(f.errors.Codes(), (std::vector<std::uint32_t>{BootupManager::kLoginProgramFailed}));
  ASSERT_EQ(f.errors.reports[0].kind, Element::ErrorReport::Kind::kText);
  EXPECT_STREQ(f.errors.reports[0].text.GetBuffer(), "gorvalogin_old.exe");
}

TEST(BootupManagerLobby, ZeroAccountsGiveTheAccountScreenAndErrorZeroCharactersGoOn) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.ClearCommands();
  m.GetLobbyCallback()->onConnect({});
  m.ClearCommands();
  m.GetLobbyCallback()->onLobbyLogin({}, nullptr);
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kHideLoading, C::kSetScreen}));
  m.ClearCommands();
  m.PushCommand(C::kCheckAccounts);
  f.Frame();
  EXPECT_EQ(f.errors.Codes(), (std::vector<std::uint32_t>{BootupManager::kNoAccounts}));
  m.GetLobbyCallback()->onServiceLogin({});
  EXPECT_EQ(f.errors.Codes(),
            (std::vector<std::uint32_t>{BootupManager::kNoAccounts, BootupManager::kNoCharacters}));
  EXPECT_EQ(f.QueueIds(), (std::vector<std::int32_t>{C::kBuildLineup, C::kSetScreen}));
  EXPECT_TRUE(m.IsServiceLoginDone());
}

TEST(BootupManagerLobby, CharacterAnswersReleaseTheWaitingCommandAndUpdateTheList) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.GetCharacterList() = {Character(10, 0, ""), Character(11, 1, "")};
  m.GetLobbyCallback()->onMakeCharacter({Character(12, 1, "")});
  EXPECT_EQ(m.GetStep(), BootupManager::kStepSucceeded);
  EXPECT_EQ(m.GetCharacterList()[1].GetCharacterId(), 12u);
  m.GetLobbyCallback()->onMakeCharacter({Character(13, 5, "")});
  EXPECT_EQ(m.GetCharacterList()[1].GetCharacterId(), 12u);
  m.GetLobbyCallback()->onDeleteCharacterName({Character(10, 0, "")});
  EXPECT_EQ(m.GetCharacterList()[0].GetCharacterId(), 0u);
  m.GetLobbyCallback()->onReserveCharacterName({Character(99, 0, "")});
  EXPECT_EQ(m.GetRegisterData().nameResult, 99u);
}

TEST(BootupPreview, ALineupWithEveryPreviewInUseReusesTheOldest) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.ClearCommands();
  // 8 + 5 + 4 + 4 = 21 in use, then 8 more for the largest class group.
  auto build = [&](std::int32_t kind) {
    m.PushCommandWithData(C::kBuildLineup, NumberPair{kind, 1});
    f.Frame();
    MarkPreviewsReady(f);
    f.Drain(10);
  };
  build(0);
  build(1);
  build(3);
  build(5);
  EXPECT_EQ(m.GetReuseCount(), 1u);
  Element::CharaElement* oldest = m.GetLineup(0)[0];
  m.PushCommandWithData(C::kSelectMember, NumberPair{3, 5});
  f.Drain(5);
  EXPECT_EQ(m.GetChosenClassGroup(), 3);
  build(6);
  const auto& classes = m.GetLineup(6);
  ASSERT_EQ(classes.size(), 8u);
  for (const auto* member : classes) EXPECT_NE(member, nullptr);
  EXPECT_NE(std::find(classes.begin(), classes.end(), oldest), classes.end());
  EXPECT_EQ(m.GetLineup(0)[0], nullptr);
  EXPECT_EQ(m.GetPreviewIds().size(), 22u);
  EXPECT_NE(
      std::find_if(f.notes.begin(), f.notes.end(),
                   [](const std::string& n) { return n.find("oldest is reused") != std::string::npos; }),
      f.notes.end());
  // Releasing gives them back.
  m.PushCommandWithData(C::kReleaseLineup, NumberPair{6, 0});
  f.Drain(5);
  EXPECT_EQ(m.GetReuseCount(), 8u);
}

TEST(BootupPreview, TemplateOrderIsAPermutationFixedPerManagerAndSeed) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  std::vector<std::int32_t> first;
  for (int row = 0; row < 15; ++row) {
    std::array<std::int32_t, 4> order{};
    for (int p = 0; p < 4; ++p) order[static_cast<std::size_t>(p)] = m.GetTemplateOrder(row, p);
    std::array<std::int32_t, 4> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<std::int32_t, 4>{0, 1, 2, 3}));
    first.insert(first.end(), order.begin(), order.end());
  }
  BootupServices other = f.Services();
  other.templateSeed = 8;
  BootupManager second(*f.container, 0, other);
  std::vector<std::int32_t> again;
  for (int row = 0; row < 15; ++row)
    for (int p = 0; p < 4; ++p) again.push_back(second.GetTemplateOrder(row, p));
  EXPECT_NE(first, again);
}

TEST(BootupPreview, AppearanceValuesPackIntoTheBlockAndTheRecord) {
  BootFixture f;
  BootupManager& m = f.Make(0);
  m.SetAppearanceValue(static_cast<std::int32_t>(AppearanceKind::kFaceEye), 5, 0);
  m.SetAppearanceValue(static_cast<std::int32_t>(AppearanceKind::kHair), 300, 0);
  m.SetAppearanceValue(static_cast<std::int32_t>(AppearanceKind::kSkintone), 9, 0);
  EXPECT_EQ(Packing::kFaceEye.Get(m.GetAppearanceBlock().words[AppearanceBlock::kFaceWord]), 5u);
  EXPECT_EQ(Packing::kHair.Get(m.GetAppearanceBlock().words[AppearanceBlock::kHairWord]), 300u);
  EXPECT_EQ(m.GetRegisterData().GetAppearance(AppearanceKind::kSkintone), 9);
  EXPECT_EQ(m.GetAppearanceBlock().ColourWord() & 0x3FFu, 9u);
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_manager_test

namespace Application::Main::Bootup::bootup_manager_test {
namespace {

class RecordingHolder : public Element::AccountHolder {
 public:
  void SetAccount(std::uint32_t first, std::uint32_t second) override { pairs.emplace_back(first, second); }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};

TEST(BootupManagerLobby, TheSelectedAccountIsKeptAndANonZeroOneHandedOn) {
  BootFixture f;
  RecordingHolder holder;
  f.container->SetAccountHolder(&holder);
  f.container->SetAccountId(5, 6);
  BootupManager& m = f.Make(0);
  // The manager clears it: stored, not handed on.
  EXPECT_EQ(f.container->GetSystemConfig().GetAccountHigh(), 0u);
  EXPECT_EQ(f.container->GetSystemConfig().GetAccountLow(), 0u);
  m.ClearCommands();
  m.PushCommandWithData(C::kServiceLogin, LobbySelection{3, 0xABCD});
  f.Frame();
  EXPECT_EQ(holder.pairs, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 6}, {0xABCD, 0}}));
  f.container->SetAccountHolder(nullptr);
}

// The idle action (a look away by the selected preview while the camera is
// in mode 3) comes once more than 10 s passed since the last one, whatever
// the steps of the clock in between, and at once after the clock went back.
TEST(BootupManagerTimed, IdleActionComesAfterItsPeriodAndWhenTheClockGoesBack) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> steps;
    std::vector<int> actions;
  };
  const Case cases[] = {
      {"exactly the period is not yet", {10000}, {0}},
      {"one past the period", {10001}, {1}},
      {"small steps add up", {4000, 4000, 2000, 1}, {0, 0, 0, 1}},
      {"the period counts again from the action", {10001, 10000, 1}, {1, 0, 1}},
      {"a clock that went back", {-1}, {1}},
      {"a clock that went back and on again", {-3000, 2000, 10001}, {1, 0, 1}},
  };
  static constexpr std::uint16_t kActionPacket =
      PreviewEvents::kActionByName + Element::TalmereElement::kPacketFirstEvent;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootFixture f;
    BootupManager& m = f.Make(0);
    m.ClearCommands();
    m.PushCommandWithData(C::kBuildLineup, NumberPair{1, 0});
    f.Frame();
    MarkPreviewsReady(f);
    f.Drain(10);
    m.SelectLineupMember(0, 1);
    m.SetCameraMode(3);
    const auto actions = [&f] {
      return std::count_if(f.sender.packets.begin(), f.sender.packets.end(),
                           [](const auto& p) { return p.type == kActionPacket; });
    };
    // A first action puts the idle period's start at a known moment.
    f.now += 20000;
    m.Update();
    ASSERT_EQ(actions(), 1);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto before = actions();
      f.now = static_cast<std::uint64_t>(static_cast<std::int64_t>(f.now) + c.steps[i]);
      m.Update();
      EXPECT_EQ(actions() - before, c.actions[i]) << "step " << i;
    }
  }
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_manager_test
