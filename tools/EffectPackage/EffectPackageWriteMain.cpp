// effect_package_write <root>: writes the sample package tree under
// <root>/packages and its files under <root>/data (path marker "/vfx/").

#include <cstdio>
#include <string>
#include <vector>

#include "tools/EffectPackage/EffectPackageWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <root>\n", argv[0]);
    return 2;
  }
  std::vector<Tools::EffectPackage::TreePackage> packages;
  std::vector<Tools::EffectPackage::ResourceFile> resources;
  Tools::EffectPackage::SampleTree(&packages, &resources);
  std::string error;
  if (!Tools::EffectPackage::WritePackageTree(argv[1], "packages", "data", packages, resources, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
