#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/Component/source/Tovi/DocumentModel/DocumentModelCheck.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::DocumentModel::document_sequences_test {

using TestSupport::Edit;
using TestSupport::ModelSession;
using Kind = Edit::Kind;

Edit Insert(std::u32string text, std::uint32_t at) {
  return {Kind::kInsert, std::move(text), at, 0, 0.0f, 0, 1.0f};
}
Edit Delete(std::uint32_t from, std::uint32_t to) {
  return {Kind::kDelete, {}, from, to, 0.0f, 0, 1.0f};
}
Edit Width(float width) {
  return {Kind::kWidth, {}, 0, 0, width, 0, 1.0f};
}
Edit Format(std::int32_t spacing, float scale) {
  return {Kind::kFormat, {}, 0, 0, 0.0f, spacing, scale};
}

TEST(DocumentSequencesTest, EditsKeepBothDocumentsEqualToThePlainText) {
  const struct {
    const char* name;
    float width;
    std::vector<Edit> edits;
  } cases[] = {
      {"typing a paragraph letter by letter",
       40.0f,
       {Insert(U"a", 0), Insert(U"b", 1), Insert(U" ", 2), Insert(U"cdef", 3), Insert(U"\n", 7),
        Insert(U"g", 8)}},
      {"a break typed into a wrapped line, then taken out",
       40.0f,
       {Insert(U"aaaa bbbb cccc dddd", 0), Insert(U"\n", 7), Delete(8, 7), Delete(0, 2)}},
      {"blank lines made and joined",
       30.0f,
       {Insert(U"ab\n\n\ncd", 0), Insert(U"\n", 3), Delete(2, 5), Delete(0, 100)}},
      {"a delete across wrapped and logical lines",
       24.0f,
       {Insert(U"one two three\nfour five\nsix seven eight", 0), Delete(5, 30), Insert(U"X Y Z\n", 3)}},
      {"width and format changes between edits",
       48.0f,
       {Insert(U"lorem ipsum dolor\nsit amet", 0), Width(20.0f), Insert(U"zz ", 6), Format(3, 2.0f),
        Delete(0, 3), Width(500.0f), Format(0, 1.0f), Insert(U"\n", 0)}},
      {"multi-byte text and end-of-text characters typed",
       33.0f,
       {Insert(U"\u00e9t\u00e9 \u20ac\u20ac \U0001F600x", 0), Insert(U"\u0003q\u0003", 3), Delete(2, 7)}},
      {"positions past the end", 40.0f, {Insert(U"abc", 50), Delete(80, 1), Insert(U"d\n", 99)}},
  };
  for (const auto& c : cases) {
    ::Tovi::Test::FixedAdvanceFontHost host;
    ModelSession session(c.width);
    for (std::size_t step = 0; step < c.edits.size(); ++step) {
      session.Apply(c.edits[step]);
      const std::string problem = session.Check();
      ASSERT_EQ("", problem) << c.name << ", edit " << step;
    }
  }
}

// Seeded random runs of every kind of edit, bounded in steps and length.
TEST(DocumentSequencesTest, RandomEditsKeepBothDocumentsEqualToThePlainText) {
  const std::u32string alphabet = U"abcdefgh      \n\n\u00e9\u20ac\U0001F600\u0003";
  for (const std::uint32_t seed : {1u, 77u, 20261217u}) {
    ::Tovi::Test::FixedAdvanceFontHost host;
    std::mt19937 random(seed);
    auto pick = [&random](std::uint32_t below) {
      return below == 0 ? 0u : static_cast<std::uint32_t>(random() % below);
    };
    ModelSession session(static_cast<float>(16 + pick(200)));
    for (int step = 0; step < 250; ++step) {
      const auto size = static_cast<std::uint32_t>(session.GetModel().size());
      const std::uint32_t action = pick(20);
      Edit edit;
      if (action < 10 || size < 4) {
        std::u32string text;
        for (std::uint32_t n = 1 + pick(action == 0 ? 40 : 4); n > 0; --n) {
          text += alphabet[pick(static_cast<std::uint32_t>(alphabet.size()))];
        }
        edit = Insert(text, pick(size + 1));
      } else if (action < 17 || size > 600) {
        const std::uint32_t from = pick(size + 1);
        edit = Delete(from, from + pick(action == 10 ? size : 12) - 4);
      } else if (action < 19) {
        edit = Width(static_cast<float>(1 + pick(300)));
      } else {
        edit = Format(static_cast<std::int32_t>(pick(3)), pick(2) == 0 ? 1.0f : 2.0f);
      }
      session.Apply(edit);
      const std::string problem = session.Check();
      ASSERT_EQ("", problem) << "seed " << seed << ", step " << step;
    }
  }
}

}  // namespace Tovi::DocumentModel::document_sequences_test
