#include "tools/EffectPackage/EffectPackageWriter.h"

#include <filesystem>
#include <fstream>

namespace Tools::EffectPackage {
namespace {

constexpr std::size_t kIdLength = 16;
constexpr std::size_t kTagLength = 4;

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    if (error != nullptr) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool WritePackageText(const std::vector<PackageFile>& files, std::string* text, std::string* error) {
  std::string out = "// effect package\n";
  for (const PackageFile& file : files) {
    if (file.id.size() != kIdLength || file.tag.size() != kTagLength) {
      if (error != nullptr) *error = "id must have 16 characters and tag 4: " + file.id + "/" + file.tag;
      return false;
    }
    if (file.path.find_first_of("\"\r\n") != std::string::npos || file.id.find('"') != std::string::npos ||
        file.tag.find('"') != std::string::npos) {
      if (error != nullptr) *error = "quote or line break in " + file.path;
      return false;
    }
    out += "#file,\"" + file.id + "\",\"" + file.tag + "\",\"" + file.path + "\"\n";
  }
  *text = std::move(out);
  return true;
}

bool WritePackageTree(const std::string& root, const std::string& packageDirectory,
                      const std::string& dataDirectory, const std::vector<TreePackage>& packages,
                      const std::vector<ResourceFile>& resources, std::string* error) {
  const std::filesystem::path base = std::filesystem::path(root) / packageDirectory;
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  for (const TreePackage& package : packages) {
    std::string text;
    if (!WritePackageText(package.files, &text, error)) return false;
    std::filesystem::path folder = package.folder.empty() ? base : base / package.folder;
    if (!WriteFile(folder / (package.name + ".veff.pkl"), text, error)) return false;
  }
  for (const ResourceFile& resource : resources) {
    if (!WriteFile(std::filesystem::path(root) / dataDirectory / resource.path, resource.bytes, error))
      return false;
  }
  return true;
}

void SampleTree(std::vector<TreePackage>* packages, std::vector<ResourceFile>* resources) {
  const PackageFile texture{"tex_shared_00001", "vtex", "D:\\work\\data\\vfx\\tex\\shared.*.vtex"};
  *packages = {
      {"", "fire", {texture, {"eff_fire_0000001", "veff", "D:\\work\\data\\vfx\\eff\\fire.*.veff"}}},
      {"a",
       "smoke",
       {texture,
        {"mdl_smoke_000001", "vmdl", "D:\\work\\data\\vfx\\mdl\\smoke.*.vmdl"},
        {"eff_smoke_000001", "veff", "D:\\work\\data\\vfx\\eff\\smoke.*.veff"}}},
      {"a/b", "spark", {{"eff_spark_000001", "veff", "D:/work/data/vfx/eff/spark.*.veff"}}},
  };
  *resources = {
      {"vfx/tex/shared.ps3.vtex", "texture bytes"}, {"vfx/eff/fire.ps3.veff", "fire effect"},
      {"vfx/mdl/smoke.ps3.vmdl", "smoke model"},    {"vfx/eff/smoke.ps3.veff", "smoke effect"},
      {"vfx/eff/spark.ps3.veff", "spark effect"},
  };
}

}  // namespace Tools::EffectPackage
