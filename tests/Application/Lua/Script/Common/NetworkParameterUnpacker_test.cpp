#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Application/Lua/Script/Common/PackedBlockRecorder.h"
#include "Application/Lua/Script/Common/StubControl.h"
#include "Component/source/Lua/LuaControl.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Common::NetworkParameterUnpacker_test {

namespace GE = Component::Lua::GameEngine;
using Bytes = std::vector<std::uint8_t>;
using Stop = NetworkParameterUnpacker::Stop;
using Tools::PackedParameters::PackedBlockWriter;
using Lines = std::vector<std::string>;

struct Read {
  Lines lines;
  NetworkParameterUnpacker::Outcome outcome;
};

// Copies the bytes into a buffer of exactly their size, so that a read past
// the block's end is an error under the address sanitizer.
Read ReadBlock(const Bytes& bytes) {
  std::vector<std::uint8_t> exact(bytes);
  PackedBlockRecorder recorder;
  Read read;
  read.outcome = NetworkParameterUnpacker::Unpack(exact.empty() ? nullptr : exact.data(),
                                                  static_cast<std::uint32_t>(exact.size()), recorder);
  read.lines = recorder.lines;
  return read;
}

TEST(NetworkParameterUnpacker, ReadsTheServersBlocks) {
  struct Case {
    const char* name;
    Bytes block;
    Lines lines;
    Stop stop;
  };
  const std::vector<Case> cases = {
      {"int, true, text",
       {0x00, 0x00, 0x00, 0x01, 0x2C, 0x03, 0x02, 'h', 'i', 0x00, 0x0A},
       {"int 300", "true", "text hi"},
       Stop::EndMarker},
      {"end marker first", PackedBlockWriter().End().Integer(1).Block(64), {}, Stop::EndMarker},
      {"byte above 10 ends",
       PackedBlockWriter().Integer(-1).Raw({11}).Integer(2).End().GetBytes(),
       {"int -1"},
       Stop::UnknownTag},
      {"negative tag ends",
       PackedBlockWriter().Nil().Raw({0x80}).Nil().GetBytes(),
       {"nil"},
       Stop::UnknownTag},
      {"block end without marker",
       PackedBlockWriter().Boolean(false).Actor(0xA0F00001u).GetBytes(),
       {"false", "actor A0F00001"},
       Stop::BlockEnd},
      {"empty block", {}, {}, Stop::BlockEnd},
      {"float bits", PackedBlockWriter().Float(1.5f).End().GetBytes(), {"float 1.5"}, Stop::EndMarker},
      {"zero padding reads as ints",
       PackedBlockWriter().Nil().Block(11),
       {"nil", "int 0", "int 0"},
       Stop::BlockEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadBlock(c.block);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.outcome.stop, c.stop);
    EXPECT_EQ(read.outcome.values, c.lines.size());
  }
}

// A value whose payload would cross the block's end is not read, and a text
// whose zero byte is not inside the block is not read to a zero beyond it.
TEST(NetworkParameterUnpacker, StopsAtAValueCutByTheBlockEnd) {
  struct Case {
    const char* name;
    Bytes whole;
  };
  const std::vector<Case> cases = {
      {"int", PackedBlockWriter().Integer(0x01020304).GetBytes()},
      {"float", PackedBlockWriter().Float(2.0f).GetBytes()},
      {"actor", PackedBlockWriter().Actor(7).GetBytes()},
      {"item", PackedBlockWriter().Item(1, 2, 3).GetBytes()},
      {"wide", PackedBlockWriter().WideValue(1, 2, 3).GetBytes()},
      {"long", PackedBlockWriter().LongValue(9).GetBytes()},
      {"text", PackedBlockWriter().Text("abcdef").GetBytes()},
      {"text over several words", PackedBlockWriter().Text("a text that spans several words").GetBytes()},
  };
  for (const Case& c : cases) {
    for (std::size_t keep = 1; keep < c.whole.size(); ++keep) {
      SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(keep));
      Bytes block = PackedBlockWriter().Boolean(true).GetBytes();
      block.insert(block.end(), c.whole.begin(), c.whole.begin() + static_cast<std::ptrdiff_t>(keep));
      const Read read = ReadBlock(block);
      EXPECT_EQ(read.lines, Lines{"true"});
      EXPECT_EQ(read.outcome.stop, Stop::CutValue);
      EXPECT_EQ(read.outcome.consumed, 1u);
    }
  }
}

// A text's end is its first zero byte wherever it lies against the block's
// start and end, and whatever bytes come before it (high bits, ones, a
// 0x01 just before the zero); the value after it is read from there.
TEST(NetworkParameterUnpacker, FindsEachTextsZeroByte) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"one byte", "a"},
      {"seven bytes", "abcdefg"},
      {"eight bytes", "abcdefgh"},
      {"nine bytes", "abcdefghi"},
      {"sixteen bytes", "abcdefghijklmnop"},
      {"high bytes", "\xC3\xA9t\xC3\xA9\xFF\x80\x81"},
      {"ones before the zero", "\x01\x01\x01\x01\x01\x01\x01\x01\x01"},
      {"byte 0x01 last", "abc\x01"},
      {"long", "a text of thirty-two bytes here."},
  };
  for (const Case& c : cases) {
    // Each offset puts the text's zero at another place in an eight-byte
    // word; each block size leaves the text and the int after it in the
    // block's first bytes, at its end, or across both.
    for (int nils = 0; nils < 9; ++nils) {
      for (const std::size_t padding : {std::size_t{0}, std::size_t{3}, std::size_t{40}}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(nils) + " nils, padding " +
                     std::to_string(padding));
        PackedBlockWriter writer;
        Lines expected;
        for (int i = 0; i < nils; ++i) {
          writer.Nil();
          expected.push_back("nil");
        }
        writer.Text(c.text).Integer(7).End();
        expected.push_back("text " + c.text);
        expected.push_back("int 7");
        Bytes block = writer.GetBytes();
        block.resize(block.size() + padding, 0x0A);
        const Read read = ReadBlock(block);
        EXPECT_EQ(read.lines, expected);
        EXPECT_EQ(read.outcome.stop, Stop::EndMarker);
        EXPECT_EQ(read.outcome.consumed, static_cast<std::uint32_t>(nils) + c.text.size() + 2 + 5);
      }
    }
  }
}

// A read with a limit stops before the next value, and the next read goes
// on from there to the block's end marker, as one read without a limit.
TEST(NetworkParameterUnpacker, ReadsInStepsAsInOne) {
  const Bytes block = PackedBlockWriter()
                          .Integer(1)
                          .Text("first text")
                          .Nil()
                          .LongValue(5)
                          .Text("second")
                          .Boolean(true)
                          .End()
                          .Block(64);
  const Read whole = ReadBlock(block);
  for (std::uint32_t step = 1; step <= 7; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    NetworkParameterUnpacker reader(block.data(), static_cast<std::uint32_t>(block.size()));
    PackedBlockRecorder recorder;
    NetworkParameterUnpacker::Outcome outcome;
    std::uint32_t consumed = 0;
    for (int reads = 0; reads < 10; ++reads) {
      outcome = reader.Read(recorder, step);
      consumed += outcome.consumed;
      if (outcome.stop != Stop::Limit) break;
      EXPECT_EQ(outcome.values, step);
    }
    EXPECT_EQ(recorder.lines, whole.lines);
    EXPECT_EQ(outcome.stop, Stop::EndMarker);
    EXPECT_EQ(consumed, whole.outcome.consumed);
    EXPECT_EQ(reader.GetRemaining(), block.size() - consumed);
  }
}

// Answers the controls a test placed under indexes.
class MapResolver : public ActorResolver {
 public:
  GE::LuaControlBase* ResolveActor(GE::LuaGameEngine, GE::IndividualIndex index) const override {
    auto it = controls.find(index);
    return it == controls.end() ? nullptr : it->second;
  }
  std::map<GE::IndividualIndex, GE::LuaControlBase*> controls;
};

std::vector<GE::VariantKind> Kinds(const GE::ValueVector& values) {
  std::vector<GE::VariantKind> kinds;
  for (const GE::Variant& v : values) kinds.push_back(v.GetKind());
  return kinds;
}

TEST(NetworkParameterUnpacker, FillsValueListsAndReportsWhatItCouldNotResolve) {
  StubControl known;
  MapResolver resolver;
  resolver.controls[0xA0F00001u] = &known;
  const GE::LuaGameEngine engine;
  struct Case {
    const char* name;
    Bytes block;
    bool complete;
    std::vector<GE::VariantKind> kinds;
  };
  using K = GE::VariantKind;
  const std::vector<Case> cases = {
      {"known actor",
       PackedBlockWriter().Integer(5).Actor(0xA0F00001u).Text("x").End().Block(64),
       true,
       {K::Integer, K::Control, K::String}},
      {"unknown actor keeps its place",
       PackedBlockWriter().Actor(0xA0F00002u).Float(1.0f).End().Block(64),
       false,
       {K::Control, K::Float}},
      {"item reference becomes nil",
       PackedBlockWriter().Item(0xA0F00001u, 1, 2).Boolean(true).End().Block(64),
       false,
       {K::Nil, K::Boolean}},
      {"wide and long values are left out",
       PackedBlockWriter().WideValue(1, 2, 3).LongValue(4).Nil().End().Block(64),
       true,
       {K::Nil}},
      {"nothing", PackedBlockWriter().End().Block(64), true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GE::FunctionKickValueList kick({}, {});
    EXPECT_EQ(NetworkParameterUnpacker::ToKickList(engine, c.block.data(), 64, kick, resolver), c.complete);
    EXPECT_EQ(Kinds(kick.arguments), c.kinds);
    ASSERT_EQ(kick.argumentTypes.size(), kick.arguments.size());

    GE::ValueVector results;
    GE::ReturnValueList returned(&results);
    EXPECT_EQ(NetworkParameterUnpacker::ToReturnList(engine, c.block.data(), 64, returned, resolver),
              c.complete);
    EXPECT_EQ(Kinds(results), c.kinds);

    GE::FunctionCallValueList call({}, {});
    NetworkParameterUnpacker::ToCallList(engine, c.block.data(), 64, call, resolver);
    EXPECT_EQ(Kinds(call.arguments), c.kinds);
  }
}

TEST(NetworkParameterUnpacker, PushesEachValueUnderItsParameterType) {
  StubControl known;
  MapResolver resolver;
  resolver.controls[0xA0F00001u] = &known;
  const Bytes block = PackedBlockWriter()
                          .Integer(-7)
                          .Float(0.25f)
                          .Boolean(false)
                          .Text("hi")
                          .Actor(0xA0F00001u)
                          .Actor(0xA0F00009u)
                          .Nil()
                          .End()
                          .Block(64);
  GE::FunctionCallValueList list({}, {});
  NetworkParameterUnpacker::ToCallList(GE::LuaGameEngine(), block.data(), 64, list, resolver);
  using P = GE::ParameterIndex;
  const std::vector<P> types = {P::Integer, P::Float, P::Boolean, P::String, P::Control, P::Control, P::Nil};
  ASSERT_EQ(list.argumentTypes.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i)
    EXPECT_EQ(list.argumentTypes[i], &GE::Parameter::Get(types[i]));
  EXPECT_GE(list.arguments.capacity(), GE::FunctionCallValueList::kKickReserved);
  EXPECT_EQ(list.arguments[0].GetInteger(), -7);
  EXPECT_EQ(list.arguments[1].GetFloat(), 0.25);
  EXPECT_FALSE(list.arguments[2].GetBoolean());
  EXPECT_STREQ(list.arguments[3].GetString().GetBuffer(), "hi");
  EXPECT_EQ(list.arguments[4].GetControl(), &known);
  EXPECT_EQ(list.arguments[5].GetControl(), nullptr);
}

}  // namespace Application::Lua::Script::Common::NetworkParameterUnpacker_test
