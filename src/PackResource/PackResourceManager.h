#pragma once

#include <cstdint>
#include <string>

#include "src/Common/IAsyncFileSystem.h"
#include "src/PackResource/IPackSceneGraph.h"
#include "src/PackResource/PackFileParam.h"
#include "src/PackResource/PackFilesContainer.h"
#include "src/PackResource/RequestContainer.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

// The engine's question whether a named pack is listed, requested and loaded.
class IInquiryPackResource {
 public:
  virtual bool Request(const char* name, PackNode* parent) = 0;
  virtual void Release(const char* name, PackNode* parent) = 0;
  virtual bool IsReady(const char* name, PackNode* parent) = 0;
  virtual ~IInquiryPackResource() = default;
};

// Packs of files, described by pack lists, loaded into the world's resource
// scene graph on request (asynchronously) and released again. The benchmark
// makes one and never fills it: every inquiry then has nothing to wait for.
class PackResourceManager : public IInquiryPackResource {
 public:
  using IAsyncFileSystem = YORB::Ulka::Engine::Common::Misc::IAsyncFileSystem;
  static constexpr char kListExtension[] = "pkl";

  // Only one manager is named at a time (GetInstance); the world refuses to
  // make a second while it exists.
  PackResourceManager(IPackSceneGraph* graph, IAsyncFileSystem* files);
  ~PackResourceManager() override;
  PackResourceManager(const PackResourceManager&) = delete;
  PackResourceManager& operator=(const PackResourceManager&) = delete;
  static PackResourceManager* GetInstance();

  bool Request(const char* name, PackNode* parent) override;
  void Release(const char* name, PackNode* parent) override;
  // True for a pack that is not listed: there is nothing to wait for.
  bool IsReady(const char* name, PackNode* parent) override;

  PackFileParam& GetFileParam() { return param_; }
  PackFilesContainer& GetPacks() { return packs_; }
  RequestContainer& GetRequests() { return requests_; }

  // Deletes every request and every pack.
  void Clear();
  // Releases every request whose parent is the node or lies below it (the
  // scene graph's root when null).
  void ReleaseWithin(PackNode* ancestor);
  bool LoadPackList(const std::string& path, PackNode* parent, bool requestAll, bool deduplicate);
  bool LoadPackListFromMemory(const std::string& name, const char* text, std::size_t size, PackNode* parent,
                              bool requestAll, bool deduplicate);
  // The running number that names the next unnamed file set.
  std::int32_t TakeUnnamedSetNumber() { return unnamedSets_++; }

 private:
  PackFileParam param_;
  PackFilesContainer packs_;
  RequestContainer requests_;
  std::int32_t unnamedSets_ = 0;
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
