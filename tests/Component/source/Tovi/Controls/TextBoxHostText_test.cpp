#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::text_box_host_text_test {

using Tovi::RoutedEventId;
using Tovi::Controls::TextBox;
using Tovi::Test::EventOf;
using Yorb::Misc::Utf8String;

// Records the text runs one visual draws.
class TextRunContext final : public Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Tovi::Media::Matrix&) override {}
  void SetOffset(const Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const Tovi::RectTemplate<float>&) override {}
  void SetBounds(const Tovi::RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void DrawRectangle(const ColorComponents&, const Tovi::RectTemplate<float>&) override {}
  void DrawText(const Tovi::Media::FormattedText& run, const Tovi::Point&, const Tovi::Size&,
                const ColorComponents&, const ColorComponents&) override {
    runs.emplace_back(run.GetText().GetBuffer());
  }

  std::vector<std::string> runs;
};

// A host that manages the texts it has answers for, records every ask as
// "text property", and draws into recording contexts.
class TextResolvingHost final : public Tovi::Test::FixedAdvanceFontHost {
 public:
  Utf8String ResolveText(const Utf8String& text, const Utf8String& propertyName,
                         Tovi::DependencyObject&) override {
    asks.push_back(std::string(text.GetBuffer()) + " " + propertyName.GetBuffer());
    const auto it = answers.find(text.GetBuffer());
    return it == answers.end() ? text : Utf8String(it->second.c_str());
  }
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement* owner) override {
    contexts_.push_back(std::make_unique<TextRunContext>());
    owners_.push_back(owner);
    return contexts_.back().get();
  }
  // The runs drawn for `owner`, oldest first.
  std::vector<std::string> RunsOf(const Tovi::InputElement* owner) const {
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < owners_.size(); ++i) {
      if (owners_[i] == owner) {
        runs.insert(runs.end(), contexts_[i]->runs.begin(), contexts_[i]->runs.end());
      }
    }
    return runs;
  }

  std::map<std::string, std::string> answers;
  std::vector<std::string> asks;

 private:
  std::vector<std::unique_ptr<TextRunContext>> contexts_;
  std::vector<const Tovi::InputElement*> owners_;
};

class TextBoxHostTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
  }
  void TearDown() override { Reset(); }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  static void Initialize() {
    Tovi::DependencyObject::RunInitializeQueue();
    Tovi::DependencyObject::RunInitializedQueue();
  }
  static void Type(TextBox& box, const char* text) {
    Tovi::Input::TextInputEventArgs args(EventOf(RoutedEventId::TextInput), Utf8String(text));
    box.InvokeEvent(args);
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::StartupList events_;
};

enum class When { kBeforeInitialisation, kAfterInitialisation, kTyped };

struct Case {
  const char* name;
  bool host;
  std::map<std::string, std::string> answers;
  When when;
  const char* text;
  const char* shown;
  std::vector<std::string> asks;
};

TEST_F(TextBoxHostTextTest, AnAtTextShowsTheHostsAnswer) {
  const Case cases[] = {
      {"markup text resolved on initialisation",
       true,
       {{"@greeting", "Hello"}},
       When::kBeforeInitialisation,
       "@greeting",
       "Hello",
       {"@greeting Text"}},
      {"a later text resolved on its change",
       true,
       {{"@greeting", "Hello"}},
       When::kAfterInitialisation,
       "@greeting",
       "Hello",
       {"@greeting Text"}},
      {"a placeholder answer empties the box",
       true,
       {{"@7", ""}},
       When::kAfterInitialisation,
       "@7",
       "",
       {"@7 Text"}},
      {"an equal answer on initialisation stores nothing and shows the text",
       true,
       {},
       When::kBeforeInitialisation,
       "@keep",
       "@keep",
       {"@keep Text"}},
      {"an equal answer on a change stores nothing",
       true,
       {},
       When::kAfterInitialisation,
       "@keep",
       "@keep",
       {"@keep Text"}},
      {"an answer beginning with '@' is shown, not asked about again",
       true,
       {{"@a", "@b"}, {"@b", "@c"}},
       When::kAfterInitialisation,
       "@a",
       "@b",
       {"@a Text"}},
      {"no host shows the text on initialisation",
       false,
       {},
       When::kBeforeInitialisation,
       "@greeting",
       "@greeting",
       {}},
      {"no host shows a changed text", false, {}, When::kAfterInitialisation, "@greeting", "@greeting", {}},
      {"a plain text is never asked",
       true,
       {{"greeting", "Hello"}},
       When::kAfterInitialisation,
       "greeting",
       "greeting",
       {}},
      {"a plain text on initialisation is never asked",
       true,
       {{"greeting", "Hello"}},
       When::kBeforeInitialisation,
       "greeting",
       "greeting",
       {}},
      {"typed text is an edit, not a host text",
       true,
       {{"@greeting", "Hello"}},
       When::kTyped,
       "@greeting",
       "@greeting",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<TextResolvingHost> host;
    if (c.host) {
      host.emplace();
      host->answers = c.answers;
    }
    TextBox box;
    if (c.when == When::kBeforeInitialisation) {
      box.SetText(Utf8String(c.text));
    }
    Initialize();
    if (c.when == When::kAfterInitialisation) {
      box.SetText(Utf8String(c.text));
    } else if (c.when == When::kTyped) {
      Type(box, c.text);
    }
    EXPECT_EQ(std::string(box.GetText().GetBuffer()), c.shown);
    // The document shows what "Text" holds, the caret after it.
    EXPECT_EQ(std::string(box.GetDocumentText().GetBuffer()), c.shown);
    EXPECT_EQ(box.GetCaretIndex(), static_cast<std::int32_t>(std::string(c.shown).size()));
    EXPECT_EQ(host ? host->asks : std::vector<std::string>{}, c.asks);
    Reset();
  }
}

TEST_F(TextBoxHostTextTest, OnlyAChangeAsksAndALaterHostWriteShowsItsText) {
  TextResolvingHost host;
  host.answers = {{"@7", ""}};
  TextBox box;
  Initialize();
  box.SetText(Utf8String("@7"));
  EXPECT_EQ(std::string(box.GetText().GetBuffer()), "");
  // The host fills in the text it manages once it has it.
  ASSERT_TRUE(box.SetValueFromString("Text", Utf8String("Vesna"), Tovi::Local));
  EXPECT_EQ(std::string(box.GetDocumentText().GetBuffer()), "Vesna");
  box.SetText(Utf8String("@keep"));
  box.SetText(Utf8String("@keep"));  // no change, no ask
  EXPECT_EQ(std::string(box.GetDocumentText().GetBuffer()), "@keep");
  EXPECT_EQ(host.asks, (std::vector<std::string>{"@7 Text", "@keep Text"}));
}

TEST_F(TextBoxHostTextTest, TheAnswerIsLaidOutAndDrawn) {
  TextResolvingHost host;
  host.answers = {{"@greeting", "Hello"}};
  context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
    return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
  };
  Tovi::Test::ProbeDesktop desktop;
  TextBox box;
  box.SetWidth(200.0f);
  box.SetHeight(64.0f);
  box.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  box.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  Tovi::Test::Nest(desktop, box);
  box.InvalidateMeasure();
  for (int i = 0; i < 3; ++i) {
    Tovi::UpdateFrame();
  }
  box.SetText(Utf8String("@greeting"));
  for (int i = 0; i < 2; ++i) {
    Tovi::UpdateFrame();
  }
  Tovi::RenderQueuedVisuals();
  const std::vector<std::string> runs = host.RunsOf(&box.GetScrollInfo());
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back(), "Hello");
  EXPECT_EQ(box.GetExtentWidth(), 5.0f * 8.0f + TextBox::kCaretWidth);
}

}  // namespace Tovi::text_box_host_text_test
