#include "Application/Lua/Script/Client/Control/Math.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Control::Math_test {

namespace GE = Component::Lua::GameEngine;

class MathTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    control = new Math(0);
    engine.AddGlobalControl(Yorb::Misc::Utf8String("mathControl"), control);
    engine.SetControlActive(control, true);
  }
  Math* control = nullptr;
};

TEST_F(MathTest, ScriptsDrawWithTheirOwnSeedOrTheControls) {
  ASSERT_TRUE(
      Run("a, sa = mathControl:_randomIntegerWithSeed(1, 6, 0)\n"
          "b, sb = mathControl:_randomIntegerWithSeed(1, 6, 12345)\n"
          "c, sc = mathControl:_randomFloatWithSeed(0, 1, 12345)\n"
          "d, sd = mathControl:_randomFloatWithSeed(0, 1, 12345)\n"));
  EXPECT_EQ(Number("a"), 1);
  EXPECT_EQ(Number("sa"), 12345);
  EXPECT_EQ(Number("b"), 4);
  EXPECT_LT(Number("sb"), 0) << "the state's top bit reaches the script as a sign";
  EXPECT_EQ(Number("c"), 0.6551513671875);
  EXPECT_EQ(Number("d"), Number("c"));
  EXPECT_EQ(Number("sd"), Number("sc"));
  EXPECT_EQ(control->GetSeed(), 0u) << "the seeded forms leave the control's state";

  ASSERT_TRUE(
      Run("e = mathControl:_randomInteger(1, 6)\nf = mathControl:_randomInteger(1, 6)\n"
          "g = mathControl:_randomFloat(2.5, 2.5)\n"));
  EXPECT_EQ(Number("e"), 1);
  EXPECT_EQ(Number("f"), 4);
  EXPECT_EQ(Number("g"), 2.5);
  EXPECT_NE(control->GetSeed(), 0u);
  EXPECT_TRUE(errors->runtime.empty());
}

}  // namespace Application::Lua::Script::Client::Control::Math_test
