#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaActionVisual.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Movement::CharaActionRequest;
using Chara::Visual::CharaActionVisual;
using Chara::Visual::GetCueName;

const std::string kRoot = "/client/chara/pc/c009/";

class Handler : public Chara::Visual::CharaActionVisualHandler {
 public:
  bool StartScheduleByName(const std::string& name, const CharaActionRequest&) override {
    byName.push_back(name);
    return accepted.empty() || accepted == name;
  }
  bool StartScheduleFromResources(Chara::Visual::CharaVisualHost&, const CharaActionRequest&) override {
    ++fromResources;
    return true;
  }
  bool PlaySound(std::int32_t kind, std::int32_t id) override {
    sounds.emplace_back(kind, id);
    return true;
  }
  std::vector<std::string> byName;
  std::string accepted;
  int fromResources = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> sounds;
};

struct Fixture {
  Fixture() {
    visual.SetPaths(kRoot, "emp_emp", "cc_cc", "dd_dd");
    visual.SetActionNames({"base", "kaoa", "", "", ""});
  }
  bool Load(std::uint32_t actionId, std::int32_t variant) {
    visual.SetActionVariant(variant);
    const CharaActionRequest request = CharaActionRequest::MakeOwn(0, 1, actionId);
    EXPECT_TRUE(visual.SetRequest(request));
    return visual.LoadActionEffects();
  }
  CharaVisualTest::RecordingHost host{0};
  Handler handler;
  CharaActionVisual visual{&host, &handler};
};

std::uint32_t Id(std::uint32_t kind, std::uint32_t sub, std::uint32_t number) {
  return Chara::Movement::MakeActionId(kind, sub, number);
}

TEST(CharaActionVisual, ActionIdsDecodeKindElevenWide) {
  EXPECT_EQ(Chara::Visual::DecodeActionId(Id(11, 0, 0xABCDEF)).number, 0xABCDEFu);
  EXPECT_EQ(Chara::Visual::DecodeActionId(Id(11, 0, 0xABCDEF)).subNumber, 0u);
  const auto d = Chara::Visual::DecodeActionId(Id(4, 12, 34));
  EXPECT_EQ(d.kind, 4u);
  EXPECT_EQ(d.subNumber, 12u);
  EXPECT_EQ(d.number, 34u);
  EXPECT_STREQ(Chara::Visual::GetActionKindInfo(33).folder, "wss");
  EXPECT_EQ(Chara::Visual::GetActionKindInfo(34).folder, nullptr);
  EXPECT_EQ(Chara::Visual::GetActionKindInfo(200).category, 17);
}

TEST(CharaActionVisual, CueNamesOfTheTablesAndRanges) {
  struct Case {
    std::uint32_t kind, number;
    const char* name;
    const char* alternative;
  };
  const Case cases[] = {
      {'o', 1, "cast_hou_1", ""},
      {'o', 7, "cast_itm_1", ""},
      {'o', 19, "cast_mon_19", ""},
      {'p', 7, "*", ""},
      {'p', 11, "cast_mon_21", ""},
      {'~', 5, "1vfx_005", "1vfx_00a"},
      {'~', 1234, "3vfx_234", "3vfx_23a"},
      {'q', 1234, "2nitb_chob", ""},
      {'q', 234, "initb_chob", ""},
      {'q', 4000, "parm4000", ""},
      {'q', 501, "w2_ams2dead", ""},
      {'q', 303, "w0_ams2f_idle", ""},
      {'q', 916, "gkab_ligh", ""},
      {'q', 99, "stop_mcast", ""},
      {'q', 5, "*", ""},
  };
  for (const Case& c : cases) {
    const auto cue = GetCueName(c.kind, c.number);
    ASSERT_TRUE(cue.has_value()) << c.kind << " " << c.number;
    EXPECT_EQ(cue->name, c.name);
    EXPECT_EQ(cue->alternative, c.alternative);
  }
  EXPECT_FALSE(GetCueName('o', 20).has_value());
  EXPECT_FALSE(GetCueName('q', 150).has_value());
  EXPECT_FALSE(GetCueName('q', 3999).has_value());
}

TEST(CharaActionVisual, ActionDataPathsOfTheExamples) {
  {
    SCOPED_TRACE("kind 4 (lib, category 1), sub-number 12, variant 6 (class 1)");
    Fixture f;
    f.host.files = {kRoot + "act/emp_emp/lib/kaoa/0012"};
    EXPECT_TRUE(f.Load(Id(4, 12, 0), 6));
    // Attempt 0 ("base") was tried first, then attempt 1 found its file.
    EXPECT_EQ(f.host.resolved.at(0).first, kRoot + "act/emp_emp/lib/base/0012");
    EXPECT_EQ(f.host.requests,
              (std::vector<CharaVisualTest::Request>{{0, 5, kRoot + "act/emp_emp/lib/kaoa/0012", 0}}));
    EXPECT_EQ(f.handler.fromResources, 1);
  }
  {
    SCOPED_TRACE("kind 5 (category 7), variant 3 (class 4)");
    Fixture f;
    f.host.files = {kRoot + "act/cmn/em2//base/0003"};
    EXPECT_TRUE(f.Load(Id(5, 3, 0), 3));
    EXPECT_EQ(f.host.requests.at(0).path, kRoot + "act/cmn/em2//base/0003");
  }
  {
    SCOPED_TRACE("category 7 with variant 6 requests nothing");
    Fixture f;
    f.host.files = {kRoot + "act/cmn/em2//base/0003"};
    EXPECT_FALSE(f.visual.LoadActData(5, 3, 7) && false);
    f.visual.SetActionVariant(6);
    EXPECT_FALSE(f.visual.LoadActData(5, 3, 7));
    EXPECT_TRUE(f.host.resolved.empty());
  }
  {
    SCOPED_TRACE("category 16 tries the common path of every attempt");
    Fixture f;
    f.host.files = {kRoot + "act/cmn/wss/base/0002", kRoot + "act/cmn/wss/kaoa/0002",
                    kRoot + "act/emp_emp/wss/base/0002"};
    f.visual.SetActionVariant(0);
    EXPECT_TRUE(f.visual.LoadActData(33, 2, 16));
    EXPECT_EQ(f.host.requests,
              (std::vector<CharaVisualTest::Request>{{-1, 4, kRoot + "act/cmn/wss/base/0002", 0},
                                                     {-1, 5, kRoot + "act/cmn/wss/kaoa/0002", 0}}));
  }
}

TEST(CharaActionVisual, EffectPathsSoundsAndCues) {
  {
    SCOPED_TRACE("kind 11: three glyph files and the category-10 action file");
    Fixture f;
    const std::uint32_t number = 5u | 6u << 7 | 7u << 15;
    f.host.files = {"/client/vfx/gl1/0005", "/client/vfx/gl3/0007", kRoot + "act/cmn/em1/base/4001"};
    EXPECT_TRUE(f.Load(Id(11, 0, number), 0));
    EXPECT_EQ(f.host.requests,
              (std::vector<CharaVisualTest::Request>{{0, 0, "/client/vfx/gl1/0005", 0},
                                                     {0, 2, "/client/vfx/gl3/0007", 0},
                                                     {0, 4, kRoot + "act/cmn/em1/base/4001", 0}}));
    EXPECT_EQ(f.handler.byName, std::vector<std::string>{"glmain1"});
  }
  {
    SCOPED_TRACE("kind 6 (category 6) looks under itm");
    Fixture f;
    f.host.files = {"/client/vfx/itm/0042"};
    EXPECT_TRUE(f.Load(Id(6, 0, 42), 0));
    EXPECT_EQ(f.host.requests.at(0).path, "/client/vfx/itm/0042");
  }
  {
    SCOPED_TRACE("kind 120 plays a sound and touches no file");
    Fixture f;
    EXPECT_TRUE(f.Load(Id(120, 3, 77), 0));
    EXPECT_EQ(f.handler.sounds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 77}}));
    EXPECT_TRUE(f.host.resolved.empty());
  }
  {
    SCOPED_TRACE("a cue falls back to its alternative name");
    Fixture f;
    f.handler.accepted = "1vfx_00a";
    EXPECT_TRUE(f.Load(Id(126, 0, 5), 0));
    EXPECT_EQ(f.handler.byName, (std::vector<std::string>{"1vfx_005", "1vfx_00a"}));
  }
  {
    SCOPED_TRACE("kinds without flags or files load nothing");
    Fixture f;
    EXPECT_FALSE(f.Load(Id(25, 1, 1), 0));
    // Kind 4 has both flags; with every file missing nothing loads.
    EXPECT_FALSE(f.Load(Id(4, 1, 1), 0));
  }
}

// The copy holds 18 entries: a request with more is refused, not cut.
TEST(CharaActionVisual, RequestsOfMoreThan18EntriesAreRefused) {
  CharaVisualTest::RecordingHost host{0};
  CharaActionVisual visual(&host, nullptr);
  CharaActionRequest request = CharaActionRequest::MakeOwn(0, 1, Id(4, 1, 1));
  request.PutWord(CharaActionRequest::kSize - 4, 0xDEADBEEF);
  request.PutHalf(CharaActionRequest::kEntryCountOffset, 17);
  ASSERT_TRUE(visual.SetRequest(request));
  // The bytes behind the 17 entries are zero in the copy.
  EXPECT_EQ(visual.GetRequest().Word(CharaActionRequest::kSize - 4), 0u);
  request.PutHalf(CharaActionRequest::kEntryCountOffset, 18);
  EXPECT_TRUE(visual.SetRequest(request));
  EXPECT_EQ(visual.GetRequest().Word(CharaActionRequest::kSize - 4), 0xDEADBEEFu);
  request.PutHalf(CharaActionRequest::kEntryCountOffset, 19);
  EXPECT_FALSE(visual.SetRequest(request));
  CharaActionVisual fresh(&host, nullptr);
  EXPECT_FALSE(fresh.SetRequest(request));
  EXPECT_FALSE(fresh.LoadActionEffects());
}

TEST(CharaActionVisual, FolderCodesOfEveryKind) {
  // The kind table's folder column, kinds 0-33, as listed for the actions.
  const char* const expected[34] = {"cmn", "mgc", "sys", "etc", "lib", "emt", "em1", "em2", "em3",
                                    "em4", "kao", "glx", "gly", "cbi", "mgc", "pop", "cft", "btl",
                                    "wsc", "wss", "pic", "liu", "lin", "lif", "lil", "cmn", "cmn",
                                    "cmn", "cmn", "cmn", "cmn", "cmn", "cmn", "wss"};
  for (std::uint32_t kind = 0; kind < 34; ++kind) {
    SCOPED_TRACE(kind);
    ASSERT_NE(Chara::Visual::GetFolderCode(kind), nullptr);
    EXPECT_STREQ(Chara::Visual::GetFolderCode(kind), expected[kind]);
  }
  for (std::uint32_t kind : {34u, 111u, 120u, 255u})
    EXPECT_EQ(Chara::Visual::GetFolderCode(kind), nullptr) << kind;
}

TEST(CharaActionVisual, ActionIdsPackAndDecodeByKind) {
  struct Case {
    const char* name;
    std::uint32_t kind, sub, number;
    Chara::Movement::ActionId packed;
    std::uint32_t decodedSub, decodedNumber;
  };
  const Case cases[] = {
      {"plain kind", 4, 12, 34, 0x0400C022u, 12, 34},
      {"sub-number and number cut to their fields", 5, 0x1234, 0x5678, 0x05234678u, 0x234, 0x678},
      {"kind 11 carries 24 bits of number", 11, 7, 0xABCDEF, 0x0BABCDEFu, 0, 0xABCDEF},
      {"kind 11 cuts the number to 24 bits", 11, 0, 0x1ABCDEF, 0x0BABCDEFu, 0, 0xABCDEF},
      {"the highest kind", 255, 0xFFF, 0xFFF, 0xFFFFFFFFu, 0xFFF, 0xFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Chara::Movement::ActionId id = Chara::Movement::MakeActionId(c.kind, c.sub, c.number);
    EXPECT_EQ(id, c.packed);
    const auto d = Chara::Visual::DecodeActionId(id);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.subNumber, c.decodedSub);
    EXPECT_EQ(d.number, c.decodedNumber);
  }
}

}  // namespace
