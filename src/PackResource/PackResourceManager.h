#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/Common/IAsyncFileSystem.h"
#include "src/PackResource/IPackSceneGraph.h"
#include "src/PackResource/PackIds.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// The engine's question whether a named pack is listed, requested and loaded.
class IInquiryPackResource {
 public:
  virtual bool Request(const char* name, PackNode* parent) = 0;
  virtual void Release(const char* name, PackNode* parent) = 0;
  virtual bool IsReady(const char* name, PackNode* parent) = 0;
  virtual ~IInquiryPackResource() = default;
};

struct FileInfo {
  PackId id{};
  std::uint32_t type = 0;
  std::string path;
  PackNode* parent = nullptr;
  std::vector<PackNode*> bound;  // each holds a reference
};

struct PackFileInfo {
  std::string name;
  PackId parentId{};
  std::uint32_t type = 0;
  std::int32_t checksum = 0;
  std::vector<FileInfo> files;
  PackNode* parentNode = nullptr;  // asked for on first use
};

class PackResourceListener {
 public:
  virtual ~PackResourceListener() = default;
  virtual void OnRequest(const char*, PackNode*) {}
  virtual void OnRelease(const char*, PackNode*) {}
  virtual void OnClear() {}
  virtual void OnPackAdded(const PackFileInfo&) {}
  virtual void OnPackRemoved(const PackFileInfo&) {}
  virtual void OnNodeLoaded(PackNode*) {}
  virtual void OnNodeReleased(PackNode*) {}
  virtual void OnRequestComplete(const PackFileInfo&) {}
};

// Packs of files, described by pack lists, loaded into the world's resource
// scene graph on request (asynchronously) and released again. The benchmark
// makes one and never fills it: every inquiry then has nothing to wait for.
class PackResourceManager : public IInquiryPackResource {
 public:
  using IAsyncFileSystem = YORB::Ulka::Engine::Common::Misc::IAsyncFileSystem;

  // Only one manager exists at a time; the second is refused (see GetInstance).
  PackResourceManager(IPackSceneGraph* graph, IAsyncFileSystem* files);
  ~PackResourceManager() override;
  PackResourceManager(const PackResourceManager&) = delete;
  PackResourceManager& operator=(const PackResourceManager&) = delete;
  static PackResourceManager* GetInstance();

  bool Request(const char* name, PackNode* parent) override;
  void Release(const char* name, PackNode* parent) override;
  bool IsReady(const char* name, PackNode* parent) override;

  void AddListener(PackResourceListener* listener);
  void RemoveListener(PackResourceListener* listener);

  bool AddSearchRoot(const std::string& path);
  const std::vector<std::string>& GetSearchRoots() const { return roots_; }
  bool ResolvePath(const std::string& path, std::string& full) const;
  PackFileInfo* FindByName(const std::string& name);
  PackFileInfo* Find(const std::string& name, const std::string& parentId, std::uint32_t type);
  PackFileInfo* AddPack(const std::string& name, const std::string& parentId, std::uint32_t type);
  void RemovePack(PackFileInfo* pack);
  std::size_t GetPackCount() const;
  std::size_t GetRequestCount() const;

  void Clear();
  bool LoadPackList(const std::string& path, PackNode* parent, bool requestAll, bool deduplicate);
  bool LoadPackListFromMemory(const std::string& name, const char* text, std::size_t size, PackNode* parent,
                              bool requestAll, bool deduplicate);

 private:
  struct ReadingItem;
  struct RequestItem;

  bool Build(const std::string& listPath, class ReadPackFilesCSV& reader, PackNode* parent, bool requestAll);
  PackNode* ParentNodeOf(PackFileInfo& pack);
  RequestItem* AddRequest(PackFileInfo& pack, PackNode* parent);
  void StartRequest(RequestItem& request);
  void DeleteRequest(std::unique_ptr<RequestItem> request);
  void DeleteRequestsOf(const PackFileInfo* pack);
  void Finish(std::int32_t key, PackNode* node);
  static std::uint8_t* OnBuffer(std::int32_t user, IAsyncFileSystem::Request* request, std::int32_t size);
  static void OnComplete(std::int32_t user, IAsyncFileSystem::Request* request, std::uint8_t* data,
                         std::int32_t size);
  template <typename Notify>
  void NotifyListeners(Notify notify);

  IPackSceneGraph* graph_;
  IAsyncFileSystem* files_;
  mutable std::recursive_mutex mutex_;
  std::mutex listenerMutex_;
  std::vector<PackResourceListener*> listeners_;
  std::vector<std::string> roots_;
  std::size_t longestRoot_ = 0;
  std::vector<std::unique_ptr<PackFileInfo>> packs_;
  std::vector<std::unique_ptr<RequestItem>> requests_;
  std::int32_t serial_ = 1;
  // Reads in flight by key: the file system's 32-bit user word names the
  // item through this table, never by address.
  std::map<std::int32_t, std::unique_ptr<ReadingItem>> reading_;
  std::int32_t nextKey_ = 1;
  std::int32_t unnamedSets_ = 0;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
