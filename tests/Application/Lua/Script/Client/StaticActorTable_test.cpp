#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/StaticActorTable.h"
#include "tools/ClientScripts/ClientScriptWriters.h"

namespace Application::Lua::Script::Client::static_actor_table_test {

using Tools::ClientScripts::StaticActor;
using Tools::ClientScripts::WrapSane;
using Tools::ClientScripts::WriteSaneStaticActorTable;
using Tools::ClientScripts::WriteStaticActorTable;
using Bytes = std::vector<std::uint8_t>;

const std::vector<StaticActor> kActors = {{1, "/Static/Gate"}, {0x12345, "/Static/Bell"}, {9, ""}};

TEST(StaticActorTable, PlainAndWrappedTablesReadTheSame) {
  for (const Bytes& file : {WriteStaticActorTable(kActors), WriteSaneStaticActorTable(kActors)}) {
    const auto entries = StaticActorTable::Read(file);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(3u, entries->size());
    for (std::size_t i = 0; i < kActors.size(); ++i) {
      EXPECT_EQ(kActors[i].number, (*entries)[i].number);
      EXPECT_EQ(kActors[i].name, (*entries)[i].name);
    }
  }
  EXPECT_TRUE(StaticActorTable::IsWrapped(WriteSaneStaticActorTable(kActors)));
  EXPECT_FALSE(StaticActorTable::IsWrapped(WriteStaticActorTable(kActors)));
}

TEST(StaticActorTable, MalformedTablesAreRefusedWithTheirFault) {
  const Bytes plain = WriteStaticActorTable(kActors);
  Bytes unterminated = WriteStaticActorTable({{1, "abc"}});
  unterminated.pop_back();
  Bytes countTooLarge = plain;
  countTooLarge[3] = 200;
  Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 'x', 0};
  struct Case {
    const char* name;
    Bytes file;
    const char* fault;
  };
  const Case cases[] = {
      {"empty", {}, "no entry count"},
      {"a name without its terminator", unterminated, "a name without its terminator"},
      {"a count the data cannot hold", countTooLarge, "more entries than the table holds"},
      {"a count of four billion", hugeCount, "more entries than the table holds"},
      {"a wrapper stating a longer table", WrapSane(plain, static_cast<std::uint32_t>(plain.size() + 1)),
       "a wrapper length that does not match"},
      {"a wrapper stating a shorter table", WrapSane(plain, static_cast<std::uint32_t>(plain.size() - 1)),
       "a wrapper length that does not match"},
  };
  for (const Case& c : cases) {
    std::string fault;
    EXPECT_FALSE(StaticActorTable::Read(c.file, &fault).has_value()) << c.name;
    EXPECT_EQ(c.fault, fault) << c.name;
  }
}

TEST(StaticActorTable, EdgeCasesThatStillRead) {
  // Count 0: nothing, but a table.
  const auto none = StaticActorTable::Read(WriteStaticActorTable({}));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  // Eight bytes or less that begin with "sane" are a plain table: here the
  // count "sane" is far more than four bytes hold, so it is refused as one.
  const Bytes shortSane = {'s', 'a', 'n', 'e', 0, 0, 0, 0};
  EXPECT_FALSE(StaticActorTable::IsWrapped(shortSane));
  std::string fault;
  EXPECT_FALSE(StaticActorTable::Read(shortSane, &fault).has_value());
  EXPECT_EQ("more entries than the table holds", fault);
  // Bytes after the last entry are left alone.
  Bytes padded = WriteStaticActorTable(kActors);
  padded.insert(padded.end(), {0, 0, 0});
  const auto read = StaticActorTable::Read(padded);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(3u, read->size());
}

}  // namespace Application::Lua::Script::Client::static_actor_table_test
