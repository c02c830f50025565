#include <gtest/gtest.h>

#include "Application/Talmere/Talmere.h"

namespace Application {
namespace {

TEST(TalmereTest, LanguageSettingSelectsLanguageAndRegion) {
  struct Case {
    std::int32_t setting;
    std::int32_t language;
    std::int32_t region;
  };
  const Case cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 3}, {5, 1, 2}, {-1, 1, 2}};
  for (const Case& c : cases) {
    std::int32_t language = -9;
    std::int32_t region = -9;
    Talmere::MapLanguageSetting(c.setting, &language, &region);
    EXPECT_EQ(language, c.language) << c.setting;
    EXPECT_EQ(region, c.region) << c.setting;
  }
}

TEST(TalmereTest, TicksEndAtTheLimitOrAfterAnEndRequest) {
  Talmere application;
  application.GetPacer() =
      YORB::Ulka::Engine::Media::UlkaTimer([] { return std::uint64_t{0}; }, [](std::uint32_t) {});
  application.SetTickLimit(3);
  EXPECT_TRUE(application.Update());
  EXPECT_TRUE(application.Update());
  EXPECT_FALSE(application.Update());

  Talmere second;
  second.GetPacer() =
      YORB::Ulka::Engine::Media::UlkaTimer([] { return std::uint64_t{0}; }, [](std::uint32_t) {});
  second.SetTickLimit(0);
  EXPECT_TRUE(second.Update());
  second.RequestEnd();
  EXPECT_FALSE(second.Update());
  EXPECT_FALSE(second.IsTextInputActive());
}

}  // namespace
}  // namespace Application
