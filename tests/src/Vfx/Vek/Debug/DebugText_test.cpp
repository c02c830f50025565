// The text cursor, the log page list and the definition walker.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Vfx/Vek/Debug/DebugPageList.h"
#include "src/Vfx/Vek/Debug/DefinitionWalker.h"
#include "src/Vfx/Vek/Debug/DuplicateString.h"
#include "src/Vfx/Vek/Debug/LinkRoutines.h"
#include "src/Vfx/Vek/Debug/ResourceIdText.h"
#include "src/Vfx/Vek/Debug/TextCursor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

struct Drawn {
  std::int32_t x, y;
  std::string text;
  TextColour colour;
  std::int32_t size;
};

struct Recorder : ITextOutput {
  std::vector<Drawn> calls;
  void DrawText(std::int32_t x, std::int32_t y, const char* text, const TextColour& colour,
                std::int32_t size) override {
    calls.push_back({x, y, text, colour, size});
  }
};

TEST(TextCursor, PrintsShadowedLinesSixteenApart) {
  Recorder out;
  TextCursor cursor(&out);
  cursor.Start(10, 20);
  cursor.SetColour(kTextYellow);
  cursor.Print("a%d", 1);
  cursor.Print("%s", std::string(5000, 'x').c_str());
  ASSERT_EQ(out.calls.size(), 4u);
  EXPECT_EQ(out.calls[0].x, 11);
  EXPECT_EQ(out.calls[0].y, 21);
  EXPECT_EQ(out.calls[0].colour.r, 0.0f);
  EXPECT_EQ(out.calls[1].text, "a1");
  EXPECT_EQ(out.calls[1].colour.b, 0.0f);
  EXPECT_EQ(out.calls[1].size, 10);
  EXPECT_EQ(out.calls[3].y, 36);
  EXPECT_EQ(out.calls[3].text.size(), 4095u);
  EXPECT_EQ(cursor.y(), 52);
  cursor.Reset();
  EXPECT_EQ(cursor.x(), 0);
  EXPECT_EQ(cursor.colour().b, 1.0f);
}

TEST(CombineTransforms, ScalesMultiplyPositionsAddRotationsCompose) {
  Transform first{{1, 2, 3, 4}, {0, 0, 0, 0}, {2, 3, 4, 5}};
  Transform second{{10, 20, 30, 40}, {0, 0, 0, 7}, {0.5f, 2, 1, 2}};
  Transform result{};
  CombineTransforms(first, second, result);
  EXPECT_FLOAT_EQ(result.position.x, 11);
  EXPECT_FLOAT_EQ(result.position.w, 44);
  EXPECT_FLOAT_EQ(result.scale.x, 1);
  EXPECT_FLOAT_EQ(result.scale.w, 10);
  EXPECT_NEAR(result.rotation.x, 0, 1e-6);
  EXPECT_NEAR(result.rotation.y, 0, 1e-6);
  EXPECT_NEAR(result.rotation.z, 0, 1e-6);

  // Two small rotations about z compose by adding.
  first.rotation = {0, 0, 0.25f, 0};
  second.rotation = {0, 0, 0.5f, 0};
  CombineTransforms(first, second, result);
  EXPECT_NEAR(result.rotation.z, 0.75, 1e-5);

  // General angles: the combined rotation's matrix is the product.
  first.rotation = {0.3f, -0.2f, 0.1f, 0};
  second.rotation = {-0.4f, 0.25f, 0.6f, 0};
  CombineTransforms(first, second, result);
  Math::Matrix a{}, b{}, c{};
  a.SetRotation(first.rotation);
  b.SetRotation(second.rotation);
  c.SetRotation(result.rotation);
  Math::Matrix product{};
  b.Multiply(product, a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(c.m[i][j], product.m[i][j], 1e-5) << i << j;
}

TEST(PlayerClock, CountdownRunsOnlyWhenSetAndNonzero) {
  PlayerClock clock;
  clock.AdvanceClocks(5);
  EXPECT_EQ(clock.total, 5);
  EXPECT_EQ(clock.totalSinceStart, 5);
  clock.flags = PlayerClock::kCountdownRunning;
  clock.AdvanceClocks(5);
  EXPECT_EQ(clock.countdown, 0);
  clock.countdown = -10;
  clock.AdvanceClocks(3);
  EXPECT_EQ(clock.countdown, -7);
}

struct Lines : ILogLines {
  std::int32_t count = 0;
  mutable int printedAll = -1;
  std::int32_t GetLineCount(std::int32_t) const override { return count; }
  const char* GetLine(std::int32_t, std::int32_t index) const override {
    static std::string text;
    text = "line" + std::to_string(index);
    return text.c_str();
  }
  void PrintAll(std::int32_t level) const override { printedAll = level; }
};

TEST(DebugPageList, PagesAsTable) {
  struct Case {
    const char* name;
    std::int32_t lines;
    std::int32_t pages;
  };
  for (const Case c : {Case{"empty", 0, 1}, Case{"one", 1, 1}, Case{"full page", 16, 1},
                       Case{"one over", 17, 2}, Case{"three pages", 48, 3}}) {
    SCOPED_TRACE(c.name);
    Lines lines;
    lines.count = c.lines;
    DebugPageList list(&lines);
    list.Refresh();
    EXPECT_EQ(list.pageCount(), c.pages);
    list.PreviousPage();
    EXPECT_EQ(list.page(), c.pages - 1);
    list.NextPage();
    EXPECT_EQ(list.page(), 0);
    list.SetPage(99);
    EXPECT_EQ(list.page(), c.pages - 1);
    list.SetPage(-3);
    EXPECT_EQ(list.page(), 0);
  }
}

TEST(DebugPageList, PrintsHeaderAndThePageLines) {
  Lines lines;
  DebugPageList list(&lines);
  Recorder out;
  list.Refresh();
  EXPECT_EQ(list.Print(&out, 5, 100), 116);
  ASSERT_EQ(out.calls.size(), 2u);
  EXPECT_EQ(out.calls[1].text, "page(000/001), restraint(4)");
  lines.count = 20;
  list.SetKind(2);
  list.NextPage();
  out.calls.clear();
  EXPECT_EQ(list.Print(&out, 5, 100), 100 + 16 * 5);
  EXPECT_EQ(out.calls[1].text, "page(001/002), restraint(2)");
  EXPECT_EQ(out.calls[3].text, "line16");
  EXPECT_EQ(out.calls[3].x, 21);
  lines.count = 3;
  list.Refresh();
  EXPECT_EQ(list.page(), 0) << "page lowered to the last";
  list.PrintAll();
  EXPECT_EQ(lines.printedAll, 100);
}

struct Node {
  const Node* parent = nullptr;
  std::vector<Node*> children;
  std::vector<int> items;
  const Node* Parent() const { return parent; }
  std::uint32_t ChildCount() const { return static_cast<std::uint32_t>(children.size()); }
  const Node* Child(std::uint32_t i) const { return children[i]; }
  std::uint32_t ItemCount() const { return static_cast<std::uint32_t>(items.size()); }
  const int* Item(std::uint32_t i) const { return &items[i]; }
};

TEST(DefinitionWalker, DepthFirstOverItems) {
  Node root, a, b, a1, a2;
  root.children = {&a, &b};
  a.children = {&a1, &a2};
  a.parent = b.parent = &root;
  a1.parent = a2.parent = &a;
  root.items = {1};
  a1.items = {2, 3};
  b.items = {4};
  DefinitionWalker<Node> walker;
  walker.Begin(&root);
  std::vector<int> seen{*walker.CurrentItem()};
  while (walker.Next()) seen.push_back(*walker.CurrentItem());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(walker.Ended());
  EXPECT_EQ(walker.CurrentItem(), nullptr);
  walker.Begin(&root);
  EXPECT_TRUE(walker.SkipTo(3));
  EXPECT_EQ(*walker.CurrentItem(), 4);
  EXPECT_FALSE(walker.SkipTo(4));

  Node bare, child;
  bare.children = {&child};
  child.parent = &bare;
  walker.Begin(&bare);
  EXPECT_FALSE(walker.Next()) << "a tree without items ends at the first Next";
}

TEST(DuplicateString, CopiesWithTheTerminatingZero) {
  const VfxString copy = DuplicateString(72, "a\\b");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy.get(), "a\\b");
  EXPECT_EQ(DuplicateString(72, nullptr), nullptr);
  EXPECT_STREQ(DuplicateString(72, "").get(), "");
}

// The partner records what it is asked and answers from its two operations.
struct Partner : ILinkPartner {
  std::vector<std::string> calls;
  std::intptr_t CombineFirst(std::int32_t id, std::intptr_t a, std::intptr_t b) override {
    calls.push_back("first " + std::to_string(id));
    return a + b;
  }
  std::intptr_t CombineSecond(std::int32_t id, std::intptr_t a, std::intptr_t b) override {
    calls.push_back("second " + std::to_string(id));
    return a * b;
  }
};

TEST(LinkRoutines, ForwardingAndTypeMatchAsTable) {
  Partner partner;
  const LinkTypeRecord type{0x76656666, 7};
  const LinkRecord link{&partner, 12, &type};
  EXPECT_EQ(ForwardLinkA(link, 3, 4), 7);
  EXPECT_EQ(ForwardLinkB(link, 3, 4), 12);
  EXPECT_EQ(partner.calls, (std::vector<std::string>{"first 12", "second 12"}));
  EXPECT_EQ(ForwardLinkA(LinkRecord{}, 3, 4), 0) << "no partner";
  struct Case {
    const char* name;
    const LinkRecord* record;
    std::uint32_t kind, type;
    bool matches;
  };
  const LinkRecord untyped{&partner, 1, nullptr};
  const Case cases[] = {{"both words", &link, 0x76656666, 7, true},
                        {"other kind", &link, 0x76656667, 7, false},
                        {"other type", &link, 0x76656666, 8, false},
                        {"no type record", &untyped, 0, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(MatchesLinkType(*c.record, c.kind, c.type), c.matches) << c.name;
}

TEST(LinkRoutines, FrameCallbackGetsTheHalfTheElementAndTheValue) {
  static void* seenHalf = nullptr;
  static void* seenElement = nullptr;
  static float seenValue = 0.0f;
  FrameCallbackOwner owner{
      [](void* half, void* element, float value, std::intptr_t argument) -> std::intptr_t {
        seenHalf = half;
        seenElement = element;
        seenValue = value;
        return argument + 1;
      }};
  std::uint8_t elements[64] = {};
  FrameCallbackRecord record;
  record.owner = &owner;
  record.base = elements + 32;
  record.index = -2;  // signed: before the base
  record.stride = 8;
  record.value = 0.5f;
  EXPECT_EQ(InvokeFrameCallback(record, 41), 42);
  EXPECT_EQ(seenHalf, record.halves[0]);
  EXPECT_EQ(seenElement, elements + 16);
  EXPECT_EQ(seenValue, 0.5f);
  record.flags = FrameCallbackRecord::kSecondHalf;
  record.index = 3;
  InvokeFrameCallback(record, 0);
  EXPECT_EQ(seenHalf, record.halves[1]);
  EXPECT_EQ(seenElement, elements + 56);
  owner.callback = nullptr;
  EXPECT_EQ(InvokeFrameCallback(record, 5), 0) << "no callback";
}

TEST(ResourceIdText, CopiedUpToTheFirstZeroAndFormatted) {
  struct Case {
    const char* name;
    std::string bytes;  // 16
    std::string text;
  };
  const Case cases[] = {
      {"bytes after a zero are cleared", std::string("abc\0xyzxyzxyzxyz", 16), "abc"},
      {"sixteen characters kept whole", "eff_fire_0000001", "eff_fire_0000001"},
      {"empty", std::string(16, '\0'), ""},
  };
  for (const Case& c : cases) {
    Common::ResourceId id{};
    std::memcpy(id.words, c.bytes.data(), sizeof id.words);
    const Common::ResourceId copy = CopyResourceIdText(id);
    EXPECT_EQ(copy, Common::ResourceId::FromText(c.text.c_str())) << c.name;
    EXPECT_EQ(FormatResourceId(id), "rid(" + c.text + ")") << c.name;
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
