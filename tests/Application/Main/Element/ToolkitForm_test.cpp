// Forms named the program's way are found below the toolkit's directory,
// with the size limit and the missing and empty cases reading as nothing.

#include "Application/Main/Element/ToolkitForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace Application::Main::Element::toolkit_form_test {

class ToolkitFormTest : public Tovi::Utility::ToolkitFileTest {};

TEST_F(ToolkitFormTest, ProgramPathsReadBelowTheToolkitDirectory) {
  WriteToolkit("system/ingame/Plate.form", "<Grid/>");
  WriteToolkit("system/ingame/Empty.form", "");
  struct Case {
    const char* name;
    const char* path;
    std::size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"the program's form of the name", "\\system\\ingame\\Plate.form", 100, "<Grid/>"},
      {"exactly the limit", "\\system\\ingame\\Plate.form", 7, "<Grid/>"},
      {"over the limit", "\\system\\ingame\\Plate.form", 6, ""},
      {"empty file", "\\system\\ingame\\Empty.form", 100, ""},
      {"missing file", "\\system\\ingame\\None.form", 100, ""},
      {"leaving the directory", "\\..\\..\\system\\ingame\\Plate.form", 100, ""},
  };
  for (const Case& c : cases) {
    const std::vector<char> bytes = ReadToolkitForm(c.path, c.limit);
    EXPECT_EQ(c.expected, std::string(bytes.begin(), bytes.end())) << c.name;
  }
}

}  // namespace Application::Main::Element::toolkit_form_test
