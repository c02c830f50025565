#pragma once

// Writes effect packages: text files (".veff.pkl") with one line per
// resource file an effect needs,
//   #file,"<16-character id>","<4-character tag>","<path>"
// the effect file last; and folder trees of packages together with the
// files they name.

#include <string>
#include <vector>

namespace Tools::EffectPackage {

struct PackageFile {
  std::string id;    // exactly 16 characters
  std::string tag;   // "veff", "vmdl", "vtex", ...
  std::string path;  // holds ".*." where the platform name goes
};

// The package's text; false (with the reason) for an id that is not 16
// characters, a tag that is not 4, or a path with a quote or line break.
bool WritePackageText(const std::vector<PackageFile>& files, std::string* text, std::string* error);

struct TreePackage {
  std::string folder;  // below the package root, "" for the root itself
  std::string name;    // file name without ".veff.pkl"
  std::vector<PackageFile> files;
};

struct ResourceFile {
  std::string path;  // below the data root, with the platform name in place
  std::string bytes;
};

// Writes the packages under <root>/<packageDirectory> and the resource files
// under <root>/<dataDirectory>. False with the reason on the first failure.
bool WritePackageTree(const std::string& root, const std::string& packageDirectory,
                      const std::string& dataDirectory, const std::vector<TreePackage>& packages,
                      const std::vector<ResourceFile>& resources, std::string* error);

// A small tree: two folders of packages sharing a texture, and the files.
void SampleTree(std::vector<TreePackage>* packages, std::vector<ResourceFile>* resources);

}  // namespace Tools::EffectPackage
