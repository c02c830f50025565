#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"

#include <gtest/gtest.h>

#include "NameFixture.h"

namespace Application::Lua::Script::Client::Name::display_name_resolver_test {

using name_fixture::NamedControl;
using name_fixture::NameLog;
using name_fixture::NameTest;
using name_fixture::Str;
using Yorb::Misc::Utf8String;

class DisplayNameResolverTest : public NameTest {};

// Names come from row 222 of the name sheet with the id in slot 6; a request
// made before the sheet is there waits and is retried every frame.
TEST_F(DisplayNameResolverTest, NamesResolveThroughRow222OnceTheSheetIsThere) {
  std::vector<DisplayNameRecord> names;
  resolver->RequestName(1234, std::make_unique<NameLog>(&names));
  Frames(3);
  EXPECT_TRUE(names.empty()) << "no sheet list yet";
  EXPECT_FALSE(resolver->IsSheetReady());
  LoadSheets();
  for (int i = 0; i < 10 && names.empty(); ++i) Frames(1);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], (DisplayNameRecord{1234, Utf8String("name-1234"), 0, true}));
  EXPECT_EQ(resolver->GetPendingCount(), 0u);
  // Once the sheet is ready a request answers at once when its row is loaded.
  resolver->RequestName(7, std::make_unique<NameLog>(&names));
  for (int i = 0; i < 10 && names.size() < 2; ++i) Frames(1);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(Str(names[1].name), "name-7");
}

TEST_F(DisplayNameResolverTest, AResolvedCharacterAnswersAtOnceBeforeTheSheet) {
  NamedControl* hero = MakeCharacter("hero", 0xA0100001u, {-1, Utf8String("Hero"), 2, true});
  ASSERT_NE(hero, nullptr);
  std::vector<DisplayNameRecord> names;
  resolver->RequestForCharacter(*hero, 0xA0100001u, std::make_unique<NameLog>(&names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], hero->record);
  EXPECT_EQ(resolver->GetPendingCount(), 0u);
}

// Delivery updates a live character control with the request's flag; an
// index that names no character, or nothing, updates nothing.
TEST_F(DisplayNameResolverTest, DeliveryReachesLiveCharactersOnly) {
  NamedControl* hero = MakeCharacter("hero", 0xA0100001u, {55, Utf8String("old"), 0, false});
  NamedControl* quiet = MakeCharacter("quiet", 0xA0100002u, {56, Utf8String(), 0, false});
  AddControl("plain");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(quiet, nullptr);
  resolver->RefreshCharacterName(*hero, 0xA0100001u, true);
  resolver->RefreshCharacterName(*quiet, 0xA0100002u, false);
  resolver->Request(57, 0xA0F00009u, true, nullptr);  // no control has it
  EXPECT_EQ(hero->record.name, Utf8String("old")) << "the old text stays until delivery";
  LoadSheets();
  for (int i = 0; i < 10 && resolver->GetPendingCount() != 0; ++i) Frames(1);
  EXPECT_EQ(resolver->GetPendingCount(), 0u);
  ASSERT_EQ(hero->deliveries.size(), 1u);
  EXPECT_EQ(hero->deliveries[0], (std::pair<std::string, bool>{"name-55", true}));
  EXPECT_EQ(hero->record, (DisplayNameRecord{55, Utf8String("name-55"), 0, true}));
  ASSERT_EQ(quiet->deliveries.size(), 1u);
  EXPECT_EQ(quiet->deliveries[0], (std::pair<std::string, bool>{"name-56", false}));
}

}  // namespace Application::Lua::Script::Client::Name::display_name_resolver_test
