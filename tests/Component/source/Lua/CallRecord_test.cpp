#include "Component/source/Lua/CallRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"

namespace Component::Lua::GameEngine::call_record_test {

using engine_fixture::EngineTest;
using Yorb::Misc::Utf8String;

class CallRecordTest : public EngineTest {
 protected:
  void Push(CallRecordStack& stack, const char* qualified, ControlInstance* control = nullptr) {
    const std::string name(qualified);
    const std::size_t colon = name.find(':');
    const std::string cls = colon == std::string::npos ? "" : name.substr(0, colon);
    const std::string method = colon == std::string::npos ? name : name.substr(colon + 1);
    stack.Push(control, Impl().Intern(Utf8String(cls.c_str())), Impl().Intern(Utf8String(method.c_str())),
               Impl().Intern(Utf8String(qualified)), 0);
  }
};

TEST_F(CallRecordTest, CallingFunctionTable) {
  struct Case {
    const char* name;
    const char* suffix;
    std::vector<const char*> records;  // bottom first
    const char* expected;
  };
  const Case cases[] = {
      {"no suffix, one record", "", {"A:f"}, ""},
      {"no suffix, two records", "", {"A:f", "A:g"}, "A:f"},
      {"suffix, one record", "_cpp", {"A:f"}, ""},
      {"suffix skips wrapper frames", "_cpp", {"B:h", "A:g", "A:g_cpp"}, "B:h"},
      {"suffix, native method called directly", "_cpp", {"B:h", "A:g"}, "B:h"},
      {"suffix, nothing below the wrappers", "_cpp", {"A:g", "A:g_cpp"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.SetWrapperSuffix(Utf8String(c.suffix));
    CallRecordStack stack(&Impl());
    for (const char* record : c.records) Push(stack, record);
    EXPECT_STREQ(stack.GetCallingFunction().GetString().GetBuffer(), c.expected);
  }
}

TEST_F(CallRecordTest, BoundariesAndOuterClass) {
  CallRecordStack stack(&Impl());
  EXPECT_FALSE(stack.IsTopBoundary());
  EXPECT_TRUE(stack.GetOuterClassName().IsEmpty());
  Push(stack, "Base:f");
  Push(stack, "Derived:f");
  Push(stack, "Derived:g");
  EXPECT_FALSE(stack.IsTopBoundary());
  stack.MarkTopBoundary();
  EXPECT_TRUE(stack.IsTopBoundary());
  EXPECT_STREQ(stack.GetOuterClassName().GetString().GetBuffer(), "Base");
  Push(stack, "require");
  EXPECT_TRUE(stack.IsTopBoundary()) << "an empty class name is a boundary";
  stack.Pop();
  stack.Pop();
  stack.Pop();
  EXPECT_TRUE(stack.GetOuterClassName().IsEmpty()) << "fewer than two records";
  stack.Pop();
  stack.Pop();  // harmless on an empty stack
  EXPECT_TRUE(stack.IsEmpty());
}

TEST_F(CallRecordTest, HoldsAreReleasedWithTheirRecord) {
  IndividualIndexTable& table = *Impl().GetIndexTable();
  const IndividualIndex index = table.Allocate(3);
  table.Retain(index);
  table.Retain(index);
  ASSERT_EQ(table.ReferenceCount(index), 3u);
  engine_fixture::TestControl* control = AddControl("npc");
  ControlInstance* instance = control->GetInstance();
  instance->SetIndexValue(index);
  {
    CallRecordStack stack(&Impl());
    Push(stack, "A:f");
    Push(stack, "A:g");
    stack.HoldForCaller(instance, false);
    stack.HoldForCaller(instance, false);
    stack.ReleaseFromCaller(instance);
    EXPECT_EQ(table.ReferenceCount(index), 2u);
    ASSERT_EQ(stack.GetRecords()[0].holds.size(), 1u);
    EXPECT_EQ(stack.GetRecords()[0].holds[0].count, 1u);
    stack.Pop();
    EXPECT_EQ(table.ReferenceCount(index), 2u) << "held by A:f, not by A:g";
    stack.Pop();
    EXPECT_EQ(table.ReferenceCount(index), 1u);
  }
  instance->SetIndexValue(kInvalidIndividualIndex);
}

TEST_F(CallRecordTest, ListingWithoutScriptFunctions) {
  CallRecordStack stack(&Impl());
  LuaState state = Impl().GetMainThread();
  EXPECT_STREQ(stack.GetProgramListing(state).GetBuffer(), "");
  EXPECT_STREQ(stack.GetTraceback(state).GetBuffer(), "");
  Push(stack, "A:f");
  Push(stack, "B:g");
  EXPECT_STREQ(stack.GetProgramListing(state).GetBuffer(),
               "  program => B:g() [program]\n"
               "  program => A:f() [program]\n");
  EXPECT_STREQ(stack.GetTraceback(state).GetBuffer(), "");
}

// Records are filled again in place at a depth reached before: each one
// must start as a new call (its own names, line, no boundary, no holds)
// whatever the call before it at that depth left, and a method called again
// and again must not gather counts on its names.
TEST_F(CallRecordTest, ARecordFilledAgainStartsAsANewOne) {
  CallRecordStack stack(&Impl());
  Push(stack, "Outer:run");
  Push(stack, "Inner:old");
  stack.MarkTopBoundary();
  stack.Pop();
  Push(stack, "Inner:old");
  EXPECT_FALSE(stack.IsTopBoundary()) << "the same names again";
  stack.Pop();
  const CallNamesRef names =
      CallNamesRef::Make(Impl().Intern(Utf8String("Next")), Impl().Intern(Utf8String("add")),
                         Impl().Intern(Utf8String("Next:add")));
  CallNamesRef current;
  for (int i = 0; i < 3; ++i) {
    stack.Push(nullptr, names, 7 + i);
    ASSERT_EQ(stack.GetDepth(), 2u);
    EXPECT_FALSE(stack.IsTopBoundary());
    EXPECT_STREQ(stack.GetTopQualifiedName().GetString().GetBuffer(), "Next:add");
    EXPECT_STREQ(stack.GetOuterClassName().GetString().GetBuffer(), "Outer");
    ASSERT_EQ(stack.GetRecords().size(), 2u);
    EXPECT_EQ(stack.GetRecords()[1].line, 7 + i);
    EXPECT_TRUE(stack.GetRecords()[1].holds.empty());
    ASSERT_TRUE(stack.PopPlainInto(current));
    EXPECT_EQ(current.Get(), names.Get());
    EXPECT_LE(names.Get()->holders, 3u) << "call " << i;
  }
  EXPECT_EQ(stack.GetDepth(), 1u);
  EXPECT_STREQ(stack.GetTopQualifiedName().GetString().GetBuffer(), "Outer:run");
  stack.CloseAll();
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(names.Get()->holders, 2u) << "closing lets go of the made records";
}

}  // namespace Component::Lua::GameEngine::call_record_test
