#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Data/InstanceRecord.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

using namespace YORB::Ulka::Engine::Vfx::Vek::Data;
namespace Tool = Corvane::Tools::EffectData;

// The image in a buffer that keeps its 4-byte alignment when copied.
struct Image {
  explicit Image(const std::vector<std::uint8_t>& bytes) : words((bytes.size() + 3) / 4) {
    std::memcpy(words.data(), bytes.data(), bytes.size());
    size = bytes.size();
  }
  InstanceRecordHeader& Header() { return *reinterpret_cast<InstanceRecordHeader*>(words.data()); }
  template <class T>
  T& At(std::uint32_t offset) {
    return *reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(words.data()) + offset);
  }
  bool Open(InstanceRecordView& view, std::string* error) {
    return InstanceRecordView::Open(words.data(), size, view, error);
  }
  std::vector<std::uint32_t> words;
  std::size_t size = 0;
};

TEST(InstanceRecord, WrittenSampleReadsBackField_by_field) {
  const Tool::EffectDescription d = Tool::SampleEffect();
  Image image(Tool::WriteInstanceRecord(d));
  InstanceRecordView view;
  std::string error;
  ASSERT_TRUE(image.Open(view, &error)) << error;
  EXPECT_EQ(view.Header().kind, kInstanceRecordKind);
  EXPECT_EQ(view.Header().lifeLength, d.lifeLength);
  ASSERT_EQ(view.UnitCount(), d.units.size());
  ASSERT_EQ(view.ControlEntryCount(), d.controls.size());
  ASSERT_EQ(view.AttributeCount(), d.attributes.size());
  // Two modules: the life and the matrix leaf; codes name them by index.
  ASSERT_EQ(view.ModuleReferenceCount(), 2u);
  EXPECT_STREQ(view.ModuleClassPath(view.ControlDefinition(0).moduleReference),
               d.controls[0].classPath.c_str());
  EXPECT_STREQ(view.ModuleClassPath(view.ControlDefinition(1).moduleReference),
               d.controls[1].classPath.c_str());
  const std::uint32_t link = view.LinkCodes(1)[0];
  EXPECT_EQ(CodeFormOf(link), 1u);
  EXPECT_STREQ(view.ModuleClassPath(CodeMiddle(link)), d.controls[0].classPath.c_str());
  EXPECT_EQ(view.ControlEntry(0).id, -3);
  for (std::uint32_t u = 0; u < view.UnitCount(); ++u) {
    EXPECT_EQ(view.Unit(u).controlCount, d.units[u].controls.size());
    EXPECT_EQ(view.Unit(u).children.count, d.units[u].children.size());
    for (std::uint32_t c = 0; c < d.units[u].children.size(); ++c) {
      EXPECT_EQ(view.UnitChildren(u)[c].birthFrame, d.units[u].children[c].birthFrame);
      EXPECT_EQ(view.UnitChildren(u)[c].child, d.units[u].children[c].child);
    }
  }
  EXPECT_EQ(view.Header().playerCountA, 1);
  const PlayerRecord& player = view.UnitPlayers(2, false)[0];
  EXPECT_EQ(player.typeCode, 0x11);
  EXPECT_EQ(view.PlayerCurves(player)[0].keyCount, 2);
  ASSERT_EQ(view.NameCount(), 1u);
  EXPECT_STREQ(view.NameText(0), "Root");
}

// Each case damages the written sample one way; every one is refused whole
// with a reason naming what is wrong.
TEST(InstanceRecord, DamagedRecordsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Tool::EffectDescription&)> describe;  // damage in the description
    std::function<void(Image&)> patch;                       // or in the bytes
    const char* reason;
  };
  using D = Tool::EffectDescription;
  const std::vector<Case> cases = {
      {"kind", nullptr, [](Image& i) { i.Header().kind = 28; }, "kind"},
      {"image size past the buffer", nullptr, [](Image& i) { i.Header().imageSize += 4; }, "image size"},
      {"unit array past the image", nullptr,
       [](Image& i) { i.Header().units.offset = i.Header().imageSize - 8; }, "unit array"},
      {"misaligned unit array", nullptr, [](Image& i) { i.Header().units.offset += 2; }, "unit array"},
      {"count overflows", nullptr, [](Image& i) { i.Header().attributes.count = 0x40000000; },
       "unit attribute array"},
      {"class path without end", nullptr,
       [](Image& i) {
         const auto& h = i.Header();
         auto& m = i.At<ModuleReferenceRecord>(h.moduleReferences.offset);
         m.classPath = h.imageSize - 1;
         i.At<std::uint8_t>(h.imageSize - 1) = 'x';
       },
       "class path"},
      {"code names a missing unit",
       [](D& d) { d.controls[1].links[0] = {CodeForm::Control, 9, 0, "", 0, false}; }, nullptr,
       "missing unit"},
      {"code names a missing control",
       [](D& d) { d.controls[1].links[0] = {CodeForm::Control, 1, 5, "", 0, false}; }, nullptr,
       "missing control"},
      {"code names a missing module",
       [](D& d) {
         d.controls[1].references[0] = {CodeForm::Module, 0, 0, "", MakeCode(CodeForm::Module, 7, 0), true};
       },
       nullptr, "missing module reference"},
      {"unit names a missing control entry", [](D& d) { d.units[1].controls = {4}; }, nullptr,
       "control entry"},
      {"child names a missing entry", [](D& d) { d.units[0].children[0].child = 3; }, nullptr,
       "missing unit entry"},
      {"entry names a missing unit", [](D& d) { d.attributes[2].unit = 3; }, nullptr, "missing unit"},
      {"schedule descending", [](D& d) { d.units[0].children[1].birthFrame = -1; }, nullptr, "ascending"},
      {"unit is its own descendant",
       [](D& d) {
         d.units[1].children = {{0, 0}};
       },
       nullptr, "own descendant"},
      {"unknown curve type", [](D& d) { d.units[2].playersA[0].typeCode = 63; }, nullptr, "curve type"},
      {"curve type above the table", [](D& d) { d.units[2].playersA[0].typeCode = 200; }, nullptr,
       "curve type"},
      {"key times descending",
       [](D& d) {
         d.units[2].playersA[0].curves[0].times = {20000, 0};
       },
       nullptr, "ascending"},
      {"key block short",
       [](D& d) {
         d.units[2].playersA[0].curves[0].keys.clear();
         d.names.clear();
       },
       nullptr, "leave"},
      {"player count differs", nullptr, [](Image& i) { i.Header().playerCountA = 2; }, "player counts"},
      {"parameters past the image", nullptr,
       [](Image& i) {
         auto& def = i.At<ControlDefinitionRecord>(i.Header().controlDefinitions.offset);
         def.parameterSize = 64;
         def.parameters = i.Header().imageSize - 16;
       },
       "parameters"},
  };
  for (const Case& c : cases) {
    Tool::EffectDescription d = Tool::SampleEffect();
    if (c.describe) c.describe(d);
    Image image(Tool::WriteInstanceRecord(d));
    if (c.patch) c.patch(image);
    InstanceRecordView view;
    std::string error;
    EXPECT_FALSE(image.Open(view, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// Polynomial keys carry their own degree and component count; the first key
// fixes the curve's stride and data size, so a later key naming more
// components (or a degree the evaluation has no room for) is refused.
TEST(InstanceRecord, PolynomialKeysMustAllNameTheFirstKeysShape) {
  namespace G = YORB::Ulka::Engine::Vfx::Vek::Graph;
  unsigned polynomial = 64;
  for (unsigned code = 0; code < 64 && polynomial == 64; ++code) {
    const G::GraphType* type = G::FindGraphType(false, code);
    if (type != nullptr && (type->flags & G::kGraphFlagStrideFromKey) != 0) polynomial = code;
  }
  ASSERT_LT(polynomial, 64u);
  // A key: degree, components, two pad bytes, then (degree + 1) floats per component.
  auto key = [](std::uint8_t degree, std::uint8_t components) {
    std::vector<std::uint8_t> bytes(4 + 4u * (degree + 1u) * components, 0);
    bytes[0] = degree;
    bytes[1] = components;
    return bytes;
  };
  auto join = [](std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
    bool opens;
  };
  const Case cases[] = {
      {"two keys of one shape", join(key(1, 2), key(1, 2)), true},
      {"a later key names more components", join(key(1, 1), key(1, 4)), false},
      {"a later key names another degree", join(key(1, 2), key(2, 2)), false},
      {"five components", join(key(0, 5), key(0, 5)), false},
      {"degree above two", join(key(3, 1), key(3, 1)), false},
      {"the second key leaves the block", key(1, 2), false},
  };
  for (const Case& c : cases) {
    Tool::EffectDescription d = Tool::SampleEffect();
    auto& player = d.units[2].playersA[0];
    player.typeCode = polynomial;
    player.curves[0].keys = c.keys;
    player.curves[0].times = {0, 20000};
    Image image(Tool::WriteInstanceRecord(d));
    InstanceRecordView view;
    std::string error;
    EXPECT_EQ(image.Open(view, &error), c.opens) << c.name << ": " << error;
    if (!c.opens) EXPECT_NE(error.find("keys differ"), std::string::npos) << c.name << ": " << error;
  }
}

TEST(InstanceRecord, TooShortOrMisalignedBuffersAreRefused) {
  Image image(Tool::WriteInstanceRecord(Tool::SampleEffect()));
  InstanceRecordView view;
  std::string error;
  EXPECT_FALSE(InstanceRecordView::Open(image.words.data(), sizeof(InstanceRecordHeader) - 1, view, &error));
  std::vector<std::uint32_t> shifted(image.words.size() + 1);
  auto* bytes = reinterpret_cast<std::uint8_t*>(shifted.data()) + 2;
  std::memcpy(bytes, image.words.data(), image.size);
  EXPECT_FALSE(InstanceRecordView::Open(bytes, image.size, view, &error));
  EXPECT_FALSE(InstanceRecordView::Open(nullptr, 0, view, &error));
}

}  // namespace

namespace {

constexpr std::uint16_t kLinearFloat = 0x11;
constexpr std::uint16_t kLinearFloat3 = 0x13;

// The sample with a third control on unit 2 whose two value slots name the
// unit's curve: slot 0 its standard curve alone, slot 1 with a random curve.
Tool::EffectDescription SampleWithValueSlots() {
  Tool::EffectDescription d = Tool::SampleEffect();
  Tool::ControlDescription value;
  value.classPath = "Test/Value";
  value.valueSlots = {{0, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}, {0, 0, 0, 2, 1, 0, 0, 15000}};
  d.controls.push_back(value);
  d.units[2].controls = {2};
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(true, kLinearFloat);
  Tool::PlayerDescription random;
  random.typeCode = kLinearFloat;
  random.curves.push_back({std::vector<std::uint8_t>(2u * type->keyStride, 0), {0, 20000}});
  d.units[2].playersB.push_back(random);
  return d;
}

}  // namespace

TEST(InstanceRecord, ValueSlotsReadBackPerControl) {
  Image image(Tool::WriteInstanceRecord(SampleWithValueSlots()));
  InstanceRecordView view;
  std::string error;
  ASSERT_TRUE(image.Open(view, &error)) << error;
  EXPECT_EQ(view.Header().extensions, kExtensionBlock);
  std::uint32_t count = 9;
  EXPECT_EQ(view.ValueSlots(0, count), nullptr);
  EXPECT_EQ(count, 0u);
  const ValueSlotRecord* slots = view.ValueSlots(2, count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(slots[0].controlEntry, 2);
  EXPECT_EQ(slots[0].playerB, kNoRandomPlayer);
  EXPECT_EQ(slots[1].playerB, 0);
  EXPECT_EQ(slots[1].randomMode, 2);
  EXPECT_EQ(slots[1].period, 15000);

  // Records without value slots carry no extension: byte for byte what was
  // written before the extension existed, and still read.
  const std::vector<std::uint8_t> plain = Tool::WriteInstanceRecord(Tool::SampleEffect());
  Image old(plain);
  EXPECT_EQ(old.Header().extensions, 0);
  ASSERT_TRUE(old.Open(view, &error)) << error;
  EXPECT_EQ(view.ValueSlots(1, count), nullptr);
}

TEST(InstanceRecord, DamagedValueSlotsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Tool::EffectDescription&)> describe;
    std::function<void(Image&)> patch;
    const char* reason;
  };
  using D = Tool::EffectDescription;
  auto extension = [](Image& i) -> InstanceRecordExtension& {
    return i.At<InstanceRecordExtension>(sizeof(InstanceRecordHeader));
  };
  const std::vector<Case> cases = {
      {"missing curve", [](D& d) { d.controls[2].valueSlots[0].curve = 1; }, nullptr, "missing curve"},
      {"missing standard player", [](D& d) { d.controls[2].valueSlots[0].playerA = 1; }, nullptr,
       "missing curve"},
      {"missing random player", [](D& d) { d.controls[2].valueSlots[1].playerB = 1; }, nullptr,
       "missing random curve"},
      {"unknown random mode", [](D& d) { d.controls[2].valueSlots[1].randomMode = 3; }, nullptr,
       "random mode"},
      {"unknown distribution", [](D& d) { d.controls[2].valueSlots[1].distribution = 3; }, nullptr,
       "random mode"},
      {"smooth walk without period", [](D& d) { d.controls[2].valueSlots[1].period = 0; }, nullptr, "period"},
      {"elements differ",
       [](D& d) {
         const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(true, kLinearFloat3);
         d.units[2].playersB[0].typeCode = kLinearFloat3;
         d.units[2].playersB[0].curves[0].keys.assign(2u * type->keyStride, 0);
       },
       nullptr, "different elements"},
      {"slot names a missing control", nullptr,
       [&](Image& i) {
         const auto& e = extension(i);
         i.At<ValueSlotRecord>(e.valueSlots.offset).controlEntry = 3;
       },
       "missing control"},
      {"slots out of control order", nullptr,
       [&](Image& i) {
         const auto& e = extension(i);
         i.At<ValueSlotRecord>(e.valueSlots.offset + sizeof(ValueSlotRecord)).controlEntry = 1;
       },
       "control order"},
      {"slot array past the image", nullptr,
       [&](Image& i) { extension(i).valueSlots.offset = i.Header().imageSize - 8; }, "value slot array"},
      {"extension size too small", nullptr, [&](Image& i) { extension(i).byteSize = 4; }, "wrong size"},
      {"extension size past the image", nullptr, [&](Image& i) { extension(i).byteSize = 0x10000000; },
       "wrong size"},
  };
  for (const Case& c : cases) {
    Tool::EffectDescription d = SampleWithValueSlots();
    if (c.describe) c.describe(d);
    Image image(Tool::WriteInstanceRecord(d));
    if (c.patch) c.patch(image);
    InstanceRecordView view;
    std::string error;
    EXPECT_FALSE(image.Open(view, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}
