#include "platform/Shell/Imm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Kernel/Debug.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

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

namespace Platform::imm_test {

std::u16string gCharacters;

LRESULT CharacterWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) gCharacters.push_back(static_cast<char16_t>(wParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

// Committed text of an open context arrives framed as a result; a window
// that leaves the result to the default handling still gets the characters.
TEST(ImmTest, UnhandledResultBecomesCharacters) {
  ResetWindowSystem();
  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = &CharacterWindow;
  windowClass.lpszClassName = "ImmCharacters";
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, "ImmCharacters", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  gCharacters.clear();
  HIMC context = ImmGetContext(window);
  ASSERT_NE(nullptr, context);
  EXPECT_FALSE(ImmCommitText(window, u"x")) << "closed: the caller posts characters itself";
  ASSERT_TRUE(ImmSetOpenStatus(context, TRUE));
  ASSERT_TRUE(ImmCommitText(window, u"\u3042b"));
  MSG msg;
  std::vector<UINT> seen;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    seen.push_back(msg.message);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ((std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR,
                               WM_CHAR}),
            seen);
  EXPECT_EQ(u"\u3042b", gCharacters);
  // Taken off the window, the context takes no text.
  EXPECT_EQ(context, ImmAssociateContext(window, nullptr));
  EXPECT_EQ(nullptr, ImmGetContext(window));
  EXPECT_FALSE(ImmCommitText(window, u"y"));
  ResetWindowSystem();
}

}  // namespace Platform::imm_test
