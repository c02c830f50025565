#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"

namespace Application::Lua::Script::Client::Group::sync_writer_table_test {

namespace GE = Component::Lua::GameEngine;

// Counts its destruction so that a replaced writer can be seen to go.
class CountedWriter final : public GE::SyncWriterInterface {
 public:
  CountedWriter(int id, int* destroyed) : id_(id), destroyed_(destroyed) {}
  ~CountedWriter() override { ++*destroyed_; }
  void Receive(const std::uint8_t*, std::uint16_t, const GE::SyncWriterLargeDataCheckerInterface*) override {}
  void SetPartial(std::uint32_t, std::uint32_t, const GE::SyncWriterLargeDataCheckerInterface*) override {}
  bool IsReady() override { return true; }
  void Flush() override {}
  int Id() const { return id_; }

 private:
  int id_;
  int* destroyed_;
};

int IdOf(SyncWriterTable::Slot* slot) {
  return slot == nullptr ? -1 : static_cast<const CountedWriter&>(*slot->writer).Id();
}

struct KeysCase {
  std::string name;
  std::vector<std::uint32_t> keys;
  std::vector<std::uint32_t> absent;
};

// Against a map of the same puts: every key finds its latest writer, others
// none, through growth and keys that share their home bucket.
TEST(SyncWriterTableTest, FindsWhatAMapWouldHold) {
  std::vector<std::uint32_t> many;
  for (std::uint32_t k = 0; k < 300; ++k) many.push_back(k * 7 + 1);
  std::vector<std::uint32_t> sameLowBits;
  for (std::uint32_t k = 0; k < 40; ++k) sameLowBits.push_back(k << 24);
  const std::vector<KeysCase> cases = {
      {"empty", {}, {0, 1, 0xFFFFFFFF}},
      {"one", {5}, {0, 4, 6}},
      {"a key put twice", {9, 3, 9}, {0, 10}},
      {"growth past the first buckets", many, {0, 2, 0xFFFFFFFF}},
      {"keys apart only in their top bits", sameLowBits, {1, 0x00FFFFFF}},
      {"extreme keys", {0, 0xFFFFFFFF, 0x80000000}, {1, 0x7FFFFFFF}},
  };
  for (const KeysCase& c : cases) {
    int destroyed = 0;
    SyncWriterTable table;
    std::map<std::uint32_t, int> reference;
    for (std::size_t n = 0; n < c.keys.size(); ++n) {
      table.Put(c.keys[n], std::make_unique<CountedWriter>(static_cast<int>(n), &destroyed));
      reference[c.keys[n]] = static_cast<int>(n);
    }
    EXPECT_EQ(table.Size(), reference.size()) << c.name;
    EXPECT_EQ(destroyed, static_cast<int>(c.keys.size() - reference.size()))
        << c.name << ": replaced writers";
    for (const auto& [key, id] : reference) EXPECT_EQ(IdOf(table.Find(key)), id) << c.name << " key " << key;
    for (std::uint32_t key : c.absent) EXPECT_EQ(table.Find(key), nullptr) << c.name << " key " << key;
    table.Clear();
    EXPECT_TRUE(table.Empty()) << c.name;
    EXPECT_EQ(destroyed, static_cast<int>(c.keys.size())) << c.name << ": all writers gone";
  }
}

// A writer is marked once per pass and again in the next; marks stay with
// their writer when the table grows.
TEST(SyncWriterTableTest, MarksListAWriterOncePerPass) {
  int destroyed = 0;
  SyncWriterTable table;
  table.Put(1, std::make_unique<CountedWriter>(1, &destroyed));
  const std::uint32_t first = table.NextMark();
  EXPECT_TRUE(SyncWriterTable::Mark(*table.Find(1), first));
  EXPECT_FALSE(SyncWriterTable::Mark(*table.Find(1), first));
  for (std::uint32_t key = 2; key < 40; ++key) table.Put(key, std::make_unique<CountedWriter>(2, &destroyed));
  EXPECT_FALSE(SyncWriterTable::Mark(*table.Find(1), first)) << "kept through the growth";
  EXPECT_TRUE(SyncWriterTable::Mark(*table.Find(2), first));
  const std::uint32_t second = table.NextMark();
  EXPECT_NE(second, first);
  EXPECT_TRUE(SyncWriterTable::Mark(*table.Find(1), second));
}

}  // namespace Application::Lua::Script::Client::Group::sync_writer_table_test
