// A character's display name through the real resolver: a name id keeps the
// old text until row 222 of the name sheet gives the name, then
// "_onUpdateDisplayName" runs with the id; a nameplate line's text reaches
// the plate once the character's name and the row are there.

#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "tests/Application/Lua/Script/Client/Name/NameFixture.h"

namespace Application::Lua::Script::Client::Chara::chara_display_name_test {

using Yorb::Misc::Utf8String;

class Plates : public CharaNameplateOperations {
 public:
  void SetMessage(IndividualIndex, std::int32_t line, const Utf8String& text) override {
    messages.push_back(std::to_string(line) + ":" + text.GetBuffer());
  }
  void SetColor(IndividualIndex, std::int32_t, float, float, float, float) override {}
  void SetIcon(IndividualIndex, std::int32_t, std::int32_t, std::int32_t) override {}
  void SetGauge(IndividualIndex, std::int32_t, std::int32_t) override {}
  void SetVisible(IndividualIndex, bool) override {}
  bool IsVisible(IndividualIndex) const override { return false; }
  std::vector<std::string> messages;
};

class CharaDisplayNameTest : public Name::name_fixture::NameTest {
 protected:
  void SetUp() override {
    NameTest::SetUp();
    services_.resolver = resolver.get();
    services_.adapter = adapter.get();
    services_.nameplates = &plates_;
    ASSERT_NE(engine.DefineClass(new Control::ActorBase, Utf8String("ActorBaseClass"), Utf8String()),
              nullptr);
    ASSERT_NE(engine.DefineClass(new CharaBase(&services_), Utf8String("CharaBaseClass"),
                                 Utf8String("ActorBaseClass")),
              nullptr);
    ASSERT_TRUE(
        Run("names = '' function CharaBaseClass:_onUpdateDisplayName(a, b) "
            "names = names .. tostring(a) .. '/' .. tostring(b) .. ' ' end"));
    hero_ = dynamic_cast<CharaBase*>(
        engine.CreateInstance(Utf8String("hero"), Utf8String("CharaBaseClass"), kHero));
    ASSERT_NE(hero_, nullptr);
    engine.SetControlActive(hero_, true);
    hero_->SetTextDataName(Utf8String("ctl/text"));
  }
  static constexpr Component::Lua::GameEngine::IndividualIndex kHero = 0xA0100001u;
  CharaServices services_;
  Plates plates_;
  CharaBase* hero_ = nullptr;
};

TEST_F(CharaDisplayNameTest, ANameIdResolvesThroughTheNameSheet) {
  ASSERT_TRUE(Run("hero:_setDisplayName('Old', 0) names = ''"));
  ASSERT_TRUE(Run("hero:_setDisplayName(1234) l = hero:_getLocalizedDisplayName()"));
  EXPECT_EQ(Text("l"), "Old");
  EXPECT_EQ(Text("names"), "");
  LoadSheets();
  for (int i = 0; i < 10 && resolver->GetPendingCount() != 0; ++i) Frames(1);
  ASSERT_TRUE(Run("l = hero:_getLocalizedDisplayName() n, a = hero:_getDisplayName()"));
  EXPECT_EQ(Text("l"), "name-1234");
  EXPECT_EQ(Number("n"), 1234);
  EXPECT_EQ(Text("names"), "1234/nil ");
}

TEST_F(CharaDisplayNameTest, ANameplateLineShowsTheRowWithTheCharactersName) {
  ASSERT_TRUE(Run("hero:_setDisplayName('Hero', 0)"));
  LoadSheets();
  ASSERT_TRUE(Run("hero:_setNameplate(2, hero, 11, 'arg')"));
  for (int i = 0; i < 10 && plates_.messages.empty(); ++i) Frames(1);
  EXPECT_EQ(plates_.messages, std::vector<std::string>{"2:t:arg"});
}

}  // namespace Application::Lua::Script::Client::Chara::chara_display_name_test
