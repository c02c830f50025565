#include "src/PackResource/PackFilesFactory.h"

#include <cstring>
#include <vector>

#include "src/PackResource/PackResourceManager.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

bool PackFilesFactory::Build(PackResourceManager& manager, const std::string& listPath,
                             ReadPackFilesCSV& reader, PackNode* parent, bool requestAll) {
  PackFilesContainer& packs = manager.GetPacks();
  RequestContainer& requests = manager.GetRequests();
  std::size_t cut = listPath.rfind('\\');
  if (cut == std::string::npos) cut = listPath.rfind('/');
  if (cut != std::string::npos) packs.AddSearchRoot(listPath.substr(0, cut));
  for (std::size_t i = 0; i < reader.GetRootPathCount(); ++i) packs.AddSearchRoot(reader.GetRootPath(i));
  const std::string tail = cut == std::string::npos ? listPath : listPath.substr(cut);
  for (PackListFileSet& set : reader.GetFileSets()) {
    std::string name = set.name;
    if (name.empty()) {
      name = kUnnamedPrefix + std::to_string(manager.TakeUnnamedSetNumber()) + ":" +
             tail.substr(0, kUnnamedTailLimit);
    }
    const std::uint32_t type = MakeTypeCode(set.parentType);
    if (PackFileInfo* old = packs.Find(name, set.parentId, type)) {
      requests.DeleteAll(old);
      packs.Remove(old);
    }
    PackFileInfo* pack = packs.AddPack(name, set.parentId, type);
    for (PackListFile& file : set.files) {
      FileInfo info;
      info.id = MakePackId(file.name);
      info.type = MakeTypeCode(file.type);
      info.path = file.path;
      info.parent = file.parent;
      info.bound = std::move(file.bound);  // the references move with them
      file.bound.clear();
      pack->files.push_back(std::move(info));
    }
  }
  std::vector<std::string> names;
  for (const PackFileInfo* pack : packs.GetPacks()) {
    if (requestAll || pack->name.compare(0, std::strlen(kUnnamedPrefix), kUnnamedPrefix) == 0) {
      names.push_back(pack->name);
    }
  }
  for (const auto& name : names) {
    PackFileInfo* pack = packs.FindByName(name);
    if (pack && !requests.IsRequested(pack)) {
      manager.Request(name.c_str(), parent ? parent : packs.GetParentNode(*pack));
    }
  }
  return true;
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
