#pragma once

// A temporary folder removed at the end of the test, with small file helpers
// (Write, Read).

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace Application::ApplicationTest {

class TestFolder : public TestSupport::TempFolder {
 public:
  TestFolder() : TempFolder("corvane_app_") {}
};

// "/a/b" -> "\a\b": the Win32 shape the program's code cuts at backslashes.
inline std::string ToWindowsShape(const std::filesystem::path& path) {
  std::string text = path.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

}  // namespace Application::ApplicationTest
