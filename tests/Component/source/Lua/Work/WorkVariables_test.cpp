#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/WorkLayoutReport.h"
#include "Component/source/Lua/Work/WorkValueStreams.h"
#include "Memory/WorkDoubles.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

TEST(WorkVariableValues, ScalarsConvertAsScriptsSeeThem) {
  struct Case {
    const char* type;
    const char* assigned;
    const char* reads;
  };
  const std::vector<Case> cases = {
      {R"("integer8")", "200", "-56"},
      {R"("integer8")", "-1.9", "-1"},
      {R"("integer16")", "40000", "-25536"},
      {R"("integer24")", "-1", "16777215"},
      {R"("integer32")", "4294967295", "-1"},
      {R"("integer32")", "1e300", "-1"},
      {R"("integer32")", "0/0", "0"},
      {R"("integer8")", "'x'", "0"},
      {R"("float")", "0.5", "0.5"},
      {R"("boolean")", "1", "true"},
      {R"("boolean")", "nil", "false"},
      {R"("string",4)", "'ab'", "ab"},
      {R"("string",4)", "'abcdefgh'", "abcd"},
      {R"("string",4)", "12", "12"},
      {R"("actor")", "nil", "nil"},
      {R"("timer",false)", "0", "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " = " + c.assigned);
    WorkScript script;
    script.AddWork("work", "Foo", "", 0);
    ASSERT_EQ(script.Run(std::string("work._temp = {{'v',") + c.type + "},{'after','integer8'}}"), "ok");
    ASSERT_EQ(script.Run(std::string("work.after = 7; work.v = ") + c.assigned), "ok");
    EXPECT_EQ(script.Eval("work.v"), c.reads);
    EXPECT_EQ(script.Eval("work.after"), "7") << "the neighbour behind is untouched";
  }
}

TEST(WorkVariableValues, AreasHoldTheExpectedBytes) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(
    work._save = {{"a","boolean"},{"b","boolean"},{"c","integer8"},{"w","integer16"},{"t","integer24"},
                  {"s","string",4},{"flags","array",3,"boolean"},{"n","array",2,"integer32"}}
    work._temp = {{"f","float"},{"m","2Darray",2,3,"integer8"}}
    work.a = false; work.b = true; work.c = -2; work.w = 0x0102; work.t = 0x010203; work.s = "ab"
    work.flags[1] = true; work.flags[3] = true; work.n[2] = -2
    work.f = 1; work.m[2][3] = 9; work.m[1][1] = -1
    )"),
            "ok");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{0x02, 0xFE, 0x02, 0x01, 0x01, 0x02, 0x03, 'a',  'b',  0,
                                           0,    0x05, 0,    0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF}))
      << "bits, little-endian 16 and 32, big-endian 24, a padded string, a packed bit array";
  EXPECT_EQ(script.Area(kTempArea), (Bytes{0, 0, 0x80, 0x3F, 0xFF, 0, 0, 0, 0, 9}));
  EXPECT_EQ(script.Eval("work.flags[3]"), "true");
  EXPECT_EQ(script.Eval("work.n[2]"), "-2");
  EXPECT_EQ(script.Eval("#work.flags"), "3");
}

TEST(WorkVariableArrays, IndicesAreOneBasedAndChecked) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._temp = {{"before","integer8"},{"a","array",3,"integer8"},
                                      {"m","2Darray",2,5,"integer8"},{"after","integer8"}}
                          work.before = 11; work.after = 22)"),
            "ok");
  ASSERT_EQ(script.Run("work.a[1] = 5"), "ok");
  EXPECT_EQ(script.Area(kTempArea)[1], 5) << "a[1] is element 0";
  EXPECT_EQ(script.Eval("#work.a"), "3");
  EXPECT_EQ(script.Eval("#work.m"), "2");
  EXPECT_EQ(script.Eval("#work.m[1]"), "5");
  ASSERT_EQ(script.Run("work.m[2][3] = 7"), "ok");
  EXPECT_EQ(script.Area(kTempArea)[4 + 7], 7) << "m[2][3] is flat element 7";
  const std::vector<const char*> over = {"work.a[0] = 1",    "work.a[4] = 1",    "work.a[-1] = 1",
                                         "return work.a[4]", "work.m[3][1] = 1", "work.m[0][1] = 1",
                                         "work.m[1][6] = 1", "work.m[2][0] = 1", "return work.m[1][6]"};
  for (const char* text : over) {
    EXPECT_NE(script.Run(text).find("array index over"), std::string::npos) << text;
  }
  EXPECT_NE(script.Run("work.m[1] = 0"), "ok") << "a row cannot be assigned";
  EXPECT_NE(script.Run("work.a = 0"), "ok") << "a whole array cannot be assigned";
  EXPECT_EQ(script.Eval("work.before"), "11");
  EXPECT_EQ(script.Eval("work.after"), "22");
  EXPECT_EQ(script.Area(kTempArea), (Bytes{11, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 22}));
}

TEST(WorkVariableArrays, AKeptAccessorReadsNilAfterItsAreaIsDeclaredAgain) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._temp = {{"a","array",3,"integer8"},{"m","2Darray",2,2,"integer8"}}
                          kept = work.a; row = work.m[1]; kept[2] = 4)"),
            "ok");
  EXPECT_EQ(script.Eval("kept[2]"), "4");
  ASSERT_EQ(script.Run(R"(work._temp = {{"x","integer32"}})"), "ok");
  EXPECT_EQ(script.Eval("kept[2]"), "nil");
  EXPECT_EQ(script.Eval("row[1]"), "nil");
  const Bytes before = script.Area(kTempArea);
  EXPECT_EQ(script.Run("kept[2] = 9; row[1] = 9"), "ok");
  EXPECT_EQ(script.Eval("#kept"), "0");
  EXPECT_EQ(script.Area(kTempArea), before) << "the stale accessors wrote nothing";
}

// Scripts name the same key again and again (a lookup is kept): a name must
// follow its area's new declaration, a refused one, and a temporary
// variable of that name declared later; and a different key of the same
// length must not read the kept one.
TEST(WorkVariableObjects, NamedVariablesFollowEveryNewDeclaration) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._save = {{"x","integer32"},{"y","integer8"}} work.x = 7 work.y = 3)"), "ok");
  EXPECT_EQ(script.Eval("work.x"), "7");
  EXPECT_EQ(script.Eval("work.z"), "nil") << "another key of the same length";
  EXPECT_EQ(script.Eval("work.y"), "3");
  ASSERT_EQ(script.Run(R"(work._save = {{"y","integer8"},{"x","integer8"}} work.x = -2)"), "ok");
  EXPECT_EQ(script.Area(kSaveArea).at(1), 0xFE) << "x moved behind y";
  EXPECT_EQ(script.Eval("work.x"), "-2");
  ASSERT_EQ(script.Run(R"(work._temp = {{"x","integer8"}} work.x = 5)"), "ok");
  EXPECT_EQ(script.Eval("work.x"), "5") << "the temporary variable is found first";
  EXPECT_EQ(script.Area(kSaveArea).at(1), 0xFE) << "the saved one kept its value";
  EXPECT_NE(script.Run(R"(work._temp = {{"x","integer128"}})"), "ok");
  EXPECT_EQ(script.Eval("work.x"), "-2") << "the refused temporary area is gone; the saved x answers";
  ASSERT_EQ(script.Run(R"(work._save = {{"y","integer8"}})"), "ok");
  EXPECT_EQ(script.Eval("work.x"), "nil");
  EXPECT_EQ(script.Run("work.x = 1"), "ok") << "an unknown name takes nothing";
  EXPECT_EQ(script.Eval("work.x"), "nil");
}

TEST(WorkVariableObjects, RefusedDeclarationsLeaveNeighboursUntouched) {
  WorkScript script;
  script.AddWork("base", "FooBaseClass", "", 0);
  script.AddWork("child", "Foo", "FooBaseClass", 1);
  ASSERT_EQ(script.Run(R"(base._save = {{"x","integer8"},{"_assignForChild",2},{"y","integer8"}}
                          base.x = 1; base.y = 2)"),
            "ok");
  EXPECT_NE(script.Run(R"(child._save = {{"a","integer16"},{"b","integer8"}})"), "ok")
      << "three bytes do not fit the parent's block of two";
  EXPECT_EQ(script.Eval("child.a"), "nil") << "the refused area stays undeclared";
  EXPECT_NE(script.Run(R"(child._save = {{"a","integer128"}})"), "ok");
  ASSERT_EQ(script.Run(R"(child._save = {{"a","integer16"}}; child.a = -1)"), "ok");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 0xFF, 0xFF, 2})) << "the child's variable sits in the block";
  EXPECT_EQ(script.Eval("base.y"), "2");
}

TEST(WorkVariableObjects, CapacitiesBoundEachArea) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0, {12 * 8, 2 * 8, 0});
  EXPECT_NE(script.Run(R"(work._temp = {{"a","integer32"}})"), "ok");
  ASSERT_EQ(script.Run(R"(work._save = {{"a","integer32"}}; work.a = 5)"), "ok");
  EXPECT_EQ(script.Area(kSaveArea).size(), 12u) << "a class with capacities gets them whole";
  EXPECT_EQ(script.Eval("work.a"), "5");
}

// The declaration text of one control, run on another control of the class,
// lays the work out the same way.
TEST(WorkVariableObjects, GroupSharedVariablesRegisterTheirRangesAndTypes) {
  StringPool pool;
  auto op = Memory::CreateWorkOperator();
  auto binder = std::make_unique<Memory::work_doubles::GroupWorkDouble>(0, 64);
  Memory::work_doubles::GroupWorkDouble* group = binder.get();
  WorkHolder holder(op.get(), std::move(binder));
  lua_State* L = luaL_newstate();
  const auto intern = [&pool](const char* text) { return pool.Intern(Yorb::Misc::Utf8String(text)); };
  auto publish = [&](const char* global, const char* className, std::uint32_t slot,
                     WorkCapacities capacities) {
    auto object = std::make_unique<WorkObject>(pool, holder, intern(global), intern(className), intern(""),
                                               slot, capacities, nullptr);
    WorkObject::PushScriptObject(L, *object);
    lua_setglobal(L, global);
    holder.AddWorkObject(intern(className), std::move(object));
  };
  publish("base", "Base", 0, {32, 0, 0});
  publish("work", "Foo", 1, {128, 64, 0});
  ASSERT_EQ(luaL_dostring(L, R"(base._save = {{"pad","integer32"}}
      work._save = {{"a","integer8"},{"_globalClientSave","integer32"},{"_memberClientSave","array",3,"integer16"}}
      work._temp = {{"_memberClientTemp","array",2,"nesting",2}}
      work._memberClientTemp[2]._nesting = {{"c","integer8"}}
      local read = work._memberClientTemp[2].c)"),
            0)
      << lua_tostring(L, -1);
  using Range = Memory::work_doubles::GroupWorkDouble::Range;
  using Element = Memory::work_doubles::GroupWorkDouble::Element;
  ASSERT_EQ(group->ranges.size(), 1u);
  const Range& whole = group->ranges[0];
  EXPECT_EQ((std::vector<std::uint32_t>{static_cast<std::uint32_t>(whole.area), whole.offset, whole.size}),
            (std::vector<std::uint32_t>{0, 5, 4}))
      << "the whole variable at its byte after the base level's 4 bytes";
  EXPECT_EQ(group->counts[0], 3u);
  EXPECT_EQ(group->counts[1], 2u);
  std::vector<std::vector<std::uint32_t>> elements;
  for (const Element& e : group->elements)
    elements.push_back({static_cast<std::uint32_t>(e.area), e.index, e.offset, e.size});
  EXPECT_EQ(elements, (std::vector<std::vector<std::uint32_t>>{
                          {0, 0, 9, 2}, {0, 1, 11, 2}, {0, 2, 13, 2}, {1, 0, 0, 2}, {1, 1, 2, 2}}));
  EXPECT_EQ(dynamic_cast<Memory::ContainerBase*>(op->GetContainer(kTempArea))->GetSharedWorkType(), 1)
      << "a nesting element's variables are reached with its element index as shared type";
  lua_close(L);
  holder.Destroy(LuaGameEngine());
}

// Writes every value it receives as "type:value"; reads the values queued.
class StreamRecorder : public WorkValueWriter, public WorkValueReader, public WorkValueSink {
 public:
  void WriteBoolean(std::uint8_t v) override { Put("boolean", v); }
  void WriteInteger8(std::int8_t v) override { Put("integer8", v); }
  void WriteInteger16(std::int16_t v) override { Put("integer16", v); }
  void WriteInteger24(std::int32_t v) override { Put("integer24", v); }
  void WriteInteger32(std::int32_t v) override { Put("integer32", v); }
  void WriteUnsigned64(std::uint64_t v) override { Put("u64", static_cast<double>(v)); }
  void WriteFloat(float v) override { Put("float", v); }
  void WriteString(const Yorb::Misc::Utf8String& v) override {
    written.push_back(std::string("string:") + v.GetBuffer());
  }
  void WriteIndex(IndividualIndex v) override { Put("index", v); }

  void ReadBoolean(std::uint8_t& v) override { v = static_cast<std::uint8_t>(Next()); }
  void ReadInteger8(std::int8_t& v) override { v = static_cast<std::int8_t>(Next()); }
  void ReadInteger16(std::int16_t& v) override { v = static_cast<std::int16_t>(Next()); }
  void ReadInteger24(std::int32_t& v) override { v = static_cast<std::int32_t>(Next()); }
  void ReadInteger32(std::int32_t& v) override { v = static_cast<std::int32_t>(Next()); }
  void ReadUnsigned64(std::uint64_t& v) override { v = static_cast<std::uint64_t>(Next()); }
  void ReadFloat(float& v) override { v = static_cast<float>(Next()); }
  void ReadString(Yorb::Misc::Utf8String& v) override { v = Yorb::Misc::Utf8String(text.c_str()); }
  void ReadIndex(IndividualIndex& v) override { v = static_cast<IndividualIndex>(Next()); }
  void ReadBytes(std::vector<std::uint8_t>& v, std::uint32_t size) override { v.assign(size, 0x5A); }

  void SinkBoolean(std::uint16_t i, std::int32_t f, std::uint8_t v) override { Sink("boolean", i, f, v); }
  void SinkInteger8(std::uint16_t i, std::int32_t f, std::int8_t v) override { Sink("integer8", i, f, v); }
  void SinkInteger16(std::uint16_t i, std::int32_t f, std::int16_t v) override { Sink("integer16", i, f, v); }
  void SinkInteger32(std::uint16_t i, std::int32_t f, std::int32_t v) override { Sink("integer32", i, f, v); }
  void SinkUnsigned64(std::uint16_t i, std::int32_t f, std::uint64_t v) override {
    Sink("u64", i, f, static_cast<double>(v));
  }
  void SinkFloat(std::uint16_t i, std::int32_t f, float v) override { Sink("float", i, f, v); }
  void SinkString(std::uint16_t i, std::int32_t f, const Yorb::Misc::Utf8String&) override {
    Sink("string", i, f, 0);
  }
  void SinkIndex(std::uint16_t i, std::int32_t f, IndividualIndex v) override { Sink("index", i, f, v); }
  void SinkBytes(std::uint16_t i, std::int32_t f, const std::vector<std::uint8_t>& v) override {
    Sink("bytes", i, f, static_cast<double>(v.size()));
  }

  std::vector<std::string> written;
  std::vector<double> queued;
  std::string text;

 private:
  static void Number(std::ostringstream& out, double v) {
    if (v == static_cast<double>(static_cast<long long>(v))) {
      out << static_cast<long long>(v);
    } else {
      out << v;
    }
  }
  void Put(const char* type, double v) {
    std::ostringstream out;
    out << type << ":";
    Number(out, v);
    written.push_back(out.str());
  }
  void Sink(const char* type, std::uint16_t index, std::int32_t flat, double v) {
    std::ostringstream out;
    out << type << "#" << index << "[" << flat << "]:";
    Number(out, v);
    written.push_back(out.str());
  }
  double Next() {
    const double v = queued.empty() ? 0 : queued.front();
    if (!queued.empty()) queued.erase(queued.begin());
    return v;
  }
};

TEST(WorkValueStreams, VariablesTravelAsTheirStoredFormsFromTheSavedAreaFirst) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(
      script.Run(R"(work._save = {{"b","boolean"},{"i8","integer8"},{"i24","integer24"},{"s","string",4},
                                        {"t","timer",true},{"m","member"},{"arr","array",3,"integer16"},
                                        {"blk","reserve",2},{"x","integer8"}}
                          work._temp = {{"x","integer8"}}
                          work.b = true; work.i8 = 200; work.i24 = -1; work.s = "ab"; work.arr[2] = -7
                          work.t = 3; work.x = 9)"),
      "ok");
  const auto name = [&script](const char* text) { return script.pool.Intern(Yorb::Misc::Utf8String(text)); };
  StreamRecorder out;
  for (const char* n : {"b", "i8", "i24", "s", "t", "m", "x"})
    EXPECT_TRUE(work.WriteVariableValue(name(n), out));
  EXPECT_TRUE(work.WriteVariableValue(name("arr"), out, 1));
  EXPECT_FALSE(work.WriteVariableValue(name("nothing"), out));
  EXPECT_EQ(out.written,
            (std::vector<std::string>{"boolean:1", "integer8:-56", "integer24:16777215", "string:ab",
                                      "u64:3000", "u64:0", "integer8:0", "integer16:-7"}))
      << "x is the saved one, which scripts do not see";
  EXPECT_EQ(script.Eval("work.x"), "9");

  StreamRecorder in;
  in.queued = {-3, 1234, 0x0102030405ull};
  in.text = "abcdef";
  EXPECT_TRUE(work.ReadVariableValue(name("i8"), in));
  EXPECT_TRUE(work.ReadVariableValue(name("arr"), in, 2));
  EXPECT_TRUE(work.ReadVariableValue(name("m"), in));
  EXPECT_TRUE(work.ReadVariableValue(name("s"), in));
  EXPECT_TRUE(work.ReadVariableValue(name("blk"), in));
  EXPECT_EQ(script.Eval("work.i8 .. ',' .. work.arr[3] .. ',' .. work.s"), "-3,1234,abcd")
      << "a longer text is cut at the variable";
  Bytes area = script.Area(kSaveArea);
  ASSERT_EQ(area.size(), 31u);
  EXPECT_EQ(Bytes(area.begin() + 14, area.begin() + 22), (Bytes{5, 4, 3, 2, 1, 0, 0, 0}))
      << "the member's id";
  EXPECT_EQ(Bytes(area.begin() + 28, area.begin() + 30), (Bytes{0x5A, 0x5A})) << "the block's bytes";

  StreamRecorder sink;
  const InformationContainer& saved = *work.GetContainer(kSaveArea);
  for (const char* n : {"i8", "blk"})
    saved.Find(name(n))->ReportValue(work.ContextOf(kSaveArea), work.Handle(), sink, kNoIndex, kNoIndex);
  saved.Find(name("arr"))->ReportValue(work.ContextOf(kSaveArea), work.Handle(), sink, 2, kNoIndex);
  EXPECT_EQ(sink.written, (std::vector<std::string>{"integer8#1[-1]:-3", "bytes#7[-1]:2"}))
      << "changes of arrays are reported by their elements";
}

TEST(WorkValueStreams, RestoredTimersAreScheduledAgain) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._save = {{"t","timer",true},{"q","timer",false}})"), "ok");
  StreamRecorder in;
  in.queued = {2000, 2000};
  ASSERT_TRUE(work.ReadVariableValue(script.pool.Intern(Yorb::Misc::Utf8String("t")), in));
  ASSERT_TRUE(work.ReadVariableValue(script.pool.Intern(Yorb::Misc::Utf8String("q")), in));
  EXPECT_EQ(script.Timers().ScheduledCount(), 0u) << "a stored time alone schedules nothing";
  work.RestoreReferences(kSaveArea);
  work.RestoreReferences(kSyncArea);
  EXPECT_EQ(script.Timers().ScheduledCount(), 1u) << "only the notifying timer";
  script.clock.micros += 3 * kMicrosecondsPerSecond;
  script.Timers().Tick();
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work t"}));
}

// Writes each report as one line.
class LayoutRecorder : public WorkLayoutReporter, public WorkLayoutCursor {
  using U = Yorb::Misc::Utf8String;

 public:
  LayoutRecorder(bool nested, bool last) : nested_(nested), last_(last) {}
  bool ReportsNestedBlocks() const override { return nested_; }
  bool ReportsNestedBlocksLast() const override { return last_; }
  WorkLayoutCursor* GetCursor() override { return nested_ ? this : nullptr; }
  void Select(const WorkAccessContext&, const InternedString& name, InitializeInformation&) override {
    selected += std::string(name.GetString().GetBuffer()) + " ";
  }
  void BeginArea(WorkArea area) override { Line("area " + std::to_string(area)); }
  void BeginBlock(const InternedString& owner, std::int32_t index) override {
    Line("block " + Text(owner) + " " + std::to_string(index));
  }
  void Variable(const U& c1, const U& c2, const InternedString& name, const char* type,
                std::uint32_t bytes) override {
    Line("var " + Callers(c1, c2) + Text(name) + " " + type + " " + std::to_string(bytes));
  }
  void NestedVariable(const U& c1, const U& c2, const InternedString& owner, std::int32_t index,
                      const InternedString& name, const char* type, std::uint32_t bytes) override {
    Line("nested " + Callers(c1, c2) + Text(owner) + " " + std::to_string(index) + " " + Text(name) + " " +
         type + " " + std::to_string(bytes));
  }
  void Array(const U& c1, const U& c2, const InternedString& name, std::uint32_t count, const char* type,
             std::uint32_t bytes) override {
    Line("array " + Callers(c1, c2) + Text(name) + " " + std::to_string(count) + " " + type + " " +
         std::to_string(bytes));
  }
  void NestedArray(const U& c1, const U& c2, const InternedString& owner, std::int32_t index,
                   const InternedString& name, std::uint32_t count, const char* type,
                   std::uint32_t bytes) override {
    Line("nestedArray " + Callers(c1, c2) + Text(owner) + " " + std::to_string(index) + " " + Text(name) +
         " " + std::to_string(count) + " " + type + " " + std::to_string(bytes));
  }
  void Array2D(const U& c1, const U& c2, const InternedString& name, std::uint32_t rows,
               std::uint32_t columns, const char* type, std::uint32_t bytes) override {
    Line("2D " + Callers(c1, c2) + Text(name) + " " + std::to_string(rows) + "x" + std::to_string(columns) +
         " " + type + " " + std::to_string(bytes));
  }
  std::vector<std::string> lines;
  std::string selected;

 private:
  static std::string Text(const InternedString& s) { return s.GetString().GetBuffer(); }
  static std::string Callers(const U& c1, const U& c2) {
    return std::string(c1.GetBuffer()) + "/" + c2.GetBuffer() + " ";
  }
  void Line(const std::string& line) { lines.push_back(line); }
  bool nested_;
  bool last_;
};

TEST(WorkLayoutReports, TheSavedAreaReportsEachVariableAndNestingBlocksOnRequest) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  {
    LayoutRecorder nothing(true, true);
    work.ReportSaveLayout(nothing);
    EXPECT_TRUE(nothing.lines.empty()) << "no saved area";
  }
  ASSERT_EQ(script.Run(R"(work._save = {{"a","integer8"},{"n","nesting",4},{"t","timer",false},
                                        {"arr","array",2,"integer16"},{"ns","array",2,"nesting",8},
                                        {"m","2Darray",2,3,"boolean"},{"r","reserve",3},{"_assignForChild",4}}
                          work.n._nesting = {{"x","integer16"},{"k","array",2,"integer8"}}
                          work.ns[2]._nesting = {{"y","member"}})"),
            "ok");
  LayoutRecorder plain(false, false);
  work.ReportSaveLayout(plain);
  EXPECT_EQ(plain.lines,
            (std::vector<std::string>{"area 0", "var Foo/ a integer8 1", "var Foo/ n nesting 4",
                                      "var Foo/ t uinteger64 8", "array Foo/ arr 2 integer16 2",
                                      "var Foo/ ns nesting 8", "2D Foo/ m 2x3 boolean 1",
                                      "var Foo/ r reserve 3", "var Foo/ _assignForChild _assignForChild 4"}));
  LayoutRecorder nested(true, true);
  work.ReportSaveLayout(nested);
  EXPECT_EQ(nested.lines,
            (std::vector<std::string>{
                "area 0", "var Foo/ a integer8 1", "var Foo/ t uinteger64 8", "array Foo/ arr 2 integer16 2",
                "2D Foo/ m 2x3 boolean 1", "var Foo/ r reserve 3",
                "var Foo/ _assignForChild _assignForChild 4", "block n -1", "nested Foo/ n -1 x integer16 2",
                "nestedArray Foo/ n -1 k 2 integer8 1", "block ns 1", "nested Foo/ ns 1 y uinteger64 8"}))
      << "nesting blocks last, each declared element after where it begins";
  EXPECT_EQ(nested.selected, "a t arr m r _assignForChild x k y ")
      << "the cursor sees the variables reported in order, not the held-back blocks themselves";
}

TEST(WorkDefinitionText, RedeclaresTheSameLayoutOnAnotherControl) {
  const char* declare = R"(work._save = {{"a","boolean"},{"flags","array",10,"boolean"},{"s","string",3},
                             {"m","2Darray",2,2,"integer16"},{"t","timer",true},{"_assignForChild",4}}
                           work._temp = {{"x","integer24"},{"f","float"}})";
  const char* fill = R"(work.a = true; work.flags[10] = true; work.s = "xyz"; work.m[2][2] = 513
                        work.x = 65536; work.f = -2)";
  WorkScript first;
  WorkObject& original = first.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(first.Run(declare), "ok");
  ASSERT_EQ(first.Run(fill), "ok");
  std::string text = "function __lge_defineWork(actor,firstLoad)\nif firstLoad then\n";
  original.WriteDeclarations("actor.work", text);
  text += "end\n";
  original.WriteInitialisation("actor.work", text);
  text += "end\n";

  WorkScript second;
  second.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(luaL_loadbuffer(second.L, text.data(), text.size(), "=work.lua"), 0) << text;
  ASSERT_EQ(lua_pcall(second.L, 0, 0, 0), 0);
  ASSERT_EQ(second.Run("__lge_defineWork({work = work}, true)"), "ok");
  ASSERT_EQ(second.Run(fill), "ok");
  EXPECT_EQ(second.Area(kSaveArea), first.Area(kSaveArea));
  EXPECT_EQ(second.Area(kTempArea), first.Area(kTempArea));
  for (WorkArea area : {kSaveArea, kTempArea}) {
    const auto& a = first.Holder().FindWorkObject(first.pool.Intern(Yorb::Misc::Utf8String("Foo")));
    const auto& b = second.Holder().FindWorkObject(second.pool.Intern(Yorb::Misc::Utf8String("Foo")));
    EXPECT_EQ(a->GetAssignBlock(area), b->GetAssignBlock(area));
  }
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test

namespace Component::Lua::GameEngine::Work::work_variables_test {

TEST(WorkDebugView, SizesAndDescriptionsOfTheAreas) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0, {12 * 8, 4 * 8, 0});
  EXPECT_EQ(script.Eval("work._debug._saveAvailableSize"), "12") << "no saved area yet";
  ASSERT_EQ(script.Run(R"(work._save = {{"n","integer32"}}
                          work._temp = {{"s","string",2},{"_assignForChild",2}})"),
            "ok");
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"work._debug._saveAvailableSize", "8"},
      {"work._debug._saveAllocatedSize", "4"},
      {"work._debug._tempAssignedSize", "2"},
      {"work._debug._tempAllocatedSize", "2"},
      {"work._debug._tempAvailableSize", "0"},
      {"work._debug._syncAllocatedSize", "0"},
      {"work._debug._name", "work"},
      {"work._debug._sync", "nil"},
      {"work._debug._save[1][1] .. work._debug._save[1][2]", "ninteger32"},
      {"work._debug._temp[1][3]", "2"},
      {"work._debug.other", "nil"},
  };
  for (const auto& [expression, value] : cases) EXPECT_EQ(script.Eval(expression), value) << expression;
  EXPECT_EQ(script.Run("work._debug._name = 'x'"), "ok") << "writes are ignored";
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test

namespace Component::Lua::GameEngine::Work::work_variables_test {

TEST(WorkBlocks, ReserveDeclaresItsInnerVariablesLater) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._save = {{"pre","integer8"},{"r","reserve",3},{"post","integer8"}}
                          work.pre = 1; work.post = 2)"),
            "ok");
  EXPECT_EQ(script.Eval("work.r._reserve"), "nil");
  ASSERT_EQ(
      script.Run(R"(work.r._reserve = {{"x","integer8"},{"f","boolean"}}; work.r.x = -3; work.r.f = true)"),
      "ok");
  EXPECT_EQ(script.Eval("work.r._reserve"), "true");
  EXPECT_EQ(script.Eval("work.r.x"), "-3");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 0xFD, 1, 0, 2})) << "x is the block's first byte";
  std::string text;
  work.WriteInitialisation("actor.W", text);
  EXPECT_EQ(text,
            "actor.W.r._reserve=nil\nactor.W.r._reserve={\n{\"x\",\"integer8\"},\n{\"f\",\"boolean\"},\n}\n");
  EXPECT_NE(script.Run(R"(work.r._reserve = {{"big","integer32"}})"), "ok") << "four bytes do not fit three";
  EXPECT_EQ(script.Eval("work.r.x"), "-3") << "the refused layout left the old one";
  EXPECT_NE(script.Run("work.r = 5"), "ok") << "a block cannot be assigned";
  ASSERT_EQ(script.Run("kept = work.r; work.r._reserve = nil"), "ok");
  EXPECT_EQ(script.Eval("work.r.x"), "nil");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 0, 0, 0, 2})) << "nil zeroes the block only";
  ASSERT_EQ(script.Run(R"(work._save = {{"n","integer32"}})"), "ok");
  EXPECT_EQ(script.Eval("kept._reserve"), "nil") << "a kept sub-area of a deleted block reads nil";
  EXPECT_EQ(script.Run("kept.x = 1; kept._reserve = {{'y','integer8'}}"), "ok");
}

TEST(WorkBlocks, NestingIsDeclaredOnFirstLoadOnlyAndTimersNameIt) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._temp = {{"n","nesting",6}}
                          work.n._nesting = {{"t","timer",true}}
                          work.n.t = 1)"),
            "ok");
  std::string text;
  work.WriteInitialisation("actor.W", text);
  EXPECT_EQ(text, "if firstLoad then\nactor.W.n._nesting={\n{\"t\",\"timer\",true},\n}\nend\n");
  script.clock.micros += 2 * kMicrosecondsPerSecond;
  script.Timers().Tick();
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work n t"}));
}

TEST(WorkBlocks, ArraysOfBlocksGiveEachElementItsOwnInnerLayout) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._save = {{"pre","integer8"},{"rs","array",3,"reserve",2},{"post","integer8"}}
                          work.pre = 1; work.post = 2
                          work.rs[1]._reserve = {{"x","integer8"},{"y","integer8"}}
                          work.rs[3]._reserve = {{"w","integer16"}}
                          work.rs[1].x = 5; work.rs[1].y = 6; work.rs[3].w = 0x0102)"),
            "ok");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 5, 6, 0, 0, 2, 1, 2})) << "element i starts i blocks in";
  EXPECT_EQ(script.Eval("#work.rs"), "3");
  EXPECT_EQ(script.Eval("work.rs[2]._reserve"), "nil") << "each element declares its own layout";
  EXPECT_EQ(script.Eval("work.rs[2].x"), "nil");
  EXPECT_EQ(script.Eval("work.rs[3].x"), "nil");
  EXPECT_NE(script.Run("work.rs[4]._reserve = {}"), "ok") << "array index over";
  EXPECT_NE(script.Run(R"(work.rs[2]._reserve = {{"big","integer32"}})"), "ok")
      << "four bytes do not fit two";
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 5, 6, 0, 0, 2, 1, 2})) << "the refused layout wrote nothing";
  std::string text;
  work.WriteInitialisation("actor.W", text);
  EXPECT_EQ(text,
            "actor.W.rs[1]._reserve=nil\nactor.W.rs[1]._reserve={\n{\"x\",\"integer8\"},\n{\"y\","
            "\"integer8\"},\n}\n"
            "actor.W.rs[2]._reserve=nil\n"
            "actor.W.rs[3]._reserve=nil\nactor.W.rs[3]._reserve={\n{\"w\",\"integer16\"},\n}\n");
  std::string declarations;
  work.WriteDeclarations("actor.W", declarations);
  EXPECT_NE(declarations.find("{\"rs\",\"array\",3,\"reserve\",2},\n"), std::string::npos) << declarations;
  ASSERT_EQ(script.Run(R"(work._temp = {{"one","reserve",1},{"nest","nesting",1}}
                          work.one._reserve = {{"b","boolean"}}; work.nest._nesting = {{"c","integer8"}}
                          local v = work._debug
                          local r, n = v._reserve, v._nesting
                          listed = r.rs[1][1][1] .. ',' .. r.rs[1][2][1] .. ',' .. tostring(r.rs[2]) .. ',' .. r.rs[3][1][2]
                            .. ',' .. r.one[1][1] .. ',' .. tostring(r.nest) .. ',' .. n.nest[1][1]
                            .. ',' .. tostring(n.one))"),
            "ok");
  EXPECT_EQ(script.Eval("listed"), "x,y,nil,integer16,b,nil,c,nil")
      << "reserves of both areas by name, array elements by their index; nestings apart";
  ASSERT_EQ(script.Run("work.rs[1]._reserve = nil"), "ok");
  EXPECT_EQ(script.Area(kSaveArea), (Bytes{1, 0, 0, 0, 0, 2, 1, 2})) << "nil zeroes that element only";
}

TEST(WorkBlocks, ArraysOfNestingsNameTheElementInTheirTimers) {
  WorkScript script;
  WorkObject& work = script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._temp = {{"ns","array",2,"nesting",5}}
                          work.ns[2]._nesting = {{"t","timer",true}}
                          work.ns[2].t = 1)"),
            "ok");
  std::string text;
  work.WriteInitialisation("actor.W", text);
  EXPECT_EQ(text, "if firstLoad then\nactor.W.ns[2]._nesting={\n{\"t\",\"timer\",true},\n}\nend\n");
  script.clock.micros += 2 * kMicrosecondsPerSecond;
  script.Timers().Tick();
  EXPECT_EQ(script.target.calls,
            (std::vector<std::string>{std::to_string(WorkScript::kControl) + ": work ns 2 t"}));
  EXPECT_NE(script.Run(R"(work._temp = {{"m","2Darray",2,2,"nesting",5}})"), "ok")
      << "2-D arrays hold no blocks";
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
