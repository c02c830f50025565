// The argument lists of "_play" and "_replay": leading Booleans folded into
// a mask, then integers, then texts, reading stopped at the first value that
// fits no step, and the lists cut to the request's 8 integers and 5 texts.

#include "Application/Lua/Script/Client/Control/CutScene/CutScenePlayArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Application::Lua::Script::Client::Control::cut_scene_play_arguments_test {
namespace {

namespace GE = Component::Lua::GameEngine;

GE::Variant B(bool v) {
  return GE::Variant::Boolean(v);
}
GE::Variant I(std::int64_t v) {
  return GE::Variant::Integer(v);
}
GE::Variant S(const char* v) {
  return GE::Variant::String(Yorb::Misc::Utf8String(v));
}

std::vector<std::string> Texts(const CutScenePlayArguments& read) {
  std::vector<std::string> texts;
  for (const auto& text : read.texts) texts.emplace_back(text.GetBuffer());
  return texts;
}

TEST(CutScenePlayArguments, BooleansFoldIntoAMaskThenIntegersThenTexts) {
  struct Case {
    const char* name;
    GE::ValueVector values;
    std::vector<std::int32_t> integers;
    std::vector<std::string> texts;
    std::size_t dropped;
  };
  const std::vector<Case> cases = {
      {"true, false, true, 7, \"a\", 3: the trailing 3 is ignored",
       {B(true), B(false), B(true), I(7), S("a"), I(3)},
       {5, 7},
       {"a"},
       0},
      {"4, true: the Boolean after an integer ends the list", {I(4), B(true)}, {4}, {}, 0},
      {"nothing", {}, {}, {}, 0},
      {"only false Booleans still give a mask", {B(false), B(false)}, {0}, {}, 0},
      {"a float ends the list", {I(1), GE::Variant::Float(2.5), I(3)}, {1}, {}, 0},
      {"nil ends the list", {S("x"), GE::Variant::Nil(), S("y")}, {}, {"x"}, 0},
      {"nine integers: the ninth is cut",
       {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9)},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {},
       1},
      {"the mask counts as one of the eight",
       {B(true), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)},
       {1, 1, 2, 3, 4, 5, 6, 7},
       {},
       1},
      {"six texts: the sixth is cut",
       {S("a"), S("b"), S("c"), S("d"), S("e"), S("f")},
       {},
       {"a", "b", "c", "d", "e"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CutScenePlayArguments read = CutScenePlayArguments::Read(c.values);
    EXPECT_EQ(c.integers, read.integers);
    EXPECT_EQ(c.texts, Texts(read));
    EXPECT_EQ(c.dropped, read.dropped);
  }
}

TEST(CutScenePlayArguments, ALongListIsCutBeforeAnyCopy) {
  GE::ValueVector values;
  for (int i = 0; i < 200; ++i) values.push_back(I(i));
  for (int i = 0; i < 200; ++i) values.push_back(S("text"));
  const CutScenePlayArguments read = CutScenePlayArguments::Read(values);
  EXPECT_EQ(8u, read.integers.size());
  EXPECT_EQ(5u, read.texts.size());
  EXPECT_EQ(387u, read.dropped);
  // Forty leading Booleans: bits past the mask's 32 are dropped, not shifted out of range.
  GE::ValueVector booleans(40, B(true));
  EXPECT_EQ(std::vector<std::int32_t>{-1}, CutScenePlayArguments::Read(booleans).integers);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::cut_scene_play_arguments_test
