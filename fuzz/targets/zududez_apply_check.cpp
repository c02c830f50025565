// The patch applier's check pass over a small installation in a temporary
// folder: the bytes are a ZuDudez file, the check result is refused so that
// the apply pass never runs. The check pass must change nothing, inside the
// root or beside it, whatever the paths and blocks say.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "Component/source/Patch/ZuDudezApply.h"
#include "fuzz/PatchFuzzTree.h"

namespace {

namespace fs = std::filesystem;

class FuzzVolume : public Component::Patch::VolumeQuery {
 public:
  bool GetClusterSize(const Yorb::Misc::Utf8String&, std::uint32_t& bytes) const override {
    bytes = 4096;
    return true;
  }
  bool GetFreeSpace(const Yorb::Misc::Utf8String&, std::uint64_t& bytes) const override {
    bytes = std::uint64_t{1} << 30;
    return true;
  }
};

std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> listing;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::string content;
    if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    listing[it->path().string()] = content;
  }
  return listing;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 18) return 0;
  static const fs::path folder =
      fs::temp_directory_path() / ("corvane_fuzz_patch_" + std::to_string(::getpid()));
  static const fs::path root = folder / "root";
  static const fs::path patch = folder / "patch.zdz";
  static bool made = false;
  if (!made) {
    fs::remove_all(folder);
    for (const char* directory : Fuzz::PatchFuzzTree::kDirectories) fs::create_directories(root / directory);
    for (const Fuzz::PatchFuzzTree::File& file : Fuzz::PatchFuzzTree::kFiles) {
      std::ofstream out(root / file.path, std::ios::binary);
      out << file.content;
    }
    std::ofstream(folder / "beside.txt") << "outside the root";
    made = true;
  }
  {
    std::ofstream out(patch, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto before = Listing(folder);
  static const FuzzVolume volume;
  Component::Patch::ZuDudezApply apply(Yorb::Misc::Utf8String(patch.string()),
                                       Yorb::Misc::Utf8String(root.string()), -1, -1);
  apply.SetVolumeQuery(&volume);
  apply.GetLog().SetSink([](const char*) {});
  apply.OnCheckResult.Set([](const Component::Patch::ApplyCheckResult&, void*) { return false; });
  if (apply.ApplyPatch(Component::Patch::Apply::kModeCheckThenApply, nullptr)) std::abort();
  if (Listing(folder) != before) std::abort();
  return 0;
}
