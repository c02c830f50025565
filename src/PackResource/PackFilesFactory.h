#pragma once

#include <cstdint>
#include <string>

#include "src/PackResource/IPackSceneGraph.h"
#include "src/PackResource/ReadPackFilesCSV.h"

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

class PackResourceManager;

// Turns a read pack list into the manager's search roots and packs, and
// requests the packs the list asks for.
class PackFilesFactory {
 public:
  static constexpr char kUnnamedPrefix[] = "@:";
  static constexpr std::size_t kUnnamedTailLimit = 31;

  // Every pack when requestAll, otherwise only the unnamed sets; each with
  // the given parent, or the pack's own parent node. Always true.
  bool Build(PackResourceManager& manager, const std::string& listPath, ReadPackFilesCSV& reader,
             PackNode* parent, bool requestAll);
};

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
