#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Shell/Module.h"
#include "tools/StringTable/PexWriter.h"
#include "tools/StringTable/StringTableData.h"
#include "yorb/StringTable/Pex.h"
#include "yorb/StringTable/PexStringTable.h"
#include "yorb/StringTable/StringTableRecords.h"

namespace StringTable {
namespace {

using namespace Yorb::StringTable;

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Both decoders must give back the input.
void ExpectRoundTrip(const Bytes& data, const char* name) {
  Bytes packed = PackPex(data);
  ASSERT_GE(packed.size(), kPexHeaderSize) << name;
  EXPECT_EQ(PexUnpackedSize(packed.data()), data.size()) << name;
  Bytes checked;
  ASSERT_TRUE(UnpackPexChecked(packed.data(), packed.size(), &checked)) << name;
  EXPECT_EQ(checked, data) << name;
  Bytes work(kPexWindowSize + ((data.size() + 15) & ~std::size_t{15}) + 16);
  UnpackPex(packed.data(), work.data());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), work.begin())) << name;
}

TEST(PexTest, EncoderOutputDecodesToTheInput) {
  std::mt19937 random(7);
  Bytes noise(5000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  Bytes mixed;
  for (int i = 0; i < 3000; ++i) {
    std::string word = "text " + std::to_string(i % 37) + " ";
    mixed.insert(mixed.end(), word.begin(), word.end());
    if (i % 100 == 0) mixed.insert(mixed.end(), 40, 0);
  }
  ExpectRoundTrip({}, "empty");
  ExpectRoundTrip({0x41}, "one byte");
  ExpectRoundTrip(Bytes(5000, 0), "zeros from the start (the window)");
  ExpectRoundTrip(Bytes(5000, 0xAB), "one repeated byte");
  ExpectRoundTrip(FromText("abcabcabcabcabcabcabcabcabcabcabcabcabcabc"), "overlapping repeats");
  ExpectRoundTrip(noise, "noise");
  ExpectRoundTrip(mixed, "long text with repeats past the window");
}

TEST(PexTest, LongRunsCompress) {
  Bytes run(17000, 'x');
  Bytes packed = PackPex(run);
  // One literal, then matches of 17 bytes at 17 bits each.
  EXPECT_LT(packed.size(), kPexHeaderSize + 17000 / 17 * 17 / 8 + 16);
  Bytes noise(1000);
  std::mt19937 random(1);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  // Incompressible data costs 9 bits a byte.
  EXPECT_LE(PackPex(noise).size(), kPexHeaderSize + (1000 * 9 + 7) / 8);
}

// Hand-made streams for the decoder's corner cases.
class StreamBuilder {
 public:
  StreamBuilder(std::uint32_t unpacked, const char magic[4] = "PEX") {
    bytes_.assign(kPexHeaderSize, 0);
    std::memcpy(bytes_.data(), magic, 3);
    for (int i = 0; i < 4; ++i)
      bytes_[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(unpacked >> (8 * i));
  }
  StreamBuilder& Literal(std::uint8_t byte) { return Bits(0, 1).Bits(byte, 8); }
  StreamBuilder& Match(std::uint32_t position, std::uint32_t length) {
    return Bits(1, 1).Bits(position, 12).Bits(length - 2, 4);
  }
  StreamBuilder& Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (bit_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << (bit_ % 8));
      ++bit_;
    }
    return *this;
  }
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t bit_ = 0;
};

TEST(PexTest, DecoderCornerCases) {
  Bytes out;
  // Position 0 at the very start reaches 4096 bytes back: the zero window.
  Bytes zeros = StreamBuilder(5).Match(0, 5).Get();
  ASSERT_TRUE(UnpackPexChecked(zeros.data(), zeros.size(), &out));
  EXPECT_EQ(out, Bytes(5, 0));

  // Position 4095 is one byte behind: length 17 repeats the last byte 17 times.
  Bytes repeat = StreamBuilder(18).Literal('z').Match(4095, 17).Get();
  ASSERT_TRUE(UnpackPexChecked(repeat.data(), repeat.size(), &out));
  EXPECT_EQ(out, Bytes(18, 'z'));

  // The last item may run past the unpacked size; the excess is dropped.
  Bytes past = StreamBuilder(3).Literal('a').Match(4095, 5).Get();
  ASSERT_TRUE(UnpackPexChecked(past.data(), past.size(), &out));
  EXPECT_EQ(out, FromText("aaa"));
  Bytes work(kPexWindowSize + 16 + 16);
  UnpackPex(past.data(), work.data());
  EXPECT_EQ(Bytes(work.begin(), work.begin() + 3), FromText("aaa"));

  // The magic ignores letter case but needs the zero byte.
  Bytes lower = StreamBuilder(1, "pex").Literal('q').Get();
  EXPECT_TRUE(HasPexMagic(lower.data(), lower.size()));
  ASSERT_TRUE(UnpackPexChecked(lower.data(), lower.size(), &out));
  EXPECT_EQ(out, FromText("q"));
  Bytes noZero = lower;
  noZero[3] = ' ';
  EXPECT_FALSE(UnpackPexChecked(noZero.data(), noZero.size(), &out));

  // Damaged resources are refused by the checked decoder.
  Bytes truncated = StreamBuilder(10).Literal('a').Get();
  EXPECT_FALSE(UnpackPexChecked(truncated.data(), truncated.size(), &out));
  Bytes huge = StreamBuilder(0xFFFFFFF0u).Literal('a').Get();
  EXPECT_FALSE(UnpackPexChecked(huge.data(), huge.size(), &out));
  EXPECT_FALSE(UnpackPexChecked(huge.data(), 7, &out));
}

// Unpacked sizes against what the stream can hold: an item takes at least 9
// bits and yields at most 17 bytes.
TEST(PexTest, UnpackedSizeBeyondWhatTheStreamHoldsIsRefused) {
  struct Case {
    const char* name;
    std::uint32_t unpacked;
    bool accepted;
  };
  const Case cases[] = {
      {"the literal's one byte", 1, true},
      {"the 16 MiB limit from a two-byte stream", kPexMaxUnpackedSize, false},
      {"more than one item's bytes", 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = StreamBuilder(c.unpacked).Literal('a').Get();
    Bytes out;
    EXPECT_EQ(UnpackPexChecked(stream.data(), stream.size(), &out), c.accepted);
  }
}

std::vector<StringTableEntry> SampleEntries() {
  return {
      {100, u"Velmora OFFICIAL BENCHMARK"},
      {101, u"ご注意"},
      {102, u""},
      {127, u"データが破損しているため継続できません。"},
      {129, std::u16string(3000, u'a') + u"\r\n" + std::u16string(3000, u'b')},
      {0xFFFF, u"last id"},
  };
}

TEST(StringTableDataTest, BuiltTableReadsBackAndHasTheHeader) {
  Bytes table;
  std::string error;
  ASSERT_TRUE(BuildStringTable(SampleEntries(), &table, &error)) << error;
  const std::uint8_t header[16] = {'S', 'T', 'R', 'T', 0, 1, 0xFF, 0xFE, ' ', ' ', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(table.data(), header, 16), 0);
  // The first record: length 4 + 2 x (26 + 1), id 100.
  EXPECT_EQ(table[16] | table[17] << 8, 4 + 2 * 27);
  EXPECT_EQ(table[18] | table[19] << 8, 100);
  EXPECT_EQ(table[table.size() - 2], 0);
  EXPECT_EQ(table[table.size() - 1], 0);

  std::map<int, std::u16string> texts;
  ASSERT_TRUE(ReadStringTable(table.data(), table.size(), &texts));
  ASSERT_EQ(texts.size(), SampleEntries().size());
  for (const StringTableEntry& entry : SampleEntries()) EXPECT_EQ(texts[entry.id], entry.text);
}

TEST(StringTableDataTest, LaterRecordReplacesAndDamageStopsReading) {
  Bytes table;
  ASSERT_TRUE(BuildStringTable({{5, u"first"}, {6, u"six"}, {5, u"second"}}, &table, nullptr));
  std::map<int, std::u16string> texts;
  ASSERT_TRUE(ReadStringTable(table.data(), table.size(), &texts));
  EXPECT_EQ(texts[5], u"second");

  // A record length that runs past the end: the records before it stay.
  Bytes damaged = table;
  std::size_t second = 16 + (damaged[16] | damaged[17] << 8);
  damaged[second] = 0xF0;
  damaged[second + 1] = 0x7F;
  texts.clear();
  EXPECT_FALSE(ReadStringTable(damaged.data(), damaged.size(), &texts));
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[5], u"first");
  // A length below the record head would never advance.
  damaged[second] = 2;
  damaged[second + 1] = 0;
  EXPECT_FALSE(ReadStringTable(damaged.data(), damaged.size(), &texts));
  // No end record.
  EXPECT_FALSE(ReadStringTable(table.data(), table.size() - 2, &texts));

  EXPECT_FALSE(BuildStringTable({{1, std::u16string(kMaxTextUnits + 1, u'x')}}, &table, nullptr));
  EXPECT_FALSE(BuildStringTable({{1, std::u16string(u"a\0b", 3)}}, &table, nullptr));
}

TEST(StringTableDataTest, TextFormRoundTripsAndReportsFaults) {
  std::vector<StringTableEntry> entries;
  std::string error;
  ASSERT_TRUE(ParseStringTableText(FormatStringTableText(SampleEntries()), &entries, &error)) << error;
  ASSERT_EQ(entries.size(), SampleEntries().size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].id, SampleEntries()[i].id);
    EXPECT_EQ(entries[i].text, SampleEntries()[i].text);
  }
  ASSERT_TRUE(ParseStringTableText("# comment\n\n7\ta\\tb\\\\c\\r\\n\n", &entries, &error));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, u"a\tb\\c\r\n");

  struct Fault {
    const char* text;
    const char* error;
  };
  const Fault faults[] = {
      {"100 no tab\n", "line 1: no tab between id and text"},
      {"1\tok\nabc\tx\n", "line 2: id 'abc' is not a number from 0 to 65535"},
      {"65536\tx\n", "line 1: id '65536' is not a number from 0 to 65535"},
      {"-1\tx\n", "line 1: id '-1' is not a number from 0 to 65535"},
      {"1\ta\n\n1\tb\n", "line 3: id 1 appears twice"},
      {"1\tbad \\q\n", "line 1: unknown escape \\q"},
      {"1\tends \\", "line 1: text ends in a lone backslash"},
      {"1\t\xC3\x28\n", "line 1: text is not valid UTF-8"},
  };
  for (const Fault& fault : faults) {
    EXPECT_FALSE(ParseStringTableText(fault.text, &entries, &error)) << fault.text;
    EXPECT_EQ(error, fault.error);
  }
}

TEST(StringTableDataTest, TextToResourceToTexts) {
  Bytes resource;
  std::string error;
  ASSERT_TRUE(EncodeStringTableText(FormatStringTableText(SampleEntries()), &resource, &error)) << error;
  PexStringTable table;
  ASSERT_TRUE(table.LoadFromMemory(resource.data(), resource.size()));
  EXPECT_EQ(std::u16string(table.GetText(127)), u"データが破損しているため継続できません。");
  EXPECT_EQ(std::u16string(table.GetText(102)), u"");
  EXPECT_EQ(std::u16string(table.GetText(129)).size(), 6002u);
  // The long runs of the agreement text compress well.
  EXPECT_LT(resource.size(), 2000u);
}

class PexStringTableTest : public ::testing::Test {
 protected:
  const std::uint32_t ids_[4] = {110, 111, 113, 112};
};

TEST_F(PexStringTableTest, LoadsTheTablesTheBuildEmbedded) {
  PexStringTable table;
  EXPECT_FALSE(table.Load(1));  // no source yet
  table.SetSource(Platform::GetModuleHandleA(nullptr), ids_);
  ASSERT_TRUE(table.Load(1));
  EXPECT_EQ(std::u16string(table.GetText(100)), u"Velmora OFFICIAL BENCHMARK");
  EXPECT_EQ(std::u16string(table.GetText(126)), u"SCORE: ");
  EXPECT_EQ(std::u16string(table.GetText(129)), u"First line\r\nSecond line\twith a tab and a \\ backslash");
  EXPECT_EQ(std::u16string(table.GetText(99)), u"");
  EXPECT_EQ(std::u16string(table.GetText(134)), u"");
  EXPECT_NE(table.GetText(134), nullptr);

  // Loading German replaces the whole map.
  ASSERT_TRUE(table.Load(2));
  EXPECT_EQ(std::u16string(table.GetText(124)), u"Französisch");
  EXPECT_EQ(std::u16string(table.GetText(127)), u"");  // only in the English table
  EXPECT_EQ(table.Count(), 6u);

  ASSERT_TRUE(table.Load(0));
  EXPECT_EQ(std::u16string(table.GetText(101)), u"ご注意");
  EXPECT_EQ(std::u16string(table.GetText(113)), u"ランダム");
  EXPECT_EQ(std::u16string(table.GetText(130)), u"");

  EXPECT_FALSE(table.Load(3));  // resource 112 is not embedded: the table is emptied
  EXPECT_EQ(table.Count(), 0u);
  ASSERT_TRUE(table.Load(1));
  EXPECT_FALSE(table.Load(4));  // outside 0-3
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_FALSE(table.Load(-1));
}

TEST_F(PexStringTableTest, ProgramTableAndBadResources) {
  SetStringTableSource(nullptr, ids_);
  ASSERT_TRUE(LoadStringTable(1));
  EXPECT_EQ(std::u16string(GetStringTableText(127)), u"Data corrupted.");

  PexStringTable table;
  Bytes shortResource = FromText("PEX");
  EXPECT_FALSE(table.LoadFromMemory(shortResource.data(), shortResource.size()));
  Bytes wrongMagic = PackPex(FromText("STRT"));
  wrongMagic[0] = 'Z';
  EXPECT_FALSE(table.LoadFromMemory(wrongMagic.data(), wrongMagic.size()));
}

}  // namespace
}  // namespace StringTable

namespace StringTable {
namespace {

TEST(ProjectTablesTest, EachLanguageHoldsTheIds100To133) {
  const std::uint32_t ids[4] = {500, 501, 502, 503};
  PexStringTable table;
  table.SetSource(nullptr, ids);
  const std::u16string score[4] = {u"SCORE=", u"SCORE: ", u"Auswertung: ", u"SCORE : "};
  for (int language = 0; language < 4; ++language) {
    ASSERT_TRUE(table.Load(language)) << language;
    EXPECT_EQ(table.Count(), 34u) << language;
    for (int id = 100; id <= 133; ++id)
      EXPECT_NE(std::u16string(table.GetText(id)), u"") << language << " " << id;
    EXPECT_EQ(std::u16string(table.GetText(126)), score[language]);
    EXPECT_NE(std::u16string(table.GetText(129)).find(u"\r\n"), std::u16string::npos);
  }
  ASSERT_TRUE(table.Load(0));
  EXPECT_EQ(std::u16string(table.GetText(127)), u"データが破損しているため継続できません。");
}

// The ids of a project table's text form.
std::vector<int> TableIds(const char* file) {
  std::ifstream in(std::string(STRING_TABLE_DIR) + "/" + file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<StringTableEntry> entries;
  std::string error;
  EXPECT_TRUE(ParseStringTableText(text, &entries, &error)) << file << ": " << error;
  std::vector<int> ids;
  for (const StringTableEntry& entry : entries) ids.push_back(entry.id);
  return ids;
}

TEST(ProjectTablesTest, EveryIdOfAnotherLanguageHasAJapaneseText) {
  const std::uint32_t resources[4] = {500, 501, 502, 503};
  PexStringTable japanese;
  japanese.SetSource(nullptr, resources);
  ASSERT_TRUE(japanese.Load(0));
  const std::vector<int> japaneseIds = TableIds("japanese.txt");
  for (const char* other : {"english.txt", "german.txt", "french.txt"}) {
    SCOPED_TRACE(other);
    const std::vector<int> ids = TableIds(other);
    ASSERT_FALSE(ids.empty());
    for (int id : ids) {
      EXPECT_NE(std::find(japaneseIds.begin(), japaneseIds.end(), id), japaneseIds.end())
          << "japanese.txt has no id " << id;
      EXPECT_NE(std::u16string(japanese.GetText(id)), u"")
          << "the embedded Japanese table has no text " << id;
    }
  }
}

}  // namespace
}  // namespace StringTable
