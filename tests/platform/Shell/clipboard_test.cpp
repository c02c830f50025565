#include "platform/Shell/Clipboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/GlobalMemory.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform::clipboard_test {

// A moveable block holding `text` and its terminator, as the text box makes
// one for a copy.
HGLOBAL TextBlock(std::u16string_view text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (text.size() + 1) * sizeof(char16_t));
  auto* units = static_cast<char16_t*>(GlobalLock(block));
  std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
  units[text.size()] = u'\0';
  GlobalUnlock(block);
  return block;
}

// The text of a clipboard block, read as the text box reads it.
std::u16string ReadBlock(HGLOBAL block) {
  const auto* units = static_cast<const char16_t*>(GlobalLock(block));
  if (units == nullptr) return u"<no memory>";
  std::u16string text(units);
  GlobalUnlock(block);
  return text;
}

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClipboard();
    ResetWindowSystem();
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "CLIPBOARDTEST";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    window_ =
        CreateWindowExA(0, "CLIPBOARDTEST", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    ResetClipboard();
    ResetWindowSystem();
  }

  // Copies as the text box does: open, empty, set, close.
  void Copy(std::u16string_view text) {
    ASSERT_TRUE(OpenClipboard(window_));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = TextBlock(text);
    ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    ASSERT_TRUE(CloseClipboard());
  }
  // Pastes: open, get, lock, read, unlock, close.
  std::u16string Paste() {
    if (!OpenClipboard(nullptr)) return u"<not opened>";
    HGLOBAL block = GetClipboardData(CF_UNICODETEXT);
    std::u16string text = block != nullptr ? ReadBlock(block) : u"<none>";
    CloseClipboard();
    return text;
  }

  HWND window_ = nullptr;
};

TEST(GlobalMemoryTest, MoveableBlocksCountTheirLocks) {
  HGLOBAL block = GlobalAlloc(GHND, 6);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 6u);
  void* first = GlobalLock(block);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, block) << "a moveable block's handle is no address";
  EXPECT_EQ(std::memcmp(first, "\0\0\0\0\0\0", 6), 0) << "zero-filled";
  EXPECT_EQ(GlobalLock(block), first);
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);

  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  SetLastError(ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "unlocked: FALSE with no error";
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  EXPECT_EQ(GlobalFree(block), nullptr);
  SetLastError(0);
  EXPECT_EQ(GlobalLock(block), nullptr) << "a freed handle reaches nothing";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalFree(block), block) << "freed twice";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 6);
  EXPECT_NE(next, block) << "handles are not reused";
  GlobalFree(next);
}

TEST(GlobalMemoryTest, FixedBlocksAreTheirAddress) {
  HGLOBAL block = GlobalAlloc(GPTR, 4);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalFlags(block), 0u) << "a fixed block keeps no lock count";
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, FailuresAnswerAsTheSystemDoes) {
  HGLOBAL discarded = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(discarded, nullptr);
  int madeUp = 0;
  struct Case {
    const char* name;
    HGLOBAL block;
    DWORD lockError;
    UINT flags;
  };
  const Case cases[] = {
      {"discarded", discarded, ERROR_DISCARDED, GMEM_DISCARDED},
      {"made-up handle", &madeUp, ERROR_INVALID_HANDLE, GMEM_INVALID_HANDLE},
      {"null", nullptr, ERROR_INVALID_HANDLE, GMEM_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(GlobalLock(c.block), nullptr);
    EXPECT_EQ(GetLastError(), c.lockError);
    EXPECT_EQ(GlobalSize(c.block), 0u);
    EXPECT_EQ(GlobalFlags(c.block), c.flags);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr) << "null is ignored";
  EXPECT_EQ(GlobalFree(&madeUp), static_cast<HGLOBAL>(&madeUp));
  EXPECT_EQ(GlobalFree(discarded), nullptr);

  SetLastError(0);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (std::size_t{1} << 31) + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(ClipboardTest, EveryUseButOpeningNeedsTheClipboardOpenHere) {
  HGLOBAL block = TextBlock(u"x");
  struct Case {
    const char* name;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"close", [] { return CloseClipboard() != FALSE; }},
      {"empty", [] { return EmptyClipboard() != FALSE; }},
      {"set", [block] { return SetClipboardData(CF_UNICODETEXT, block) != nullptr; }},
      {"get", [] { return GetClipboardData(CF_UNICODETEXT) != nullptr; }},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN) << c.name;
  }
  EXPECT_EQ(GlobalFree(block), nullptr) << "a block the clipboard refused stays the caller's";

  SetLastError(0);
  EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

TEST_F(ClipboardTest, OneThreadAtATimeHasItOpen) {
  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_TRUE(OpenClipboard(window_)) << "opening again on the same thread";
  EXPECT_EQ(GetOpenClipboardWindow(), window_);

  BOOL otherOpened = TRUE;
  DWORD otherError = 0;
  BOOL otherClosed = TRUE;
  std::thread([&] {
    otherOpened = OpenClipboard(nullptr);
    otherError = GetLastError();
    otherClosed = CloseClipboard();
  }).join();
  EXPECT_FALSE(otherOpened);
  EXPECT_EQ(otherError, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(otherClosed) << "another thread cannot close it";

  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard()) << "one close closes it";
  std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
  EXPECT_TRUE(otherOpened);
  EXPECT_TRUE(OpenClipboard(nullptr)) << "the thread that opened it ended, which closed it";
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, SetDataBelongsToTheClipboardUntilEmptied) {
  ASSERT_TRUE(OpenClipboard(window_));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), window_);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));

  HGLOBAL first = TextBlock(u"first");
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, first), first);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, first), first) << "the same block again changes nothing";
  SetLastError(0);
  EXPECT_EQ(GlobalFree(first), first) << "the clipboard's block is not the caller's to free";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(ReadBlock(GetClipboardData(CF_UNICODETEXT)), u"first");

  HGLOBAL second = TextBlock(u"second");
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
  EXPECT_EQ(GlobalSize(first), 0u) << "the replaced block is freed";
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), second);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "only formats set are there";
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(Paste(), u"second");
  EXPECT_EQ(Paste(), u"second") << "pasting leaves the text";
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), nullptr) << "emptied through no window";
  EXPECT_EQ(GlobalSize(second), 0u) << "emptying frees the blocks";
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, RefusedDataStaysTheCallers) {
  ASSERT_TRUE(OpenClipboard(window_));
  int madeUp = 0;
  struct Case {
    const char* name;
    HGLOBAL block;
    DWORD error;
  };
  const Case cases[] = {
      {"null (delayed rendering)", nullptr, ERROR_INVALID_PARAMETER},
      {"made-up handle", &madeUp, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, c.block), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  HGLOBAL kept = TextBlock(u"kept");
  ASSERT_EQ(SetClipboardData(CF_UNICODETEXT, kept), kept);
  EXPECT_EQ(SetClipboardData(CF_TEXT, kept), nullptr) << "one block serves one format";
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), kept);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextRoundTripsWithoutAVideoSubsystem) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const std::u16string texts[] = {u"plain", u"\u3053\u3093\u306B\u3061\u306F", u"\xD83D\xDE00 pair",
                                  u"line\r\nbreak", u""};
  for (const std::u16string& text : texts) {
    Copy(text);
    EXPECT_EQ(Paste(), text);
  }
}

// SDL's dummy video driver keeps a clipboard of its own: the desktop's
// clipboard as far as this process can tell.
class DesktopClipboardTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL dummy video: " << SDL_GetError();
    up_ = true;
  }
  void TearDown() override {
    if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ClipboardTest::TearDown();
  }

  static std::string DesktopText() {
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
  }

  bool up_ = false;
};

TEST_F(DesktopClipboardTest, CopiesReachTheDesktopAsUtf8) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {"ascii", u"copy", "copy"},
      {"kana and a pair", u"\u30B3\xD83D\xDE00", "\xE3\x82\xB3\xF0\x9F\x98\x80"},
      {"lone surrogate", u"a\xD800z", "a\xEF\xBF\xBDz"},
  };
  for (const Case& c : cases) {
    Copy(c.text);
    EXPECT_EQ(DesktopText(), c.utf8) << c.name;
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(DesktopText(), "") << "emptying empties the desktop's clipboard";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST_F(DesktopClipboardTest, AnotherProgramsCopyIsReadAtTheNextOpening) {
  Copy(u"ours");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL ours = GetClipboardData(CF_UNICODETEXT);
  EXPECT_EQ(ReadBlock(ours), u"ours");
  ASSERT_EQ(SDL_SetClipboardText("theirs \xC0\xAF!"), 0);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), ours) << "the block lent stays while the clipboard is open";
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(Paste(), u"theirs \uFFFD\uFFFD!") << "malformed bytes become U+FFFD";
  EXPECT_EQ(GetClipboardOwner(), nullptr) << "another program's copy has no window of ours";
  EXPECT_EQ(GlobalSize(ours), 0u) << "the older block is freed";

  ASSERT_EQ(SDL_SetClipboardText(""), 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(Paste(), u"<none>");
}

}  // namespace Platform::clipboard_test
