#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/ResourceList.h"
#include "tests/Application/Scene/Actor/Map/MapFixture.h"

namespace Application::Scene::Actor::Map::Test {

namespace R = Application::Scene::Actor::Map::Resource;
namespace {

class ResourceLoaderTest : public MapFixture {};

TEST_F(ResourceLoaderTest, AtMost64StartBeforeAPoll) {
  const R::MapRoot root = R::MapRoot::kBgCommon;
  for (std::uint32_t key = 1; key <= 70; ++key) loader.Request(key, &root, false);
  // Records are counted before each one is added: 65 start, the rest wait.
  EXPECT_EQ(files.starts, 65);
  std::int32_t status = -5;
  EXPECT_FALSE(loader.IsLoaded(70, &status, false));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files.starts, 65);
  EXPECT_FALSE(loader.IsLoaded(70, &status, true));  // urgent
  EXPECT_EQ(files.starts, 66);
  for (std::uint32_t key = 1; key <= 10; ++key) loader.Release(key, false, true);
  EXPECT_FALSE(loader.IsLoaded(69, &status, false));  // 60 records now
  EXPECT_EQ(files.starts, 67);
}

TEST_F(ResourceLoaderTest, UseCountsAndRegistration) {
  Write(5, std::vector<std::uint8_t>(16, 1));
  const R::MapRoot root = R::MapRoot::kBgTexture;
  EXPECT_EQ(loader.Request(5, &root, false), 0);
  EXPECT_EQ(loader.Request(5, &root, false), 1);
  EXPECT_EQ(loader.Release(5, false, false), 0);
  ASSERT_NE(loader.Find(5), nullptr);
  files.Pump();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loader.IsLoaded(5, nullptr, false));
  EXPECT_EQ(files.registrations, 1);
  EXPECT_EQ(loader.Release(5, false, false), 0);
  EXPECT_EQ(loader.Find(5), nullptr);
  EXPECT_EQ(loader.Release(5, false, false), -1);
  std::int32_t status = 0;
  EXPECT_FALSE(loader.IsLoaded(5, &status, false));
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(R::ResourceLoader::IsLoadPending(status));
  for (std::int32_t pending : {0, 1, 2, 4, 5, 7}) EXPECT_TRUE(R::ResourceLoader::IsLoadPending(pending));
  for (std::int32_t failed : {-1, 3, 6, 8, 9}) EXPECT_FALSE(R::ResourceLoader::IsLoadPending(failed));
}

// A node built for a request and recorded in its manager.
FakeNode* BuildFor(R::ResourceLoader& loader, FakeGraph& graph, std::uint32_t key, const char* name,
                   std::uint32_t type, bool ownsReference) {
  auto* record = loader.Find(key);
  const std::uint8_t byte = 1;
  auto* node =
      static_cast<FakeNode*>(graph.BuildFromMemory(record->nodeManager->GetParent(), name, type, &byte, 1));
  record->RecordBuiltNode(node, name, type, ownsReference);
  return node;
}

TEST_F(ResourceLoaderTest, FlushLevelsDeleteWhatTheyName) {
  const R::MapRoot root = R::MapRoot::kBgObj;
  for (std::uint32_t key : {1u, 2u, 3u}) loader.Request(key, &root, false);
  FakeNode* released = BuildFor(loader, graph, 1, "released", 1, false);
  FakeNode* solo = BuildFor(loader, graph, 2, "solo", 2, true);
  FakeNode* shared = BuildFor(loader, graph, 3, "shared", 3, true);
  shared->AddRef();  // someone else uses it too
  for (std::uint32_t key : {1u, 2u, 3u}) loader.Release(key, false, false);
  EXPECT_EQ(loader.NodesInUseCount(), 3u);
  loader.ReleaseNode(released);
  loader.ReuseNode(released);  // used again before the flush
  loader.ReleaseNode(released);
  loader.Flush(0);
  EXPECT_EQ(graph.released, (std::vector<std::string>{"released"}));
  loader.Flush(1);
  EXPECT_EQ(graph.released, (std::vector<std::string>{"released", "solo"}));
  EXPECT_EQ(loader.NodesInUseCount(), 1u);
  loader.Flush(2);
  EXPECT_EQ(graph.released, (std::vector<std::string>{"released", "solo", "shared"}));
  EXPECT_EQ(graph.purges, static_cast<int>(R::MapRoot::kCount));
  (void)solo;
}

TEST_F(ResourceLoaderTest, EffectResourcesGoInClassOrder) {
  const R::MapRoot effect = R::MapRoot::kBgEffect;
  // Type codes by class: vtex 5, vmdl 4, vanm 3, veff 2, leaf 1, vins 0, other 6.
  const std::pair<const char*, std::uint32_t> kinds[] = {
      {"tex", 0x76746578u}, {"other", 0x11u},      {"mdl", 0x766D646Cu}, {"anm", 0x76616E6Du},
      {"eff", 0x76656666u}, {"leaf", 0x6C656166u}, {"ins", 0x76696E73u}};
  std::uint32_t key = 1;
  for (const auto& [name, type] : kinds) {
    loader.Request(key, &effect, false);
    FakeNode* node = BuildFor(loader, graph, key, name, type, false);
    loader.Release(key, false, false);
    loader.ReleaseNode(node);
    ++key;
  }
  loader.Flush(0);
  EXPECT_EQ(graph.released, (std::vector<std::string>{"ins", "leaf", "eff", "anm", "mdl", "tex", "other"}));
}

std::vector<std::uint8_t> LayoutFile(std::size_t imageSize) {
  return Tools::MapData::WriteLayoutFile({{"blk", "", 0}, {"tex", "bxt", 9}},
                                         std::vector<std::uint8_t>(imageSize, 3));
}

TEST(SplitLayoutRead, DamagedFilesTable) {
  auto good = LayoutFile(40);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::size_t main;
    std::size_t image;
  };
  auto with = [&](std::size_t at, std::uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  auto hugeSize = good;
  hugeSize[35] = 0xF0;  // first part far beyond the file
  auto noImage = LayoutFile(0);
  auto shortHeader = good;
  shortHeader.resize(63);
  const Case cases[] = {
      {"good", good, true, 128, 40},
      {"first part only", noImage, true, 128, 0},
      {"wrong magic", with(3, 'x'), false, 0, 0},
      {"wrong version", with(28, '1'), false, 0, 0},
      {"zero first part", with(32, 0), false, 0, 0},
      {"size beyond file", hugeSize, false, 0, 0},
      {"short header", shortHeader, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto bytes = c.bytes;
    if (std::string(c.what) == "zero first part") bytes[33] = 0;
    R::ResourceNodeManager manager(true, R::MapRoot::kBgCommon, nullptr);
    FileReader reader(bytes);
    bool handled = false;
    EXPECT_EQ(manager.OnRead(reader, &handled), c.ok) << c.what;
    EXPECT_TRUE(handled);
    EXPECT_EQ(manager.GetMainBuffer().size, c.main) << c.what;
    EXPECT_EQ(manager.GetImageBuffer().size, c.image) << c.what;
  }
}

TEST(ResourceListParse, EntriesAndBlocks) {
  const auto file = Tools::MapData::WriteLayoutFile({{"early", "bxt", 4},
                                                     {"blk_a", "", 0},
                                                     {"t1", "bxt", 5},
                                                     {"m1", "bmd", 6},
                                                     {"blk_b", "", 0},
                                                     {"blk_a", "", 0},
                                                     {"t2", "bxt", 7}},
                                                    {});
  R::ResourceList list;
  ASSERT_EQ(R::ParseResourceData(list, 8192, file.data(), file.size()), R::ParseResult::kOk);
  EXPECT_EQ(list.EntryAt(0).blockIndex, -1);  // before any header
  EXPECT_EQ(list.BlockNameCount(), 2u);
  EXPECT_EQ(list.EntryAt(6).blockIndex, 0);
  EXPECT_EQ(list.BlockNameCapacity(), 20u);
  EXPECT_EQ(list.FindKey("m1", R::TypeCode("bmd")), 6u);
  EXPECT_EQ(list.FindKey("m1", R::kTypeTexture), 0u);
  std::vector<const R::ResouceInfo*> entries;
  EXPECT_TRUE(list.CollectBlockEntries("blk_a", entries));
  EXPECT_EQ(entries.size(), 2u);  // the walk ends at blk_b
  entries.clear();
  EXPECT_FALSE(list.CollectBlockEntries("blk_b", entries));
  EXPECT_FALSE(list.CollectBlockEntries("none", entries));
}

TEST(ResourceListParse, CountsAndSizesAreCheckedAgainstTheBuffer) {
  auto file = Tools::MapData::WriteLayoutFile({{"a", "bxt", 1}, {"b", "bxt", 2}, {"c", "bxt", 3}}, {});
  struct Case {
    const char* what;
    std::uint32_t count;
    std::uint32_t size;
    std::size_t buffer;
    R::ParseResult result;
    std::size_t entries;
  };
  const Case cases[] = {
      {"exact", 3, 160, 160, R::ParseResult::kOk, 3},
      {"count beyond size", 1000, 160, 160, R::ParseResult::kEntriesBeyondSize, 3},
      {"size cuts an entry", 3, 150, 160, R::ParseResult::kEntriesBeyondSize, 2},
      {"size beyond buffer", 3, 4000, 160, R::ParseResult::kSizeBeyondBuffer, 0},
      {"size below header", 3, 10, 160, R::ParseResult::kEntriesBeyondSize, 0},
      {"short buffer", 3, 160, 40, R::ParseResult::kTooSmall, 0},
  };
  for (const Case& c : cases) {
    auto bytes = file;
    for (int i = 0; i < 4; ++i) {
      bytes[36 + i] = static_cast<std::uint8_t>(c.count >> (8 * i));
      bytes[32 + i] = static_cast<std::uint8_t>(c.size >> (8 * i));
    }
    R::ResourceList list;
    EXPECT_EQ(R::ParseResourceData(list, 0, bytes.data(), c.buffer), c.result) << c.what;
    EXPECT_EQ(list.EntryCount(), c.entries) << c.what;
  }
}

TEST(ResourceListParse, BlockNamesAreBounded) {
  std::vector<std::uint8_t> record(32, 'x');  // a 16-byte name field without terminator
  std::fill(record.begin() + 16, record.end(), 0);
  R::ResourceList list;
  list.Allocate(0, 1);
  EXPECT_EQ(list.SetEntry(0, record.data()), 0);
  EXPECT_EQ(std::string(list.BlockNameAt(0)), std::string(16, 'x'));
  EXPECT_EQ(list.SetEntry(5, record.data()), -1);  // beyond the allocation
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Test
