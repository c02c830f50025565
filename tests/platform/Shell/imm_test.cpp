#include "platform/Shell/Imm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Kernel/Debug.h"

namespace Platform::imm_test {

int CountReports() {
  int count = 0;
  for (const std::string& text : GetRecordedDebugOutput()) {
    if (text.find("input method") != std::string::npos) ++count;
  }
  return count;
}

TEST(ImmTest, NoInputMethodAndOneReport) {
  ClearRecordedDebugOutput();
  HWND window = reinterpret_cast<HWND>(0x10);
  HIMC made = reinterpret_cast<HIMC>(0x20);
  struct Case {
    const char* name;
    std::function<bool()> answersNothing;
  };
  const Case cases[] = {
      {"get context", [&] { return ImmGetContext(window) == nullptr; }},
      {"open status", [&] { return ImmGetOpenStatus(ImmGetContext(window)) == FALSE; }},
      {"open status of a made-up context", [&] { return ImmGetOpenStatus(made) == FALSE; }},
      {"set open", [&] { return ImmSetOpenStatus(ImmGetContext(window), TRUE) == FALSE; }},
      {"set closed", [&] { return ImmSetOpenStatus(made, FALSE) == FALSE; }},
      {"release", [&] { return ImmReleaseContext(window, ImmGetContext(window)) == FALSE; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.answersNothing()) << c.name;
  const int reports = CountReports();
  EXPECT_LE(reports, 1) << "said once in the process";
  for (const Case& c : cases) c.answersNothing();
  EXPECT_EQ(CountReports(), reports);
}

}  // namespace Platform::imm_test
