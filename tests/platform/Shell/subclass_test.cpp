#include "platform/Shell/Subclass.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "platform/Shell/WindowHost.h"

namespace Platform::subclass_test {

std::string gTrace;

LRESULT Base(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    gTrace += "w";
    return 7;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Tracing(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, std::uintptr_t data) {
  if (message == WM_USER) gTrace += static_cast<char>('0' + id) + std::to_string(data);
  return DefSubclassProc(window, message, wParam, lParam);
}

class SubclassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Base;
    windowClass.lpszClassName = "SubclassTest";
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, "SubclassTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
    gTrace.clear();
  }
  void TearDown() override { ResetWindowSystem(); }

  HWND window_ = nullptr;
};

TEST_F(SubclassTest, NewestSeesMessagesFirstAndTheWindowLast) {
  ASSERT_TRUE(SetWindowSubclass(window_, &Tracing, 1, 10));
  ASSERT_TRUE(SetWindowSubclass(window_, &Tracing, 2, 20));
  EXPECT_EQ(7, SendMessageA(window_, WM_USER, 0, 0));
  EXPECT_EQ("220110w", gTrace);
  // The same pair again only changes the reference data.
  ASSERT_TRUE(SetWindowSubclass(window_, &Tracing, 1, 11));
  gTrace.clear();
  SendMessageA(window_, WM_USER, 0, 0);
  EXPECT_EQ("220111w", gTrace);
}

TEST_F(SubclassTest, LastRemovalPutsTheWindowProcedureBack) {
  ASSERT_TRUE(SetWindowSubclass(window_, &Tracing, 1, 0));
  EXPECT_NE(reinterpret_cast<LONG_PTR>(&Base), GetWindowLongPtrA(window_, GWLP_WNDPROC));
  EXPECT_FALSE(RemoveWindowSubclass(window_, &Tracing, 2));
  ASSERT_TRUE(RemoveWindowSubclass(window_, &Tracing, 1));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&Base), GetWindowLongPtrA(window_, GWLP_WNDPROC));
  EXPECT_FALSE(SetWindowSubclass(nullptr, &Tracing, 1, 0));
  EXPECT_FALSE(SetWindowSubclass(window_, nullptr, 1, 0));
}

TEST_F(SubclassTest, CursorPositionIsKeptForTheProcess) {
  ASSERT_TRUE(SetCursorPos(-5, 1200));
  POINT point;
  ASSERT_TRUE(GetCursorPos(&point));
  EXPECT_EQ(-5, point.x);
  EXPECT_EQ(1200, point.y);
  EXPECT_FALSE(GetCursorPos(nullptr));
}

}  // namespace Platform::subclass_test

namespace Platform::subclass_test {

TEST(HostTextTest, TextInputBecomesOneCharacterMessagePerUtf16Unit) {
  struct Case {
    const char* text;
    std::u16string units;
  };
  const Case cases[] = {
      {"a", u"a"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"\xE3\x81\x82x", u"\u3042x"},
      {"\x80", u"\xFFFD"},
      {"\xFF", u"\xFFFD"},
      {"\xED\xA0\x80", u"\xFFFD"},
      {"\xE2\x82", u"\xFFFD"},
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.units, Utf16UnitsOfText(c.text)) << c.text;
  EXPECT_TRUE(Utf16UnitsOfText(nullptr).empty());
}

}  // namespace Platform::subclass_test
