#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "src/Util/ITargetCommunicator.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

struct PackNode;
class IPackSceneGraph;

struct PackListFile {
  std::string name;
  std::string type;
  std::string path;
  PackNode* parent = nullptr;    // the deepest node its target bound
  std::vector<PackNode*> bound;  // each holds a reference
};

struct PackListFileSet {
  std::string name;
  std::string parentId;
  std::string parentType;
  std::vector<PackListFile> files;
};

using IPackFileReader = Util::Common::ITargetCommunicator::IPackFileReader;

// Reads a pack list (a comma-separated text of root paths and file sets).
class ReadPackFilesCSV : public IPackFileReader {
 public:
  // graph may be null: file targets are then not bound to nodes.
  ReadPackFilesCSV(bool deduplicate, IPackSceneGraph* graph);
  ~ReadPackFilesCSV() override;
  ReadPackFilesCSV(const ReadPackFilesCSV&) = delete;
  ReadPackFilesCSV& operator=(const ReadPackFilesCSV&) = delete;

  // Reads through the development file interface (its "EXEC:" paths stay
  // off unless that interface has them switched on).
  bool LoadFromFile(const std::string& path) override;
  bool LoadFromMemory(const char* text, std::size_t size) override;
  std::size_t GetRootPathCount() const override { return rootPaths_.size(); }
  const char* GetRootPath(std::size_t index) const override;
  const char* FirstRootPath(std::size_t& iterator) const override;
  const char* NextRootPath(std::size_t& iterator) const override;
  std::size_t GetFileSetCount() const override { return fileSets_.size(); }
  const PackListFileSet* GetFileSet(std::size_t index) const override;
  const PackListFileSet* FirstFileSet(std::size_t& iterator) const override;
  const PackListFileSet* NextFileSet(std::size_t& iterator) const override;

  // Files keep their bound nodes; whoever builds packs from them takes them.
  std::vector<PackListFileSet>& GetFileSets() { return fileSets_; }

 private:
  bool NextToken(std::string& token);
  bool PeekToken(std::string& token);
  void ReadPathList();
  void ReadFileSet();
  PackNode* BindTarget(const std::string& target, PackListFile& file);

  bool deduplicate_;
  IPackSceneGraph* graph_;
  std::vector<std::string> rootPaths_;
  std::vector<PackListFileSet> fileSets_;
  std::set<std::string> takenPaths_;
  std::string text_;
  std::size_t cursor_ = 0;
};

// The token matches the keyword when it is a prefix of it.
bool MatchesKeyword(const std::string& token, const char* keyword);

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
