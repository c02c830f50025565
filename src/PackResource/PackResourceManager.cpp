#include "src/PackResource/PackResourceManager.h"

#include <atomic>
#include <cstring>

#include "src/PackResource/PackFilesFactory.h"
#include "src/PackResource/ReadPackFilesCSV.h"
#include "yorb/File/LocalFile.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {
std::atomic<PackResourceManager*> instance{nullptr};
}  // namespace

PackResourceManager::PackResourceManager(IPackSceneGraph* graph, IAsyncFileSystem* files)
    : param_(graph), packs_(param_), requests_(param_, packs_, files) {
  PackResourceManager* expected = nullptr;
  instance.compare_exchange_strong(expected, this);
}

PackResourceManager::~PackResourceManager() {
  Clear();
  PackResourceManager* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

PackResourceManager* PackResourceManager::GetInstance() {
  return instance.load();
}

bool PackResourceManager::Request(const char* name, PackNode* parent) {
  PackFileInfo* pack = name ? packs_.FindByName(name) : nullptr;
  if (!pack) return false;
  if (!requests_.Add(*pack, parent)) return false;
  param_.NotifyListeners([&](PackResourceListener& l) { l.OnRequest(name, parent); });
  return true;
}

void PackResourceManager::Release(const char* name, PackNode* parent) {
  PackFileInfo* pack = name ? packs_.FindByName(name) : nullptr;
  if (!pack) return;
  // The nodes the list bound stay until the pack goes: the files keep their
  // deepest one as their parent for the next request.
  requests_.DeleteFirst(pack);  // the parent is not compared
  param_.NotifyListeners([&](PackResourceListener& l) { l.OnRelease(name, parent); });
}

bool PackResourceManager::IsReady(const char* name, PackNode*) {
  PackFileInfo* pack = name ? packs_.FindByName(name) : nullptr;
  return pack == nullptr || requests_.IsComplete(pack);
}

void PackResourceManager::Clear() {
  requests_.DeleteAll(nullptr);
  packs_.RemoveAll();
  param_.NotifyListeners([](PackResourceListener& l) { l.OnClear(); });
}

void PackResourceManager::ReleaseWithin(PackNode* ancestor) {
  requests_.DeleteWithin(ancestor);
}

bool PackResourceManager::LoadPackList(const std::string& path, PackNode* parent, bool requestAll,
                                       bool deduplicate) {
  if (!Yorb::File::LocalFile::Exists(Yorb::Misc::Utf8String(path))) return false;
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  if (extension.empty() || std::strncmp(extension.c_str(), kListExtension, extension.size()) != 0)
    return false;
  ReadPackFilesCSV reader(deduplicate, param_.GetGraph());
  if (!reader.LoadFromFile(path)) return false;
  return PackFilesFactory().Build(*this, path, reader, parent, requestAll);
}

bool PackResourceManager::LoadPackListFromMemory(const std::string& name, const char* text, std::size_t size,
                                                 PackNode* parent, bool requestAll, bool deduplicate) {
  ReadPackFilesCSV reader(deduplicate, param_.GetGraph());
  if (!reader.LoadFromMemory(text, size)) return false;
  return PackFilesFactory().Build(*this, name, reader, parent, requestAll);
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
