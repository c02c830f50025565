#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"
#include "tools/WorkSync/WorkSyncWriter.h"

namespace Component::Lua::GameEngine::Work::Memory::work_update_request_test {

namespace WS = Tools::WorkSync;
using Bytes = std::vector<std::uint8_t>;

std::string Text(const Yorb::Misc::Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

TEST(WorkUpdateRequestText, ParsesTheFormsOfTheText) {
  struct Case {
    const char* name;
    Bytes text;
    bool accepted;
    std::string first;
    std::string second;
    std::uint16_t a;
    std::uint16_t b;
    bool values;
  };
  const Case cases[] = {
      {"values and two names", WS::UpdateRequest("Npc", "hp", 0x1234, 7), true, "Npc", "hp", 0x1234, 7, true},
      {"two names", WS::UpdateRequest("Npc", "hp", 0, 0, false), true, "Npc", "hp", 0, 0, false},
      {"no slash names both", Bytes{'w', 'o', 'r', 'k'}, true, "work", "work", 0, 0, false},
      {"split at the first slash", Bytes{'a', '/', 'b', '/', 'c'}, true, "a", "b/c", 0, 0, false},
      {"values and nothing else", Bytes{0x09, 1, 0, 2, 0}, true, "", "", 1, 2, true},
      {"empty", Bytes{}, true, "", "", 0, 0, false},
      {"header cut short", Bytes{0x09, 1, 0, 2}, false, "keep", "keep", 0, 0, false},
      {"marker alone", Bytes{0x09}, false, "keep", "keep", 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WorkUpdateRequest request("keep", "keep");
    request.valueA = 99;
    request.flags[2] = 1;
    EXPECT_EQ(ParseWorkUpdateRequest(k.text.data(), k.text.size(), request), k.accepted);
    EXPECT_EQ(Text(request.firstName), k.first);
    EXPECT_EQ(Text(request.secondName), k.second);
    EXPECT_EQ(request.valueA, k.a);
    EXPECT_EQ(request.valueB, k.b);
    EXPECT_EQ(request.HasValues(), k.values);
    EXPECT_EQ(request.flags[2], 0) << "flags are cleared first";
  }
}

TEST(WorkUpdateRequestText, WritesWhatItParses) {
  WorkUpdateRequest request("Director", "phase");
  request.valueA = 0xBEEF;
  request.valueB = 3;
  request.flags[0] = 1;
  const Bytes text = WriteWorkUpdateRequest(request);
  EXPECT_EQ(text, WS::UpdateRequest("Director", "phase", 0xBEEF, 3));
  EXPECT_EQ(text.size(), 6u + 8u + 5u);
  WorkUpdateRequest back;
  ASSERT_TRUE(ParseWorkUpdateRequest(text.data(), text.size(), back));
  EXPECT_EQ(Text(back.firstName), "Director");
  EXPECT_EQ(Text(back.secondName), "phase");
  EXPECT_EQ(back.valueA, 0xBEEF);
  EXPECT_EQ(back.valueB, 3);
  EXPECT_TRUE(WriteWorkUpdateRequest(WorkUpdateRequest("a", "b")).empty())
      << "no values: the client's own form";
}

}  // namespace Component::Lua::GameEngine::Work::Memory::work_update_request_test
