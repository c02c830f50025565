#include "yorb/Input/TextService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputWindow.h"
#include "platform/Shell/Imm.h"
#include "platform/Shell/Message.h"

namespace Yorb::Input::text_service_test {

using input_window::InputWindow;

class RecordingTextService final : public TextService {
 public:
  using TextService::TextService;
  void OnResult(const Misc::Utf8String& text) override { results.emplace_back(text.GetBuffer()); }
  void OnComposition(const Misc::Utf8String& text, const std::vector<std::uint8_t>&, std::uint32_t,
                     std::int32_t) override {
    compositions.emplace_back(text.GetBuffer());
  }
  std::vector<std::string> results;
  std::vector<std::string> compositions;
};

class TextServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.Initialize());
    service_.SetInputMode(1);
  }

  // The window procedure's first step for every waiting message; answers
  // how many the service handled.
  int Pump() {
    int handled = 0;
    Platform::MSG msg;
    while (Platform::PeekMessageA(&msg, window_.info.window, 0, 0, Platform::PM_REMOVE)) {
      std::uint8_t done = 0;
      service_.ProcessWindowMessage(msg.hwnd, msg.message, msg.wParam, &msg.lParam, &done);
      handled += done;
    }
    return handled;
  }

  InputWindow window_;
  RecordingTextService service_{&window_.info};
};

TEST_F(TextServiceTest, CommittedTextArrivesAsOneUtf8Result) {
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {u"a", "a"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\u65E5\u672C\u8A9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    service_.results.clear();
    ASSERT_TRUE(Platform::ImmCommitText(window_.info.window, c.text));
    // Start and composition are handled; the end is passed on.
    EXPECT_EQ(2, Pump());
    // The result, then the (empty) composition buffer at the end.
    ASSERT_EQ(2u, service_.results.size());
    EXPECT_EQ(c.utf8, service_.results[0]);
    EXPECT_EQ("", service_.results[1]);
  }
}

TEST_F(TextServiceTest, ResultLongerThanAFixedBufferIsReadWhole) {
  const std::u16string text(300, u'\u3042');  // 600 bytes
  ASSERT_TRUE(Platform::ImmCommitText(window_.info.window, text));
  Pump();
  ASSERT_FALSE(service_.results.empty());
  EXPECT_EQ(900u, service_.results[0].size());
}

TEST_F(TextServiceTest, DetachedIdeReportsNothing) {
  service_.SetInputMode(0);
  EXPECT_EQ(0, service_.GetInputMode());
  EXPECT_FALSE(Platform::ImmCommitText(window_.info.window, u"x"));
  Platform::PostMessageA(window_.info.window, Platform::WM_IME_COMPOSITION, 0,
                         static_cast<Platform::LPARAM>(Platform::GCS_RESULTSTR | Platform::GCS_COMPSTR));
  Pump();
  EXPECT_TRUE(service_.results.empty());
  EXPECT_TRUE(service_.compositions.empty());
}

TEST_F(TextServiceTest, InputAndRomanModes) {
  struct Case {
    std::uint8_t set;
    std::int32_t got;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {7, 1}};
  for (const Case& c : cases) {
    service_.SetInputMode(c.set);
    EXPECT_EQ(c.got, service_.GetInputMode()) << int{c.set};
  }
  // A mode without the full-shape bit becomes hiragana.
  ImeLayer::Get().SetFullConversionMode(0x10 | 1);
  EXPECT_EQ(1, service_.GetInputMode());
  EXPECT_EQ(0x19u, ImeLayer::Get().GetConversionMode());
  service_.SetRomanMode(1);
  EXPECT_EQ(0u, service_.GetRomanMode());
  service_.SetRomanMode(1);  // already clear: nothing
  EXPECT_EQ(0x09u, ImeLayer::Get().GetConversionMode());
  service_.SetRomanMode(0);
  EXPECT_EQ(0x10u, service_.GetRomanMode());
  service_.SetRomanMode(5);
  EXPECT_EQ(0x19u, ImeLayer::Get().GetConversionMode());
}

TEST_F(TextServiceTest, NoCandidatesFromTheStandIn) {
  Platform::PostMessageA(window_.info.window, Platform::WM_IME_NOTIFY, Platform::IMN_OPENCANDIDATE, 0);
  EXPECT_EQ(1, Pump());
  EXPECT_EQ(0u, ImeLayer::Get().GetCandidateCount());
  EXPECT_EQ(1252u, ImeLayer::Get().GetCodePage());
  EXPECT_EQ(0x0409, ImeLayer::Get().GetLanguage());
}

}  // namespace Yorb::Input::text_service_test
