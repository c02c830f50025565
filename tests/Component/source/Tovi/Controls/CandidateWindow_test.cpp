// The input method's candidate list: its nine buttons, the page of
// candidates it shows with the selected one highlighted, the candidate a
// left press chooses, and the candidate events that show, fill and close it.

#include "Component/source/Tovi/Controls/CandidateWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FramePass.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::candidate_window_test {

using Tovi::RoutedEventId;
using Tovi::Input::CandidateEventArgs;
using Tovi::Test::ButtonEventCounter;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;

constexpr std::uint32_t kLeft = 1;
constexpr float kButtonWidth = 100.0f;
constexpr float kButtonHeight = 10.0f;

class RecordingProvider final : public CandidateProvider {
 public:
  void SelectCandidate(std::int32_t index) override { chosen.push_back(index); }
  std::vector<std::int32_t> chosen;
};

// "c0", "c1", ... as the input method's candidates.
struct Candidates {
  explicit Candidates(int count) {
    for (int i = 0; i < count; ++i) texts.push_back("c" + std::to_string(i));
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

std::string ContentText(const CandidateButton& button) {
  const Yorb::Misc::Utf8String* text = button.GetContent().GetText();
  return text != nullptr ? text->GetBuffer() : "<no text>";
}

class CandidateWindowTest : public ::testing::Test {
 protected:
  CandidateWindowTest() : window_(new CandidateWindow(&provider_)) {}
  ~CandidateWindowTest() override {
    if (window_ != nullptr) {
      // A closed window is deleted by the frame; an open one here.
      if (Tovi::IsDeferredDelete(window_)) {
        Tovi::UpdateFrame();
      } else {
        delete window_;
      }
    }
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  // Shown on the desktop at the origin, each button 100 by 10.
  void ShowLaidOut() {
    window_->SetSkinPadding(Tovi::Thickness{});
    for (std::size_t j = 0; j < CandidateWindow::kPageSize; ++j) {
      window_->GetButton(j).SetWidth(kButtonWidth);
      window_->GetButton(j).SetHeight(kButtonHeight);
    }
    window_->Initialize();
    window_->SetWidth(300.0f);
    window_->SetHeight(300.0f);
    window_->Show(false);
    window_->Measure(Tovi::Size{1000.0f, 1000.0f});
    window_->Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
    Tovi::UpdateFrame();
  }

  void Fill(const Candidates& candidates, std::uint32_t selected) {
    CandidateEventArgs args(EventOf(RoutedEventId::CandidateInput), CandidateEventArgs::Action::kUpdate);
    args.candidates = &candidates.pointers;
    args.selected = selected;
    window_->Notify(args);
  }

  // The middle of button j on the desktop.
  Tovi::Point Middle(std::size_t j) {
    CandidateButton& button = window_->GetButton(j);
    Tovi::Point at{button.GetRenderSize().width / 2, button.GetRenderSize().height / 2};
    for (const Tovi::Media::Visual* visual = &button; visual != nullptr && visual != &desktop_;
         visual = visual->GetVisualParent()) {
      at.x += visual->GetVisualOffset().x;
      at.y += visual->GetVisualOffset().y;
    }
    return at;
  }
  // A left click (press and release) on button j through the desktop.
  void Press(std::size_t j) {
    const Tovi::Point at = Middle(j);
    Tick(at, kLeft, 0);
    Tick(at, 0, kLeft);
  }
  void Tick(Tovi::Point at, std::uint32_t press, std::uint32_t release) {
    pointer_.Tick(at.x, at.y, press, release);
    Tovi::Controls::RawMouseEventArgs args(EventOf(RoutedEventId::RawMouseInput), pointer_, 0);
    Tovi::InputElement::RaiseEvent(args, &desktop_);
  }

  Tovi::Test::ButtonEventsInstalled events_;
  Tovi::Test::ModalHost host_;
  Tovi::Controls::DesktopWindow desktop_;
  Tovi::Test::ButtonPointerDouble pointer_;
  RecordingProvider provider_;
  CandidateWindow* window_;
};

TEST_F(CandidateWindowTest, NineButtonsStackedInTheWindowsContent) {
  CandidateWindow& window = *window_;
  EXPECT_EQ(window.GetContent().GetElement(), &window.GetPanel());
  EXPECT_FALSE(window.GetContent().IsOwned()) << "the panel is the window's own member";
  EXPECT_EQ(window.GetPanel().GetOrientation(), Tovi::Orientation::Vertical);
  EXPECT_EQ(window.GetWidth(), Tovi::Controls::Window::kAutoLength);
  EXPECT_EQ(window.GetHeight(), Tovi::Controls::Window::kAutoLength);
  EXPECT_EQ(window.GetCandidateProvider(), &provider_);
  const auto& children = window.GetPanel().GetVisualChildrenList();
  ASSERT_EQ(children.size(), CandidateWindow::kPageSize);
  for (std::size_t j = 0; j < CandidateWindow::kPageSize; ++j) {
    CandidateButton& button = window.GetButton(j);
    EXPECT_EQ(children[j], &button) << "in order";
    EXPECT_FALSE(button.GetFocusable()) << j;
    EXPECT_EQ(button.GetOwnerWindow(), &window) << j;
    EXPECT_EQ(button.GetTypeName(), "Button") << "the button adds no class of its own";
  }
  CandidateWindow plain;
  EXPECT_EQ(plain.GetCandidateProvider(), nullptr);
}

TEST_F(CandidateWindowTest, UpdateShowsThePageOfTheSelectedCandidate) {
  struct Case {
    const char* name;
    int count;
    std::uint32_t selected;
    int firstShown;   // the candidate of button 0
    int filled;       // buttons with a candidate
    std::size_t lit;  // the highlighted button
  };
  const Case cases[] = {
      {"first page", 20, 4, 0, 9, 4},      {"selected 9 starts the second page", 20, 9, 9, 9, 0},
      {"last of a page", 20, 17, 9, 9, 8}, {"a short last page", 20, 19, 18, 2, 1},
      {"three candidates", 3, 1, 0, 3, 1}, {"selected past the list", 3, 12, 9, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Candidates candidates(c.count);
    Fill(Candidates(27), 26);  // every button full, the last one lit
    Fill(candidates, c.selected);
    for (std::size_t j = 0; j < CandidateWindow::kPageSize; ++j) {
      const CandidateButton& button = window_->GetButton(j);
      if (static_cast<int>(j) < c.filled) {
        const int index = c.firstShown + static_cast<int>(j);
        EXPECT_EQ(ContentText(button), "c" + std::to_string(index)) << j;
        EXPECT_EQ(button.GetCandidateIndex(), index) << j;
        EXPECT_EQ(button.GetForeground(),
                  j == c.lit ? CandidateWindow::kHighlightColor : CandidateWindow::kCandidateColor)
            << j;
      } else {
        EXPECT_EQ(ContentText(button), "") << j;
        EXPECT_EQ(button.GetCandidateIndex(), 18 + static_cast<int>(j))
            << "an emptied button keeps its index";
        EXPECT_EQ(button.GetForeground(),
                  j == 8 ? CandidateWindow::kHighlightColor : CandidateWindow::kCandidateColor)
            << "and its colour";
      }
    }
  }
}

TEST_F(CandidateWindowTest, NoCandidatesOrNullTextsShowEmptyTexts) {
  Fill(Candidates(9), 0);
  CandidateEventArgs none(EventOf(RoutedEventId::CandidateInput), CandidateEventArgs::Action::kUpdate);
  window_->Update(none);
  for (std::size_t j = 0; j < CandidateWindow::kPageSize; ++j)
    EXPECT_EQ(ContentText(window_->GetButton(j)), "");

  const std::vector<const char*> withNull{"a", nullptr, "c"};
  CandidateEventArgs holes(EventOf(RoutedEventId::CandidateInput), CandidateEventArgs::Action::kUpdate);
  holes.candidates = &withNull;
  window_->Update(holes);
  EXPECT_EQ(ContentText(window_->GetButton(0)), "a");
  EXPECT_EQ(ContentText(window_->GetButton(1)), "");
  EXPECT_EQ(window_->GetButton(1).GetCandidateIndex(), 1);
  EXPECT_EQ(ContentText(window_->GetButton(2)), "c");
}

TEST_F(CandidateWindowTest, ALeftPressChoosesTheButtonsCandidate) {
  ShowLaidOut();
  Press(3);
  EXPECT_TRUE(provider_.chosen.empty()) << "a button that never showed a candidate chooses nothing";

  Fill(Candidates(30), 20);
  Press(3);
  Fill(Candidates(20), 9);
  Press(0);
  Fill(Candidates(3), 0);
  Press(7);
  EXPECT_EQ(provider_.chosen, (std::vector<std::int32_t>{21, 9, 16}))
      << "the index over all candidates; an emptied button passes the one it last had";

  ButtonEventCounter clicks(window_->GetButton(1), RoutedEventId::Click);
  ButtonEventCounter downs(window_->GetButton(1), RoutedEventId::MouseLeftButtonDown);
  Tick(Middle(1), kLeft, 0);
  EXPECT_EQ(downs.Count(), 1);
  ASSERT_EQ(provider_.chosen.size(), 4u) << "chosen when the button goes down";
  EXPECT_EQ(provider_.chosen.back(), 1);
  Tick(Middle(1), 0, kLeft);
  EXPECT_EQ(clicks.Count(), 1) << "the release still clicks as a button does";
  EXPECT_EQ(provider_.chosen.size(), 4u);
}

TEST_F(CandidateWindowTest, WithoutAProviderAPressChoosesNothing) {
  delete window_;
  window_ = new CandidateWindow;
  ShowLaidOut();
  Fill(Candidates(9), 0);
  Press(2);  // nothing to tell, nothing to break
  EXPECT_TRUE(provider_.chosen.empty());
}

TEST_F(CandidateWindowTest, TheButtonsRunNoCommand) {
  struct Case {
    const char* name;
    std::unique_ptr<Tovi::Controls::Button> button;
    int clicks;
  };
  Case cases[] = {
      {"a plain button clicks on the operate command", std::make_unique<Tovi::Controls::Button>(), 1},
      {"a candidate button does not", std::make_unique<CandidateButton>(), 0},
  };
  for (Case& c : cases) {
    ButtonEventCounter clicks(*c.button, RoutedEventId::Click);
    FakeCommand command("ApplicationCommands.Operate", "");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = c.button.get();
    args.originalSource = c.button.get();
    c.button->InvokeEvent(args);
    EXPECT_EQ(clicks.Count(), c.clicks) << c.name;
  }
}

TEST_F(CandidateWindowTest, CandidateEventsShowFillAndClose) {
  int dispatched = 0;
  window_->AddOwnedHandler(
      *EventOf(RoutedEventId::CandidateInput),
      new Tovi::Test::FunctionDelegate([&dispatched](Tovi::RoutedEventArgs&) { ++dispatched; }), true);
  ButtonEventCounter shown(*window_, RoutedEventId::Shown);
  window_->SetVisibility(Tovi::Visibility::Hidden);

  CandidateEventArgs other(EventOf(RoutedEventId::CandidateInput),
                           static_cast<CandidateEventArgs::Action>(7));
  window_->Notify(other);
  EXPECT_EQ(shown.Count(), 0) << "another action does nothing";
  EXPECT_EQ(dispatched, 1) << "but is dispatched";

  CandidateEventArgs show(EventOf(RoutedEventId::CandidateInput), CandidateEventArgs::Action::kShow);
  window_->Notify(show);
  EXPECT_EQ(shown.Count(), 1);
  EXPECT_EQ(window_->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(window_->GetLogicalParent(), &desktop_) << "shown on the desktop";

  Fill(Candidates(2), 1);
  EXPECT_EQ(ContentText(window_->GetButton(1)), "c1");
  EXPECT_EQ(dispatched, 3);

  Tovi::RoutedEventArgs plain(EventOf(RoutedEventId::CandidateInput));
  window_->Notify(plain);
  EXPECT_TRUE(window_->IsAlive()) << "arguments without an action change nothing";

  CandidateEventArgs close(EventOf(RoutedEventId::CandidateInput), CandidateEventArgs::Action::kClose);
  window_->Notify(close);
  EXPECT_FALSE(window_->IsAlive()) << "closed: deleted with the next frame";
  EXPECT_EQ(dispatched, 5);
  Tovi::UpdateFrame();
  window_ = nullptr;
}

TEST_F(CandidateWindowTest, TheListOpensUnderTheComposition) {
  struct Case {
    Tovi::RectTemplate<float> composition;
    float left;
    float top;
  };
  const Case cases[] = {
      {{30.0f, 40.0f, 100.0f, 20.0f}, 30.0f, 60.0f},
      {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
      {{-5.0f, 700.0f, 8.0f, 24.5f}, -5.0f, 724.5f},
  };
  for (const Case& c : cases) {
    window_->SetPosition(c.composition);
    EXPECT_EQ(window_->GetLeft(), c.left);
    EXPECT_EQ(window_->GetTop(), c.top);
  }
}

}  // namespace Tovi::candidate_window_test
