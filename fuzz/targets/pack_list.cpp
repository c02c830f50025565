// Pack lists: the comma-separated text of search roots and file sets, read
// with and without de-duplication (file targets bound to nodes of a small
// in-memory scene graph), then built into the pack resource manager's packs
// and requested, as the tool path loads a list from memory.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/IAsyncFileSystem.h"
#include "src/PackResource/IPackSceneGraph.h"
#include "src/PackResource/PackResourceManager.h"
#include "src/PackResource/ReadPackFilesCSV.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {
// This target's scene-graph nodes.
struct PackNode {
  std::string name;
  PackId id{};
  std::uint32_t type = 0;
  PackNode* parent = nullptr;
  int references = 0;
};
}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource

namespace {

using namespace YORB::Ulka::Tools::TargetViewer::PackResource;
using YORB::Ulka::Engine::Common::Misc::IAsyncFileSystem;

// Nodes live until the input is done; references must come back to zero.
class Graph : public IPackSceneGraph {
 public:
  PackNode* GetRoot() override { return &root_; }
  PackNode* FindNode(PackNode* parent, const PackId& id, std::uint32_t type) override {
    for (auto& n : nodes_) {
      if (n->id == id && n->type == type && IsWithin(n.get(), parent)) return n.get();
    }
    return nullptr;
  }
  PackNode* CreateNode(PackNode* parent, const PackId& id, std::uint32_t type, const std::uint8_t*,
                       std::size_t) override {
    PackNode* n = Add(parent, {});
    n->id = id;
    n->type = type;
    n->references = 1;
    return n;
  }
  PackNode* FindOrCreateNamed(PackNode* parent, const std::string& name) override {
    for (auto& n : nodes_) {
      if (n->name == name && n->parent == parent) return n.get();
    }
    return Add(parent, name);
  }
  void AddReference(PackNode* node) override { ++node->references; }
  void ReleaseReference(PackNode* node) override { --node->references; }
  void Unload(PackNode*) override {}
  bool IsWithin(PackNode* node, PackNode* ancestor) override {
    for (PackNode* n = node; n != nullptr; n = n->parent) {
      if (n == ancestor) return true;
    }
    return ancestor == &root_;
  }
  // Every reference the reader and the packs took has been given back.
  bool Balanced() const {
    for (const auto& n : nodes_) {
      if (n->references != 0) return false;
    }
    return true;
  }

 private:
  PackNode* Add(PackNode* parent, const std::string& name) {
    nodes_.push_back(std::make_unique<PackNode>());
    nodes_.back()->name = name;
    nodes_.back()->parent = parent;
    return nodes_.back().get();
  }
  PackNode root_;
  std::vector<std::unique_ptr<PackNode>> nodes_;
};

// Reads are queued and never complete: the packs stay requested.
class NoFiles : public IAsyncFileSystem {
 public:
  Request* Read(const char*, bool, std::int32_t, BufferCallback, CompletionCallback) override {
    return reinterpret_cast<Request*>(&tag_);
  }
  void Wait(Request*) override {}
  bool IsBusy(const Request*) const override { return true; }
  void Cancel(Request*) override {}
  void Release(Request*) override {}

 private:
  char tag_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  // The reader copies the text; an exact-size buffer lets the sanitizer see
  // any read past it.
  const std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
  std::copy(data, data + size, text.get());
  std::size_t sum = 0;
  Graph graph;
  for (bool deduplicate : {false, true}) {
    ReadPackFilesCSV reader(deduplicate, &graph);
    reader.LoadFromMemory(text.get(), size);
    std::size_t it = 0;
    for (const char* root = reader.FirstRootPath(it); root != nullptr; root = reader.NextRootPath(it))
      sum += std::string(root).size();
    for (const PackListFileSet* set = reader.FirstFileSet(it); set != nullptr; set = reader.NextFileSet(it)) {
      sum += set->name.size() + set->parentId.size() + set->parentType.size();
      for (const PackListFile& file : set->files) sum += file.path.size() + file.bound.size();
    }
  }
  {
    NoFiles files;
    PackResourceManager manager(&graph, &files);
    for (bool requestAll : {false, true}) {
      manager.LoadPackListFromMemory("lists/fuzz.pkl", text.get(), size, nullptr, requestAll, requestAll);
      for (const PackFileInfo* pack : manager.GetPacks().GetPacks()) {
        sum += manager.IsReady(pack->name.c_str(), nullptr) ? 1 : 0;
        manager.Release(pack->name.c_str(), nullptr);
      }
    }
    manager.Clear();
  }
  if (!graph.Balanced()) __builtin_trap();
  return sum == 1 ? 1 : 0;
}
