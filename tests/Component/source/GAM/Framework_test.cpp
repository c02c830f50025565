// The attribute framework on a small record of its own: chunk layout and
// signatures across a chunk boundary, lookups, copies, the checked reader.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Component/source/GAM/ByteOrder.h"
#include "Component/source/GAM/RecordHandle.h"

namespace Component::GAM {
namespace {

inline constexpr char kTestClass[] = "Probe";
inline constexpr char kName1[] = "a";
inline constexpr char kName2[] = "b";
inline constexpr char kName3[] = "c";
inline constexpr char kName4[] = "d";
inline constexpr char kName5[] = "e";
inline constexpr char kName6[] = "f";
inline constexpr char kName7[] = "g";
inline constexpr char kName8[] = "h";
inline constexpr char kName9[] = "i";

using P1 = CompileTimeParameter<1, kName1, std::int8_t>;
using P2 = CompileTimeParameter<2, kName2, std::int16_t>;
using P3 = CompileTimeParameter<3, kName3, std::int32_t>;
using P4 = CompileTimeParameter<4, kName4, std::uint64_t>;
using P5 = CompileTimeParameter<5, kName5, Yorb::Misc::Utf8String>;
using P6 = CompileTimeParameter<6, kName6, Array<std::int32_t, 1>>;
using P7 = CompileTimeParameter<7, kName7, std::int8_t>;
using P8 = CompileTimeParameter<8, kName8, std::int8_t>;
using P9 = CompileTimeParameter<9, kName9, Yorb::Misc::Utf8String>;
using ProbeClass =
    CompileTimeParameterCollection<77, kTestClass,
                                   ChainOf<NULL_PARAM, P1, P2, P3, P4, P5, P6, P7, P8, P9>::type>;

class Probe : public RecordHandle<Probe, ProbeClass> {
 public:
  using RecordHandle::Set;
  using RecordHandle::Value;
};

TEST(GamFramework, ChunksSignaturesAndSizes) {
  Probe probe;
  EXPECT_EQ(probe.GetCount(), 9u);
  EXPECT_EQ(probe.GetType(), kTypeClass);
  const auto& chain = probe.GetRecord().GetCollection();
  EXPECT_EQ(chain.GetTypeSignature(), 0xAu);
  EXPECT_EQ(chain.GetInner().GetTypeSignature(), 0x22EA7432u);
  EXPECT_TRUE(chain.IsChainEnd());
  EXPECT_FALSE(chain.GetInner().IsChainEnd());
  // id 4 + sig 4 + 1 + 2 + 4 + 8 + 5 + 12 + 1 + 1 + sig 4 + 5 = 51 written, 63 counted.
  EXPECT_EQ(probe.GetSerializedSize(), 63u);
  EXPECT_EQ(ToBytes(probe).size(), 63u);
  for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(probe.GetByIndex(i)->GetId(), static_cast<int>(i + 1));
  EXPECT_EQ(probe.GetByIndex(9), nullptr);
  EXPECT_EQ(probe.FindById(10), nullptr);
  EXPECT_EQ(probe.FindById(9)->GetName(), Yorb::Misc::Utf8String("i"));
}

TEST(GamFramework, RoundTripAndIndependentCopies) {
  Probe probe;
  probe.Set<P1>(-5).Set<P2>(-300).Set<P3>(123456).Set<P4>(0x8000000000000001ull);
  probe.Set<P5>(Yorb::Misc::Utf8String("h\xC3\xA9llo")).Set<P9>(Yorb::Misc::Utf8String("z"));
  Array<std::int32_t, 1> values;
  values.assign({4, -4, 7});
  probe.Set<P6>(values);
  Probe copy;
  ASSERT_TRUE(copy.FromBase64String(probe.ToBase64String()));
  EXPECT_EQ(copy.ToText(), probe.ToText());
  std::unique_ptr<ParameterBase> clone(probe.Clone());
  probe.Set<P1>(1);
  EXPECT_EQ(*static_cast<Probe&>(*clone).Value<P1>(), -5);
  probe.Assign(&probe);  // shares its own record: nothing happens
  EXPECT_EQ(*probe.Value<P1>(), 1);
}

// Every cut of a valid record fails and leaves the target as it was; so do
// wrong signatures, element sizes and lengths that run past the buffer.
TEST(GamFramework, CheckedReaderRefusesDamagedBytes) {
  Probe probe;
  probe.Set<P5>(Yorb::Misc::Utf8String("name")).Set<P3>(42);
  const std::vector<std::uint8_t> bytes = ToBytes(probe);
  const std::uint32_t written = bytes.size() - ProbeClass::kTrailingBytes;
  Probe target;
  target.Set<P3>(9);
  for (std::uint32_t cut = 0; cut < written; ++cut) {
    EXPECT_FALSE(FromBytes(target, bytes.data(), cut)) << cut;
    EXPECT_EQ(*target.Value<P3>(), 9) << cut;
  }
  EXPECT_TRUE(FromBytes(target, bytes.data(), written));
  EXPECT_EQ(*target.Value<P3>(), 42);

  struct Damage {
    const char* name;
    std::size_t offset;
    std::uint32_t value;
  };
  const Damage cases[] = {
      {"first signature", 4, 0x22EA7433},
      {"string length past the end", 8 + 1 + 2 + 4 + 8, 0x7FFFFFF0},
      {"string length wraps", 8 + 1 + 2 + 4 + 8, 0xFFFFFFFF},
      {"array count past the end", 8 + 1 + 2 + 4 + 8 + 9, 0x40000000},
      {"array element size", 8 + 1 + 2 + 4 + 8 + 9 + 4, 8},
      {"second signature", 8 + 1 + 2 + 4 + 8 + 9 + 12 + 2, 0xB},
  };
  for (const auto& damage : cases) {
    std::vector<std::uint8_t> broken = bytes;
    std::memcpy(broken.data() + damage.offset, &damage.value, 4);
    Probe into;
    EXPECT_FALSE(FromBytes(into, broken.data(), broken.size())) << damage.name;
    EXPECT_EQ(into.ToText(), Probe().ToText()) << damage.name;
  }
  // The class id is not compared: another id in front still reads.
  std::vector<std::uint8_t> otherId = bytes;
  otherId[0] = 0x55;
  EXPECT_TRUE(FromBytes(target, otherId.data(), otherId.size()));
  EXPECT_FALSE(target.FromBase64String(Yorb::Misc::Utf8String("")));
  EXPECT_FALSE(target.FromBase64String(Yorb::Misc::Utf8String("!!!")));
}

TEST(GamFramework, NullParamTextTypeNamesAndSmallHelpers) {
  EXPECT_EQ(NULL_PARAM().ToText(),
            Yorb::Misc::Utf8String("{\"classname\":\"\",\"classid\":0,\"content\":[]}"));
  const char* names[] = {"Class", "Byte", "Int8",   "Int16",   "Int32",   "Int64", "Id32",  "Id64",
                         "Real",  "Bool", "String", "Vector3", "Vector4", "Blob",  "Array", "Class"};
  for (int code = 0; code < 16; ++code) EXPECT_EQ(GetTypeName(code), Yorb::Misc::Utf8String(names[code]));
  EXPECT_EQ(GetTypeName(-3), Yorb::Misc::Utf8String("Class"));
  std::uint8_t word[] = {1, 2, 3, 4};
  ReverseBytes32(word);
  EXPECT_EQ(word[0], 4);
  EXPECT_EQ(word[3], 1);
  EXPECT_EQ(word[1], 3);
}

TEST(GamFramework, ExtremeValuesInText) {
  Probe probe;
  probe.Set<P1>(-128).Set<P4>(0x8000000000000000ull).Set<P5>(Yorb::Misc::Utf8String("q\"q"));
  const Yorb::Misc::Utf8String text = probe.ToText();
  const std::string s(text.GetBuffer(), text.GetByteLength());
  EXPECT_NE(s.find("\"data\":-128}"), std::string::npos);
  EXPECT_NE(s.find("\"data\":9223372036854775808}"), std::string::npos);
  EXPECT_NE(s.find("\"data\":\"q\"q\"}"), std::string::npos);  // unescaped, as logged
}

}  // namespace
}  // namespace Component::GAM
