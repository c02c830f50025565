#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

// A fresh directory per test, removed afterwards, with helpers to make files.
class TempTree {
 public:
  TempTree() = default;
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& Root() const { return folder_.Path(); }
  std::filesystem::path Path(const std::string& relative) const { return folder_ / relative; }
  Yorb::Misc::Utf8String U(const std::string& relative) const {
    return Yorb::Misc::Utf8String(Path(relative).string());
  }

  void Write(const std::string& relative, const std::string& content) const {
    TestSupport::TempFolder::Write(Path(relative), content);
  }
  std::string Read(const std::string& relative) const { return ReadPath(Path(relative)); }
  static std::string ReadPath(const std::filesystem::path& path) {
    return TestSupport::TempFolder::Read(path);
  }

 private:
  // Removed with everything in it, read-only entries included.
  TestSupport::TempFolder folder_{"yorb_file_test_"};
};

inline std::vector<Yorb::Misc::ErrorStack::Code> ErrorEntries() {
  Yorb::Misc::ErrorStack::Codes codes;
  Yorb::Misc::ErrorStack::Save(codes);
  return {codes.begin(), codes.end()};
}
