#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/PackResource/CharArray.h"
#include "src/PackResource/IPackSceneGraph.h"
#include "src/PackResource/PackIds.h"
#include "src/PackResource/PackResourceManager.h"
#include "src/PackResource/ReadPackFilesCSV.h"
#include "tests/support/TempFolder.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {
// The test graph's nodes.
struct PackNode {
  std::string name;
  PackId id{};
  std::uint32_t type = 0;
  PackNode* parent = nullptr;
  int references = 0;
  std::string data;
  bool unloaded = false;
};
}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource

namespace {

using namespace YORB::Ulka::Tools::TargetViewer::PackResource;
using YORB::Ulka::Engine::Common::Misc::IAsyncFileSystem;

class FakeGraph : public IPackSceneGraph {
 public:
  PackNode* GetRoot() override { return &root; }
  PackNode* FindNode(PackNode* parent, const PackId& id, std::uint32_t type) override {
    for (auto& n : nodes) {
      if (n->id == id && n->type == type && IsWithin(n.get(), parent) && !n->unloaded) return n.get();
    }
    return nullptr;
  }
  PackNode* CreateNode(PackNode* parent, const PackId& id, std::uint32_t type, const std::uint8_t* data,
                       std::size_t size) override {
    nodes.push_back(std::make_unique<PackNode>());
    PackNode* n = nodes.back().get();
    n->id = id;
    n->type = type;
    n->parent = parent;
    n->references = 1;
    n->data.assign(reinterpret_cast<const char*>(data), size);
    return n;
  }
  PackNode* FindOrCreateNamed(PackNode* parent, const std::string& name) override {
    for (auto& n : nodes) {
      if (n->name == name && n->parent == parent) return n.get();
    }
    nodes.push_back(std::make_unique<PackNode>());
    nodes.back()->name = name;
    nodes.back()->parent = parent;
    return nodes.back().get();
  }
  void AddReference(PackNode* node) override { ++node->references; }
  void ReleaseReference(PackNode* node) override { --node->references; }
  void Unload(PackNode* node) override { node->unloaded = true; }
  bool IsWithin(PackNode* node, PackNode* ancestor) override {
    for (PackNode* n = node; n; n = n->parent) {
      if (n == ancestor) return true;
    }
    return ancestor == &root;
  }

  PackNode root;
  std::vector<std::unique_ptr<PackNode>> nodes;
};

// Reads are held until the test completes them, on the test's thread.
class FakeFiles : public IAsyncFileSystem {
 public:
  struct Pending {
    std::string path;
    std::int32_t user;
    BufferCallback buffer;
    CompletionCallback completion;
  };
  IAsyncFileSystem::Request* Read(const char* path, bool, std::int32_t user, BufferCallback buffer,
                                  CompletionCallback completion) override {
    pending.push_back(Pending{path, user, buffer, completion});
    // Any non-null handle: the fake never looks at it.
    return reinterpret_cast<IAsyncFileSystem::Request*>(&handleTag);
  }
  void Wait(IAsyncFileSystem::Request*) override {}
  bool IsBusy(const IAsyncFileSystem::Request*) const override { return false; }
  void Cancel(IAsyncFileSystem::Request*) override { ++cancelled; }
  void Release(IAsyncFileSystem::Request*) override {}
  // Completes the first pending read with the file's bytes.
  void CompleteFirst() {
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    std::ifstream in(p.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint8_t* buffer = p.buffer(p.user, nullptr, static_cast<std::int32_t>(bytes.size()));
    if (buffer) std::memcpy(buffer, bytes.data(), bytes.size());
    p.completion(p.user, nullptr, buffer, static_cast<std::int32_t>(bytes.size()));
  }
  std::vector<Pending> pending;
  char handleTag = 0;
  int cancelled = 0;
};

TEST(PackIds, IdsChecksumsAndTypeCodes) {
  const PackId ten = MakePackId("0123456789");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ten.data()), 10), "0123456789");
  for (int i = 10; i < 16; ++i) EXPECT_EQ(ten[i], 0);
  const PackId long1 = MakePackId("abcdefghijklmnopqrs");  // 19 characters
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(long1.data()), 15), "efghijklmnopqrs");
  EXPECT_EQ(long1[15], 0);
  EXPECT_EQ(MakePackId("XXXXefghijklmnopqrs"), long1);
  EXPECT_EQ(MakeTypeCode("mdl"), 0x006D646Cu);
  EXPECT_EQ(MakeTypeCode("vtex"), 0x76746578u);
  EXPECT_EQ(NameChecksum("\xFF"
                         "A"),
            -1 + 65);
}

std::unique_ptr<ReadPackFilesCSV> Read(const std::string& text, bool dedup = false) {
  auto reader = std::make_unique<ReadPackFilesCSV>(dedup, nullptr);
  reader->LoadFromMemory(text.data(), text.size());
  return reader;
}

TEST(ReadPackFilesCSV, PathListWithOneRoot) {
  auto r = Read("#pathList,#rootPath,data/root,#end");
  ASSERT_EQ(r->GetRootPathCount(), 1u);
  EXPECT_STREQ(r->GetRootPath(0), "data/root");
  EXPECT_EQ(r->GetFileSetCount(), 0u);
  std::size_t it = 0;
  EXPECT_STREQ(r->FirstRootPath(it), "data/root");
  EXPECT_EQ(r->NextRootPath(it), nullptr);
}

TEST(ReadPackFilesCSV, KeywordsMatchAsPrefixes) {
  auto r = Read("#pathList,#rootPath,a,#e,#rootPath,b\n#file\n#name,set1\n#file,n,mdl,p\n#end");
  ASSERT_EQ(r->GetRootPathCount(), 1u);  // "#e" ended the list; the second root is outside it
  ASSERT_EQ(r->GetFileSetCount(), 1u);   // "#file" at the top level started a set
  EXPECT_EQ(r->GetFileSet(0)->name, "set1");
  ASSERT_EQ(r->GetFileSet(0)->files.size(), 1u);
}

TEST(ReadPackFilesCSV, ASetWithoutEndSwallowsTheNextKeyword) {
  auto r = Read("#fileSet,#name,one,#file,a,mdl,x\n#fileSet,#name,two,#end\n#fileSet,#name,three,#end");
  ASSERT_EQ(r->GetFileSetCount(), 2u);
  EXPECT_EQ(r->GetFileSet(0)->name, "one");
  EXPECT_EQ(r->GetFileSet(1)->name, "three");
}

TEST(ReadPackFilesCSV, QuotesPlatformPathsAndTargets) {
  auto r = Read(
      "#fileSet,#name,\"a,b\",#parentId,pid,#parentType,mdl,#file,body,mdl,chara/.*./body.mdl,"
      "#file,n2,tex,t.*.x.*.y,#end");
  ASSERT_EQ(r->GetFileSetCount(), 1u);
  const auto* set = r->GetFileSet(0);
  EXPECT_EQ(set->name, "a,b");
  EXPECT_EQ(set->parentId, "pid");
  ASSERT_EQ(set->files.size(), 2u);
  EXPECT_EQ(set->files[0].path, "chara/.win32./body.mdl");
  EXPECT_EQ(set->files[1].path, "t.win32.x.*.y");
}

TEST(ReadPackFilesCSV, AMissingFileFieldDropsTheFileAndEndsTheSet) {
  auto r = Read("#fileSet,#name,s,#file,a,mdl");
  ASSERT_EQ(r->GetFileSetCount(), 1u);
  EXPECT_TRUE(r->GetFileSet(0)->files.empty());
}

TEST(ReadPackFilesCSV, DeduplicationKeepsTheFirstSetsPath) {
  auto r = Read("#fileSet,#name,s1,#file,a,mdl,p1,#end,#fileSet,#name,s2,#file,b,mdl,p1,#file,c,mdl,p2,#end",
                true);
  ASSERT_EQ(r->GetFileSetCount(), 2u);
  ASSERT_EQ(r->GetFileSet(1)->files.size(), 1u);
  EXPECT_EQ(r->GetFileSet(1)->files[0].path, "p2");
}

TEST(ReadPackFilesCSV, TargetsBindNodesOneLevelPerSeparator) {
  FakeGraph graph;
  ReadPackFilesCSV reader(false, &graph);
  const std::string text = "#fileSet,#name,s,#file,a,mdl,p,world/chara/leaf,#file,b,mdl,q,#end";
  reader.LoadFromMemory(text.data(), text.size());
  const auto& file = reader.GetFileSet(0)->files[0];
  ASSERT_EQ(file.bound.size(), 2u);
  EXPECT_EQ(file.bound[0]->name, "world");
  EXPECT_EQ(file.bound[1]->name, "chara");
  EXPECT_EQ(file.bound[1]->parent, file.bound[0]);
  EXPECT_EQ(file.parent, file.bound[1]);
  EXPECT_TRUE(reader.GetFileSet(0)->files[1].bound.empty());
}

class PackManagerTest : public ::testing::Test {
 protected:
  PackManagerTest() { manager_ = std::make_unique<PackResourceManager>(&graph_, &files_); }
  ~PackManagerTest() override { manager_.reset(); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out << bytes;
  }

  TestSupport::TempFolder folder_{"corvane_pack_"};
  std::string dir_ = folder_.String();
  FakeGraph graph_;
  FakeFiles files_;
  std::unique_ptr<PackResourceManager> manager_;
};

TEST_F(PackManagerTest, AnEmptyManagerHasNothingToWaitFor) {
  EXPECT_TRUE(manager_->IsReady("anything", nullptr));
  EXPECT_FALSE(manager_->Request("anything", nullptr));
  manager_->Release("anything", nullptr);
  EXPECT_EQ(manager_->GetRequests().GetCount(), 0u);
  EXPECT_EQ(PackResourceManager::GetInstance(), manager_.get());
}

TEST_F(PackManagerTest, RequestedFilesAreReadIntoNodes) {
  Write("a.mdl", "model-a");
  Write("b.tex", "texture-b");
  const std::string list =
      "#fileSet,#name,pack,#file,a,mdl,a.mdl,#file,b,tex,b.tex,#file,c,tex,missing.tex,#end";
  ASSERT_TRUE(
      manager_->LoadPackListFromMemory(dir_ + "/list.pkl", list.data(), list.size(), nullptr, false, false));
  EXPECT_FALSE(manager_->IsReady("pack", nullptr));  // listed, not requested
  ASSERT_TRUE(manager_->Request("pack", nullptr));
  ASSERT_EQ(files_.pending.size(), 2u);  // the missing file is skipped
  EXPECT_FALSE(manager_->IsReady("pack", nullptr));
  files_.CompleteFirst();
  files_.CompleteFirst();
  EXPECT_TRUE(manager_->IsReady("pack", nullptr));
  ASSERT_EQ(graph_.nodes.size(), 2u);
  EXPECT_EQ(graph_.nodes[0]->data, "model-a");
  EXPECT_EQ(graph_.nodes[1]->type, MakeTypeCode("tex"));
  manager_->Release("pack", nullptr);
  EXPECT_TRUE(graph_.nodes[0]->unloaded);
  EXPECT_EQ(graph_.nodes[0]->references, 0);
}

TEST_F(PackManagerTest, FilesThatExistAsNodesMakeTheRequestReadyAtOnce) {
  Write("a.mdl", "x");
  const std::uint8_t byte = 1;
  PackNode* existing = graph_.CreateNode(graph_.GetRoot(), MakePackId("a"), MakeTypeCode("mdl"), &byte, 1);
  const std::string list = "#fileSet,#name,pack,#file,a,mdl,a.mdl,#end";
  manager_->LoadPackListFromMemory(dir_ + "/l.pkl", list.data(), list.size(), nullptr, false, false);
  ASSERT_TRUE(manager_->Request("pack", nullptr));
  EXPECT_TRUE(files_.pending.empty());
  EXPECT_TRUE(manager_->IsReady("pack", nullptr));
  EXPECT_EQ(existing->references, 2);
}

TEST_F(PackManagerTest, ReleaseOfATwiceRequestedPackDeletesOneRequest) {
  const std::string list = "#fileSet,#name,pack,#end";
  manager_->LoadPackListFromMemory("l.pkl", list.data(), list.size(), nullptr, false, false);
  manager_->Request("pack", nullptr);
  manager_->Request("pack", nullptr);
  manager_->Release("pack", nullptr);
  EXPECT_EQ(manager_->GetRequests().GetCount(), 1u);
}

TEST_F(PackManagerTest, UnnamedSetsAreRequestedByTheBuild) {
  Write("a.mdl", "x");
  const std::string list = "#fileSet,#file,a,mdl,a.mdl,#end,#fileSet,#name,named,#end";
  ASSERT_TRUE(
      manager_->LoadPackListFromMemory(dir_ + "/list.pkl", list.data(), list.size(), nullptr, false, false));
  EXPECT_EQ(manager_->GetPacks().GetPackCount(), 2u);
  EXPECT_NE(manager_->GetPacks().FindByName("@:0:/list.pkl"), nullptr);
  EXPECT_EQ(manager_->GetRequests().GetCount(), 1u);
  EXPECT_EQ(files_.pending.size(), 1u);
  // The list's own folder became a search root.
  ASSERT_FALSE(manager_->GetPacks().GetSearchRoots().empty());
}

TEST_F(PackManagerTest, PackListsAreReadOnlyFromPklFiles) {
  Write("list.pkl", "#fileSet,#name,fromfile,#end");
  Write("list.txt", "#fileSet,#name,other,#end");
  EXPECT_TRUE(manager_->LoadPackList(dir_ + "/list.pkl", nullptr, false, false));
  EXPECT_NE(manager_->GetPacks().FindByName("fromfile"), nullptr);
  EXPECT_FALSE(manager_->LoadPackList(dir_ + "/list.txt", nullptr, false, false));
  EXPECT_FALSE(manager_->LoadPackList(dir_ + "/none.pkl", nullptr, false, false));
  EXPECT_FALSE(manager_->LoadPackList("EXEC:/bin/true", nullptr, false, false));
}

TEST_F(PackManagerTest, SearchRootsAreTakenOnceWhateverTheirCaseAndEndInASeparator) {
  EXPECT_FALSE(manager_->GetPacks().AddSearchRoot(""));
  manager_->GetPacks().AddSearchRoot("Data/Root");
  manager_->GetPacks().AddSearchRoot("data/root/");
  ASSERT_EQ(manager_->GetPacks().GetSearchRoots().size(), 1u);
  EXPECT_EQ(manager_->GetPacks().GetSearchRoots()[0], "Data/Root/");
  std::string full;
  EXPECT_TRUE(manager_->GetPacks().ResolvePath("C:/abs", full));
  EXPECT_EQ(full, "C:/abs");
  EXPECT_FALSE(manager_->GetPacks().ResolvePath("relative/missing", full));
}

// Records every notification as one line, in order.
class LoggingListener : public PackResourceListener {
 public:
  void OnRequest(const char* name, PackNode*) override { log.push_back(std::string("request ") + name); }
  void OnRelease(const char* name, PackNode*) override { log.push_back(std::string("release ") + name); }
  void OnClear() override { log.push_back("clear"); }
  void OnPackAdded(const PackFileInfo& pack) override { log.push_back("added " + pack.name); }
  void OnPackRemoved(const PackFileInfo& pack) override { log.push_back("removed " + pack.name); }
  void OnNodeLoaded(PackNode* node) override { log.push_back(node ? "loaded " + node->data : "loaded none"); }
  void OnNodeReleased(PackNode* node) override { log.push_back("node released " + node->data); }
  void OnRequestComplete(const PackFileInfo& pack) override { log.push_back("complete " + pack.name); }
  std::vector<std::string> log;
};

TEST_F(PackManagerTest, ListenersHearARequestsWholeLifeOnce) {
  Write("a.mdl", "A");
  LoggingListener listener, removed;
  manager_->GetFileParam().AddListener(&listener);
  manager_->GetFileParam().AddListener(&listener);  // listed once
  manager_->GetFileParam().AddListener(&removed);
  manager_->GetFileParam().RemoveListener(&removed);
  const std::string list = "#fileSet,#name,pack,#file,a,mdl,a.mdl,#end";
  ASSERT_TRUE(
      manager_->LoadPackListFromMemory(dir_ + "/l.pkl", list.data(), list.size(), nullptr, false, false));
  ASSERT_TRUE(manager_->Request("pack", nullptr));
  files_.CompleteFirst();
  manager_->Release("pack", nullptr);
  manager_->Clear();
  const std::vector<std::string> expected = {
      "added pack",      "request pack", "loaded A",     "complete pack",
      "node released A", "release pack", "removed pack", "clear"};
  EXPECT_EQ(listener.log, expected);
  EXPECT_TRUE(removed.log.empty());
  manager_->GetFileParam().RemoveListener(&listener);
}

TEST_F(PackManagerTest, AReleasedRequestAbortsItsReadsAndIgnoresTheirLateCompletion) {
  Write("a.mdl", "A");
  const std::string list = "#fileSet,#name,pack,#file,a,mdl,a.mdl,#end";
  manager_->LoadPackListFromMemory(dir_ + "/l.pkl", list.data(), list.size(), nullptr, false, false);
  ASSERT_TRUE(manager_->Request("pack", nullptr));
  ASSERT_EQ(files_.pending.size(), 1u);
  manager_->Release("pack", nullptr);
  EXPECT_EQ(files_.cancelled, 1);
  files_.CompleteFirst();  // a completion already on its way finds no item
  EXPECT_TRUE(graph_.nodes.empty());
  EXPECT_EQ(manager_->GetRequests().GetCount(), 0u);
}

TEST_F(PackManagerTest, ReleaseWithinTakesOnlyTheRequestsUnderTheNode) {
  PackNode* left = graph_.FindOrCreateNamed(graph_.GetRoot(), "left");
  PackNode* right = graph_.FindOrCreateNamed(graph_.GetRoot(), "right");
  PackNode* deep = graph_.FindOrCreateNamed(left, "deep");
  const std::string list = "#fileSet,#name,p,#end";
  manager_->LoadPackListFromMemory("l.pkl", list.data(), list.size(), nullptr, false, false);
  manager_->Request("p", deep);
  manager_->Request("p", right);
  manager_->ReleaseWithin(left);
  EXPECT_EQ(manager_->GetRequests().GetCount(), 1u);
  manager_->ReleaseWithin(nullptr);  // the root: everything
  EXPECT_EQ(manager_->GetRequests().GetCount(), 0u);
}

TEST_F(PackManagerTest, FreedPlacesAreReusedAndAReadListReplacesItsPacks) {
  PackFilesContainer& packs = manager_->GetPacks();
  PackFileInfo* first = packs.AddPack("one", "", 0);
  PackFileInfo* second = packs.AddPack("two", "", 0);
  EXPECT_EQ(first->index, 0u);
  EXPECT_EQ(second->index, 1u);
  packs.Remove(first);
  EXPECT_EQ(packs.AddPack("three", "", 0)->index, 0u);

  const std::string list = "#fileSet,#name,same,#parentId,p,#parentType,mdl,#end";
  manager_->LoadPackListFromMemory("l.pkl", list.data(), list.size(), nullptr, true, false);
  ASSERT_EQ(manager_->GetRequests().GetCount(), 3u);  // request-all: two, three and same
  manager_->LoadPackListFromMemory("l.pkl", list.data(), list.size(), nullptr, false, false);
  // The old "same" lost its request and was replaced by an unrequested one.
  EXPECT_EQ(packs.GetPackCount(), 3u);
  EXPECT_EQ(manager_->GetRequests().GetCount(), 2u);
  EXPECT_FALSE(manager_->IsReady("same", nullptr));
  EXPECT_NE(packs.Find("same", "p", MakeTypeCode("mdl")), nullptr);
  EXPECT_EQ(packs.Find("same", "q", MakeTypeCode("mdl")), nullptr);
}

TEST(CharArray, OwnsABufferOfItsSize) {
  CharArray empty;
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_EQ(empty.GetSize(), 0u);
  CharArray bytes(5);
  ASSERT_NE(bytes.GetData(), nullptr);
  std::memset(bytes.GetData(), 0xAB, bytes.GetSize());
  EXPECT_EQ(bytes.GetSize(), 5u);
}

}  // namespace
