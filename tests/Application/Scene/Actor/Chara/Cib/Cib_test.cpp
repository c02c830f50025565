// The character-info readers over records written by the character-data
// writer. Every node hands out exactly its bytes (a vector of that size),
// so a read past a record is a sanitizer finding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace Application::Scene::Actor::Chara::Cib;
namespace Files = CharaDataFiles;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode;

// A loaded record: the node over a block of exactly the record's bytes.
class Record {
 public:
  Record(std::uint32_t type, Files::Bytes bytes)
      : size_(static_cast<std::uint32_t>(bytes.size())),
        handle_(std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes))),
        node_(std::make_unique<DefaultResourceNode>("c001", type, handle_.get(), size_)) {}

  RecordNode* Node() { return node_.get(); }
  // Moves the bytes to fresh storage, as a compaction does, scribbling over the old.
  void Move() { handle_->Move(); }
  const std::uint8_t* Bytes() const { return static_cast<const std::uint8_t*>(handle_->Address()); }
  std::uint32_t Header() const {
    return Bytes()[0] | (Bytes()[1] << 8) | (Bytes()[2] << 16) | (Bytes()[3] << 24);
  }
  bool Prepared() const { return (Header() & 0x100) != 0; }

 private:
  std::uint32_t size_;
  std::unique_ptr<SceneGraphTest::FakeHandle> handle_;
  std::unique_ptr<DefaultResourceNode> node_;
};

// Independent references of the scalings: thousandths and hundredths of a
// degree in double precision with pi as the float nearest to it.
float Milli(double value) {
  return static_cast<float>(value / 1000.0);
}
float CentiDegrees(double value) {
  return static_cast<float>(value / 100.0 * static_cast<double>(static_cast<float>(M_PI)) / 180.0);
}

TEST(CibaTest, SignMagnitudeValuesAreConvertedOnceAndLookUpsFollowTheName) {
  Files::AttachRecord spear{"abc", {}};
  Files::AttachEntry& e = spear.entries[2 * 1 + 1];  // slot 1, state 1
  e.index = 7;
  e.scale = -500;  // two's complement as stored, never converted
  e.position[1] = -1;
  e.position[2] = 32767;
  e.rotation[0] = 9000;
  e.rotation[2] = -4500;
  Files::AttachRecord zero{"ZER", {}};
  zero.entries[0].rawPositionX = true;
  zero.entries[0].positionXBits = 0x8000;  // minus zero
  Files::AttachRecord longName{"ABCD", {}};
  longName.entries[0].index = 11;
  Record record(kTypeCiba, Files::WriteCiba({spear, zero, longName}));

  const Ciba first(record.Node());
  ASSERT_EQ(first.GetCount(), 3u);
  EXPECT_TRUE(record.Prepared());
  AttachParameter p;
  ASSERT_TRUE(first.FindAttach(1, 1, "ABC", p));  // case does not matter
  EXPECT_EQ(p.index, 7);
  EXPECT_EQ(p.scale, Milli(-500));
  EXPECT_EQ(p.position[0], 0.0f);
  EXPECT_EQ(p.position[1], Milli(-1));  // 0x8001 in the file
  EXPECT_EQ(p.position[2], Milli(32767));
  EXPECT_EQ(p.rotation[0], CentiDegrees(9000));
  EXPECT_EQ(p.rotation[2], CentiDegrees(-4500));

  // A second reader over the same loaded node finds the flag and converts
  // nothing again: a second conversion would turn -1 (0xFFFF) into -32767.
  const Ciba second(record.Node());
  ASSERT_TRUE(second.FindAttach(1, 1, "abc", p));
  EXPECT_EQ(p.position[1], Milli(-1));

  ASSERT_TRUE(second.FindAttach(0, 0, "zer", p));
  EXPECT_EQ(p.position[0], 0.0f);
  ASSERT_TRUE(second.FindAttach(0, 0, "ABC", p));  // the first record named "abc" wins over "ABCD"
  EXPECT_EQ(p.index, 0);

  struct Miss {
    const char* name;
    std::uint32_t slot, state;
    const char* lookFor;
  };
  const Miss misses[] = {
      {"slot outside 0-3", 4, 0, "abc"},
      {"state outside 0-1 (would read the next record)", 3, 2, "abc"},
      {"name not present", 0, 0, "xyz"},
      {"a longer name", 0, 0, "abcd"},
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(second.FindAttach(m.slot, m.state, m.lookFor, p));
  }
}

TEST(CibaTest, AFourthNameByteIsCutOff) {
  Files::AttachRecord only{"ABCD", {}};
  only.entries[0].index = 11;
  Record record(kTypeCiba, Files::WriteCiba({only}));
  const Ciba reader(record.Node());
  AttachParameter p;
  ASSERT_TRUE(reader.FindAttach(0, 0, "ABC", p));
  EXPECT_EQ(p.index, 11);
}

TEST(CibbTest, ValuesDefaultsAndShortRecords) {
  Files::BodyRecord body;
  body.scales[3] = 1250;
  body.effectHorizontal = -400;
  body.effectVertical = 1800;
  body.hitRadius = 7;
  body.hitPointRadii[7] = 12;
  body.bodyRadius = 5;
  body.distances = {1500, -20, 2500, 3000, 9999};
  body.option49 = 3;
  body.colorFactor = 10;
  body.options20to23 = {1, 2, 3, 4};
  body.option60 = 90;
  Record record(kTypeCibb, Files::WriteCibb(body));
  const Cibb reader(record.Node());
  EXPECT_TRUE(record.Prepared());
  EXPECT_EQ(reader.GetScale(3), Milli(1250));
  EXPECT_EQ(reader.GetScale(8), 1.0f);
  const auto effect = reader.GetEffectSize();
  EXPECT_EQ(effect.x, Milli(-400));
  EXPECT_EQ(effect.y, Milli(1800));
  EXPECT_EQ(effect.z, Milli(-400));
  EXPECT_EQ(effect.w, 1.0f);
  const double tenth = static_cast<double>(0.1f);  // the float 0.1, widened
  EXPECT_EQ(reader.GetHitRadius(), static_cast<float>(7 * tenth));
  EXPECT_EQ(reader.GetHitPointRadius(7), static_cast<float>(12 * tenth));
  EXPECT_EQ(reader.GetHitPointRadius(8), 0.0f);
  EXPECT_EQ(reader.GetBodyRadius(), static_cast<float>(5 * tenth));
  EXPECT_EQ(reader.GetDistance(1), 1.5f);
  EXPECT_EQ(reader.GetDistance(2), Milli(-20));
  EXPECT_EQ(reader.GetDistance(5), 0.0f);  // stored, never read
  EXPECT_EQ(reader.GetColorFactor(), static_cast<float>(10 * tenth));
  EXPECT_EQ(reader.GetOption(Cibb::Option::kHoverWeight), 3);
  EXPECT_EQ(reader.GetOption(Cibb::Option::kAlternativeDrawEnv), 4);
  EXPECT_EQ(reader.GetOption(Cibb::Option::kDeathHangFrames), 90);

  // No record, and a record one byte short of the 61 the reader needs,
  // answer the defaults.
  Files::Bytes shortBytes = Files::WriteCibb(body);
  shortBytes.resize(60);
  Record shortRecord(kTypeCibb, shortBytes);
  for (RecordNode* node : {static_cast<RecordNode*>(nullptr), shortRecord.Node()}) {
    const Cibb none(node);
    for (std::uint32_t kind = 0; kind < 9; ++kind) EXPECT_EQ(none.GetScale(kind), 1.0f);
    EXPECT_EQ(none.GetOption(Cibb::Option::kHoverWeight), 128);
    EXPECT_EQ(none.GetOption(Cibb::Option::kOrientationMode), 0);
    EXPECT_EQ(none.GetColorFactor(), 0.8f);
    for (std::uint32_t d = 1; d <= 4; ++d) EXPECT_EQ(none.GetDistance(d), 0.0f);
    const auto size = none.GetEffectSize();
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(size.w, 1.0f);
  }
  EXPECT_FALSE(shortRecord.Prepared());
}

// The character keeps its body reader from set-up to reset while the
// record's block may be moved: the reader follows the block.
TEST(CibbTest, AKeptReaderFollowsItsMovedBlock) {
  Files::BodyRecord body;
  body.scales[2] = 1500;
  body.option60 = 12;
  Record record(kTypeCibb, Files::WriteCibb(body));
  const Cibb reader(record.Node());
  record.Move();
  EXPECT_EQ(reader.GetScale(2), 1.5f);
  EXPECT_EQ(reader.GetOption(Cibb::Option::kDeathHangFrames), 12);
}

TEST(CibwTest, DistancesAndOptions) {
  Record record(kTypeCibw, Files::WriteCibw({{1200, -1, 0, 1800, 500}, 9, 4}));
  const Cibw reader(record.Node());
  EXPECT_EQ(reader.GetDistance(1), 1.2f);
  EXPECT_EQ(reader.GetDistance(2), Milli(-1));
  EXPECT_EQ(reader.GetDistance(4), 1.8f);
  EXPECT_EQ(reader.GetDistance(5), 0.0f);
  EXPECT_EQ(reader.GetOption(Cibw::Option::kOption14), 9);
  EXPECT_EQ(reader.GetOption(Cibw::Option::kOption15), 4);
  const Cibw none(nullptr);
  EXPECT_EQ(none.GetDistance(1), 0.0f);
  EXPECT_EQ(none.GetOption(Cibw::Option::kOption15), 0);
}

TEST(CibmTest, TemplatesPackTheirFieldsAndPartialRecordsAreIgnored) {
  Files::MotionTemplateRecord walk;
  walk.name = "walk fast";  // a space ends the name
  walk.secondName = "Run";
  walk.blendLength = 6;
  walk.blendExponent = 20;
  walk.startSpeed = 0x8A;
  walk.turnLength = 0x41;  // low six bits: 1
  walk.packedB = 0xFF;     // counts as 0
  walk.packedC = 0x12;
  walk.minimumTime = 0x34;
  walk.waitAfterStop = 3;
  walk.switchE = 1;
  walk.switchF = 2;  // only 1 switches on
  Record record(kTypeCibm, Files::WriteCibm({walk, {}}));
  const Cibm reader(record.Node());
  ASSERT_EQ(reader.GetCount(), 2);
  EXPECT_TRUE(record.Prepared());
  MotionTemplate t;
  reader.GetTemplate(0, t);
  EXPECT_STREQ(t.name, "walk");
  EXPECT_EQ(std::string(t.name, sizeof t.name), std::string("walk") + std::string(12, '\0'));  // zero-filled
  EXPECT_STREQ(t.secondName, "Run");
  EXPECT_EQ(t.blendLength, 6);
  EXPECT_EQ(t.blendExponent, 20);
  EXPECT_EQ(t.startSpeed, 0x8A);
  EXPECT_EQ(t.waitAfterStop, 3);
  EXPECT_EQ(t.packed, 1u | (0u << 6) | (0x12u << 14) | (0x34u << 22) | (1u << 30));
  reader.GetTemplate(2, t);  // past the records: all zero
  EXPECT_EQ(t.packed, 0u);
  EXPECT_EQ(t.name[0], 0);

  Files::Bytes partial = Files::WriteCibm({walk, walk, walk});
  partial.push_back(0);
  Record odd(kTypeCibm, partial);
  const Cibm none(odd.Node());
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_FALSE(odd.Prepared());
  EXPECT_EQ(odd.Bytes()[4 + 4], ' ');  // names left as stored
}

TEST(CibtTest, FindFallsBackToAllAndFindOutDoesNot) {
  Record record(kTypeCibt, Files::WriteCibt({{"walk", 10, 20, 1}, {"all", 1, 2, 0}, {"out", 5, 6, 0}}));
  const Cibt reader(record.Node());
  ASSERT_EQ(reader.GetCount(), 3);
  struct Case {
    const char* name;
    std::uint8_t first, second;
    bool flag;
    const char* matched;
  };
  const Case cases[] = {
      {"WALK", 20, 10, true, "walk"},
      {"jump", 2, 1, false, "all"},
      {"out", 6, 5, false, "out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t first = 0, second = 0;
    bool flag = false;
    NameText matched = {};
    ASSERT_TRUE(reader.Find(c.name, first, second, flag, matched));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(flag, c.flag);
    EXPECT_STREQ(matched, c.matched);
  }
  std::uint8_t first = 0, second = 0;
  ASSERT_TRUE(reader.FindOut(first, second));
  EXPECT_EQ(first, 6);
  EXPECT_EQ(second, 5);

  Record noDefault(kTypeCibt, Files::WriteCibt({{"walk", 10, 20, 1}}));
  const Cibt without(noDefault.Node());
  bool flag = false;
  NameText matched = {};
  EXPECT_FALSE(without.Find("jump", first, second, flag, matched));
  EXPECT_FALSE(without.FindOut(first, second));
  EXPECT_FALSE(Cibt(nullptr).Find("all", first, second, flag, matched));

  // A name filling its whole field has no terminator in the file.
  Record full(kTypeCibt, Files::WriteCibt({{"abcdefghijklmnop", 1, 2, 0}}));
  const Cibt fullReader(full.Node());
  EXPECT_TRUE(fullReader.Find("abcdefghijklmnop", first, second, flag, matched));
  EXPECT_STREQ(matched, "abcdefghijklmnop");
  EXPECT_FALSE(fullReader.Find("abcdefghijklmnopq", first, second, flag, matched));
}

TEST(CibcTest, IdleNamesByRowAndColumn) {
  std::vector<std::string> names(30);
  names[0] = "cbbm_id0";
  names[2 * 14 + 1] = "last one";
  Record record(kTypeCibc, Files::WriteCibc(names));
  const Cibc reader(record.Node());
  NameText out = {};
  ASSERT_TRUE(reader.GetIdleName(0, 0, out));
  EXPECT_STREQ(out, "cbbm_id0");
  ASSERT_TRUE(reader.GetIdleName(14, 1, out));
  EXPECT_STREQ(out, "last");
  ASSERT_TRUE(reader.GetIdleName(3, 0, out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(reader.GetIdleName(15, 0, out));
  EXPECT_FALSE(reader.GetIdleName(0, 2, out));
  EXPECT_FALSE(Cibc(nullptr).GetIdleName(0, 0, out));
}

TEST(CibCodesTest, EquipmentFaceHeadAndPaletteRecords) {
  Record equipment(kTypeCibe, Files::WriteCibe("e012", {1, 2, 3}));
  Cibe::Code code = {'?'};
  EXPECT_TRUE(Cibe(equipment.Node()).GetCode(code));
  EXPECT_STREQ(code, "e012");
  EXPECT_TRUE(Cibe(nullptr).GetCode(code));
  EXPECT_STREQ(code, "");

  Cibf face;
  for (const auto& c : face.GetImage().codes) EXPECT_STREQ(c, "xxx");
  std::vector<std::string> codes(38, "b07");
  codes[37] = "z99";
  Record faceRecord(kTypeCibf, Files::WriteCibf(codes, {2, 3, 0, 9}));
  face.Load(faceRecord.Node());
  EXPECT_STREQ(face.GetImage().codes[0], "b07");  // the fourth byte of the field is not copied
  EXPECT_STREQ(face.GetImage().codes[37], "z99");
  const auto* image = reinterpret_cast<const std::uint8_t*>(&face.GetImage());
  EXPECT_EQ(image[156], 2);
  EXPECT_EQ(image[159], 9);
  EXPECT_FALSE(faceRecord.Prepared());  // never prepared

  Record head(kTypeCibh, Files::WriteCibh({1, 0, 1, 1, 0, 1, 1}));
  Cibh switches;
  switches.Load(head.Node());
  EXPECT_EQ(switches.GetSwitches()[4], 1);
  EXPECT_EQ(switches.GetSwitches()[5], 0);
  EXPECT_EQ(switches.GetSwitches()[10], 1);

  std::vector<std::array<std::uint8_t, 4>> words(1000, {0, 0, 0, 0});
  words[999] = {3, 2, 1, 255};
  std::vector<std::string> palette(256, "emp");
  palette[1] = "top";
  palette[2] = "dwn";
  palette[3] = "glv";
  palette[255] = "end";
  Record record(kTypeCibp, Files::WriteCibp(palette, words));
  const Cibp reader(record.Node());
  Cibp::CodeNumbers numbers = {};
  ASSERT_TRUE(reader.GetCodeNumbers(999, numbers));
  EXPECT_EQ(numbers[0], 3);
  EXPECT_EQ(numbers[3], 255);
  EXPECT_FALSE(reader.GetCodeNumbers(1000, numbers));
  Cibp::Code part = {};
  ASSERT_TRUE(reader.GetPartCode(0, 999, part));
  EXPECT_STREQ(part, "glv");
  ASSERT_TRUE(reader.GetPartCode(3, 999, part));
  EXPECT_STREQ(part, "end");
  EXPECT_FALSE(reader.GetPartCode(0, 1000, part));

  // Without a prepared record the look-ups succeed and write nothing.
  Files::Bytes truncated = Files::WriteCibp(palette, words);
  truncated.resize(4771);
  Record shortRecord(kTypeCibp, truncated);
  for (RecordNode* node : {static_cast<RecordNode*>(nullptr), shortRecord.Node()}) {
    const Cibp none(node);
    Cibp::Code untouched = {'k', 'e', 'p', 0};
    EXPECT_TRUE(none.GetPartCode(1, 5, untouched));
    EXPECT_STREQ(untouched, "kep");
  }
}

TEST(CibgTest, EntriesAndIndexesPastThem) {
  Record record(kTypeCibg, Files::WriteCibg({{4, 15}, {9, 255}}));
  const Cibg reader(record.Node());
  ASSERT_EQ(reader.GetCount(), 2);
  EXPECT_EQ(reader.GetIndex(1), 9);
  EXPECT_EQ(reader.GetValue(0), 1.5f);
  EXPECT_EQ(reader.GetValue(1), static_cast<float>(255 / 10.0));
  EXPECT_EQ(reader.GetIndex(2), 0);  // past the entries: the default, not the next bytes
  EXPECT_EQ(reader.GetValue(2), 0.0f);
  EXPECT_EQ(Cibg(nullptr).GetValue(0), 0.0f);
}

// Every reader over a record cut short at each length below its full size
// answers without reading past the bytes it was given.
TEST(CibTruncationTest, EveryKindCutShortStaysInsideItsBytes) {
  for (const Files::NamedRecord& sample : Files::SampleRecords()) {
    for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
      SCOPED_TRACE(sample.type + " cut to " + std::to_string(length));
      Files::Bytes bytes(sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(length));
      const std::uint32_t type = (static_cast<std::uint32_t>(sample.type[0]) << 24) |
                                 (static_cast<std::uint32_t>(sample.type[1]) << 16) |
                                 (static_cast<std::uint32_t>(sample.type[2]) << 8) |
                                 static_cast<std::uint32_t>(sample.type[3]);
      Record record(type, bytes);
      RecordNode* node = record.Node();
      AttachParameter attach;
      Ciba(node).FindAttach(0, 0, "swd", attach);
      const Cibb body(node);
      body.GetScale(1);
      body.GetOption(Cibb::Option::kDeathHangFrames);
      NameText name = {};
      Cibc(node).GetIdleName(14, 1, name);
      Cibe::Code code = {};
      Cibe(node).GetCode(code);
      Cibf face;
      face.Load(node);
      const Cibg timing(node);
      timing.GetValue(static_cast<std::uint32_t>(timing.GetCount()));
      Cibh head;
      head.Load(node);
      MotionTemplate t;
      const Cibm templates(node);
      templates.GetTemplate(0, t);
      Cibp::Code part = {};
      Cibp(node).GetPartCode(3, 999, part);
      std::uint8_t first = 0, second = 0;
      bool flag = false;
      Cibt(node).Find("all", first, second, flag, name);
      Cibw(node).GetDistance(4);
    }
  }
}

}  // namespace
