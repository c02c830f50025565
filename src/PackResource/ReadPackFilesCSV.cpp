#include "src/PackResource/ReadPackFilesCSV.h"

#include <cstring>

#include "src/Common/HostFile.h"
#include "src/PackResource/IPackSceneGraph.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

namespace {
constexpr char kPathList[] = "#pathList";
constexpr char kRootPath[] = "#rootPath";
constexpr char kFileSet[] = "#fileSet";
constexpr char kName[] = "#name";
constexpr char kParentId[] = "#parentId";
constexpr char kParentType[] = "#parentType";
constexpr char kFile[] = "#file";
constexpr char kEnd[] = "#end";
constexpr char kAssetRootPath[] = "#assetRootPath";
constexpr char kSeparators[] = ",\r\n";
constexpr char kSkipped[] = "\t\n\r ,";
constexpr char kAnyPlatform[] = ".*.";
constexpr char kThisPlatform[] = ".win32.";
}  // namespace

bool MatchesKeyword(const std::string& token, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  return !token.empty() && token.size() <= length && std::strncmp(keyword, token.c_str(), token.size()) == 0;
}

ReadPackFilesCSV::ReadPackFilesCSV(bool deduplicate, IPackSceneGraph* graph)
    : deduplicate_(deduplicate), graph_(graph) {}

ReadPackFilesCSV::~ReadPackFilesCSV() {
  if (!graph_) return;
  for (auto& set : fileSets_) {
    for (auto& file : set.files) {
      for (PackNode* node : file.bound) graph_->ReleaseReference(node);
    }
  }
}

bool ReadPackFilesCSV::LoadFromFile(const std::string& path) {
  using YORB::Ulka::Engine::Common::HostFile;
  YORB::Ulka::Engine::Common::HostFileStat status{};
  if (HostFile::Stat(path, &status) != 0 || status.type == HostFile::kTypeDirectory) return false;
  const int descriptor = HostFile::Open(path, HostFile::kRead, 0);
  if (descriptor < 0) return false;
  std::string text(static_cast<std::size_t>(status.size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const std::int64_t read = HostFile::Read(descriptor, text.data() + done, text.size() - done);
    if (read <= 0) break;
    done += static_cast<std::size_t>(read);
  }
  HostFile::Close(descriptor);
  text.resize(done);
  return LoadFromMemory(text.data(), text.size());
}

bool ReadPackFilesCSV::NextToken(std::string& token) {
  const std::size_t end = text_.size();
  while (cursor_ < end && std::strchr(kSkipped, text_[cursor_]) && text_[cursor_] != '\0') ++cursor_;
  if (cursor_ >= end) return false;
  if (text_[cursor_] == '"') {
    const std::size_t close = text_.find('"', cursor_ + 1);
    const std::size_t stop = close == std::string::npos ? end : close;
    token.assign(text_, cursor_ + 1, stop - cursor_ - 1);
    cursor_ = close == std::string::npos ? end : close + 1;
  } else {
    std::size_t stop = text_.find_first_of(kSeparators, cursor_);
    if (stop == std::string::npos) stop = end;
    token.assign(text_, cursor_, stop - cursor_);
    cursor_ = stop;
  }
  while (cursor_ < end && text_[cursor_] != '\0' && std::strchr(kSkipped, text_[cursor_])) ++cursor_;
  return true;
}

bool ReadPackFilesCSV::PeekToken(std::string& token) {
  const std::size_t saved = cursor_;
  const bool found = NextToken(token);
  cursor_ = saved;
  return found;
}

bool ReadPackFilesCSV::LoadFromMemory(const char* text, std::size_t size) {
  if (!text) return false;
  text_.assign(text, size);
  cursor_ = 0;
  std::string token;
  while (NextToken(token)) {
    if (MatchesKeyword(token, kPathList)) {
      ReadPathList();
    } else if (MatchesKeyword(token, kFileSet)) {
      ReadFileSet();
    }
  }
  return true;
}

void ReadPackFilesCSV::ReadPathList() {
  std::string token;
  while (NextToken(token)) {
    if (MatchesKeyword(token, kRootPath)) {
      std::string value;
      if (NextToken(value)) rootPaths_.push_back(value);
    } else if (MatchesKeyword(token, kAssetRootPath)) {
      continue;  // its value is read as an ordinary token
    } else if (MatchesKeyword(token, kEnd) || token[0] == '#') {
      return;
    }
  }
}

void ReadPackFilesCSV::ReadFileSet() {
  PackListFileSet set;
  std::string token;
  bool open = true;
  while (open && NextToken(token)) {
    if (MatchesKeyword(token, kName)) {
      NextToken(set.name);
    } else if (MatchesKeyword(token, kParentId)) {
      NextToken(set.parentId);
    } else if (MatchesKeyword(token, kParentType)) {
      NextToken(set.parentType);
    } else if (MatchesKeyword(token, kFile)) {
      PackListFile file;
      if (!NextToken(file.name) || !NextToken(file.type) || !NextToken(file.path)) break;
      const std::size_t any = file.path.find(kAnyPlatform);
      if (any != std::string::npos) file.path.replace(any, std::strlen(kAnyPlatform), kThisPlatform);
      std::string target;
      if (PeekToken(target) && target.find('#') == std::string::npos) {
        NextToken(target);
        file.parent = BindTarget(target, file);
      }
      set.files.push_back(std::move(file));
    } else if (MatchesKeyword(token, kEnd) || token[0] == '#') {
      open = false;
    }
  }
  if (deduplicate_) {
    std::vector<PackListFile> kept;
    for (auto& file : set.files) {
      if (takenPaths_.insert(file.path).second) {
        kept.push_back(std::move(file));
      } else if (graph_) {
        for (PackNode* node : file.bound) graph_->ReleaseReference(node);
      }
    }
    set.files = std::move(kept);
  }
  fileSets_.push_back(std::move(set));
}

PackNode* ReadPackFilesCSV::BindTarget(const std::string& target, PackListFile& file) {
  PackNode* parent = nullptr;
  std::string rest = target;
  while (graph_) {
    std::size_t cut = rest.find('/');
    if (cut == std::string::npos) cut = rest.find('\\');
    if (cut == std::string::npos) break;
    PackNode* node = graph_->FindOrCreateNamed(parent ? parent : graph_->GetRoot(), rest.substr(0, cut));
    if (!node) break;
    graph_->AddReference(node);
    file.bound.push_back(node);
    parent = node;
    rest = rest.substr(cut + 1);
  }
  return parent;
}

const char* ReadPackFilesCSV::GetRootPath(std::size_t index) const {
  return index < rootPaths_.size() ? rootPaths_[index].c_str() : nullptr;
}

const char* ReadPackFilesCSV::FirstRootPath(std::size_t& iterator) const {
  iterator = 0;
  return NextRootPath(iterator);
}

const char* ReadPackFilesCSV::NextRootPath(std::size_t& iterator) const {
  return GetRootPath(iterator++);
}

const PackListFileSet* ReadPackFilesCSV::GetFileSet(std::size_t index) const {
  return index < fileSets_.size() ? &fileSets_[index] : nullptr;
}

const PackListFileSet* ReadPackFilesCSV::FirstFileSet(std::size_t& iterator) const {
  iterator = 0;
  return NextFileSet(iterator);
}

const PackListFileSet* ReadPackFilesCSV::NextFileSet(std::size_t& iterator) const {
  return GetFileSet(iterator++);
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
