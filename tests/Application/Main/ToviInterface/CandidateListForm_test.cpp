// The candidate list over its form: a form written by the markup writer
// below a temporary toolkit root (a window with the two page labels and a
// list box of nine items whose template holds each slot's label and button)
// is read when the list is made; a page of candidates shows through the
// form's named labels, the selected slot's button takes state 4, the root is
// shown and hidden, a new size of the root places it again, and a form that
// lacks a control leaves the toolkit's own window in charge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereCandidateList.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupElement.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::ToviInterface::candidate_list_form_test {

using Tools::UiMarkup::MarkupElement;
using Tovi::Input::CandidateEventArgs;

constexpr const char* kFormFile = "system/ime/TalmereCandidateList.form";
constexpr const char* kDictionaryFile = "system/ime/TalmereCandidateListItems.xml";
constexpr const char* kItemTemplate = "ImeCandidateItem";

// What a form leaves out, to show the fallback.
enum class Gap { kNone, kPageCountLabel, kLastItem, kTemplateButton, kRootWindow };

std::string Write(const MarkupElement& root) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) << error;
  return text;
}

// The items' template: the slot's button and its candidate label.
std::string WriteItemDictionary(Gap gap) {
  MarkupElement dictionary = Tools::UiMarkup::MakeResourceDictionary();
  MarkupElement& panel = Tools::UiMarkup::AddControlTemplate(dictionary, kItemTemplate, "").Add("StackPanel");
  panel.Set("Orientation", "Horizontal");
  if (gap != Gap::kTemplateButton) {
    panel.Add("Button").Set("Name", std::string(TalmereCandidateList::kTemplateButtonName));
  }
  panel.Add("Label").Set("Name", std::string(TalmereCandidateList::kTemplateLabelName));
  return Write(dictionary);
}

std::string WriteForm(Gap gap) {
  MarkupElement root = gap == Gap::kRootWindow ? MarkupElement("Border") : Tools::UiMarkup::MakeWindow("Ime");
  if (gap == Gap::kRootWindow) Tools::UiMarkup::DeclareMarkupNamespaces(root);
  Tools::UiMarkup::AddResourceSources(root, {"system\\ime\\TalmereCandidateListItems.xml"});
  MarkupElement& panel = root.Add("StackPanel");
  MarkupElement& list = panel.Add("ListBox").Set("Name", std::string(TalmereCandidateList::kListBoxName));
  const int items = gap == Gap::kLastItem ? 8 : 9;
  for (int i = 1; i <= items; ++i) {
    MarkupElement& item =
        list.Add("ListBoxItem")
            .Set("Name", std::string(TalmereCandidateList::kItemNamePrefix) + std::to_string(i));
    Tools::UiMarkup::SetTemplateResource(item, kItemTemplate);
  }
  MarkupElement& pages = panel.Add("StackPanel").Set("Orientation", "Horizontal");
  pages.Add("Label").Set("Name", std::string(TalmereCandidateList::kPageNumberName));
  if (gap != Gap::kPageCountLabel) {
    pages.Add("Label").Set("Name", std::string(TalmereCandidateList::kPageCountName));
  }
  return Write(root);
}

// "c0", "c1", ... as the input method's candidates.
struct Candidates {
  explicit Candidates(int count) {
    for (int i = 0; i < count; ++i) texts.push_back("c" + std::to_string(i));
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

std::string LabelText(const Tovi::Controls::ContentControl* control) {
  if (control == nullptr) return "<none>";
  const Yorb::Misc::Utf8String* text = control->GetContent().GetText();
  return text != nullptr ? std::string(text->GetBuffer(), text->GetByteLength()) : std::string();
}

// The form's own named label, looked up apart from the list.
std::string FormLabel(const TalmereCandidateList& list, std::string_view name) {
  Tovi::Controls::Label* label = nullptr;
  list.GetForm()->FindName(Yorb::Misc::Utf8String(std::string(name).c_str()), label);
  return LabelText(label);
}

// Deletes what the forms released; deleting an item lets its template's
// tree go in turn, so the queue is flushed until it stays empty.
void FlushReleased() {
  while (Tovi::Markup::XamlControlContainer::FlushReleaseQueue() != 0) {
  }
}

class CandidateListFormTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    Tovi::InstallThreadContext();
    registration_ = Tovi::Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    desktop_ = std::make_unique<Tovi::Controls::DesktopWindow>();
  }
  void TearDown() override {
    // The released windows go while the desktop they were shown on lives.
    FlushReleased();
    desktop_.reset();
    FlushReleased();
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
    registration_.reset();
    ToolkitFileTest::TearDown();
  }

  void WriteFiles(Gap gap) {
    WriteToolkit(kDictionaryFile, WriteItemDictionary(gap));
    WriteToolkit(kFormFile, WriteForm(gap));
  }

  static void Raise(TalmereCandidateList& list, CandidateEventArgs::Action action,
                    const Candidates& candidates, std::uint32_t selected) {
    CandidateEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::CandidateInput), action);
    args.candidates = &candidates.pointers;
    args.selected = selected;
    list.OnRawEvent(args, Tovi::RectTemplate<float>{});
  }

  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
  Tovi::StartupList events_;
  std::unique_ptr<Tovi::Controls::DesktopWindow> desktop_;
};

TEST_F(CandidateListFormTest, PageTwoOfThreeShowsThroughTheFormsNamedControls) {
  WriteFiles(Gap::kNone);
  TalmereCandidateList list;
  ASSERT_TRUE(list.UsesForm());
  ASSERT_NE(list.GetListBox(), nullptr);
  for (std::size_t s = 0; s < TalmereCandidateList::kPageSize; ++s) {
    SCOPED_TRACE(s);
    ASSERT_NE(list.GetItem(s), nullptr);
    ASSERT_NE(list.GetSlotLabel(s), nullptr);
    ASSERT_NE(list.GetSlotButton(s), nullptr);
    EXPECT_NE(list.GetSlotLabel(s), list.GetSlotLabel(s == 0 ? 1 : 0)) << "each item's template is its own";
  }

  const Candidates twenty(20);
  Raise(list, CandidateEventArgs::Action::kShow, twenty, 10);
  EXPECT_EQ(FormLabel(list, TalmereCandidateList::kPageNumberName), "2");
  EXPECT_EQ(FormLabel(list, TalmereCandidateList::kPageCountName), "3");
  for (std::size_t s = 0; s < TalmereCandidateList::kPageSize; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(LabelText(list.GetSlotLabel(s)), "c" + std::to_string(9 + s));
    EXPECT_EQ(list.GetSlotButton(s)->GetToviSkinStatus(), s == 1 ? TalmereCandidateList::kButtonSelected : 0);
    EXPECT_NE(list.GetSlotButton(s)->GetVisibility(), Tovi::Visibility::Collapsed);
  }
  EXPECT_EQ(LabelText(&list.GetButton(0)), "") << "the toolkit's own buttons stay unused";
  EXPECT_EQ(list.GetShownWindow().GetVisibility(), Tovi::Visibility::Visible);

  // The last page: slots 2 to 8 collapse.
  Raise(list, CandidateEventArgs::Action::kUpdate, twenty, 19);
  EXPECT_EQ(FormLabel(list, TalmereCandidateList::kPageNumberName), "3");
  for (std::size_t s = 0; s < TalmereCandidateList::kPageSize; ++s) {
    EXPECT_EQ(list.GetSlotButton(s)->GetVisibility() != Tovi::Visibility::Collapsed, s < 2) << s;
  }

  Raise(list, CandidateEventArgs::Action::kClose, twenty, 0);
  EXPECT_EQ(list.GetShownWindow().GetVisibility(), Tovi::Visibility::Hidden);
}

TEST_F(CandidateListFormTest, ANewSizeOfTheRootPlacesItAgain) {
  WriteFiles(Gap::kNone);
  TalmereCandidateList list;
  ASSERT_TRUE(list.UsesForm());
  desktop_->SetWidth(800.0f);
  desktop_->SetHeight(600.0f);
  desktop_->Measure(Tovi::Size{800.0f, 600.0f});
  desktop_->Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 800.0f, 600.0f});
  Tovi::Controls::Window& root = list.GetShownWindow();
  // Shown and laid out once at its first size, as the frame pass does.
  const Candidates three(3);
  Raise(list, CandidateEventArgs::Action::kShow, three, 0);
  auto layOut = [&root](float height) {
    root.SetWidth(120.0f);
    root.SetHeight(height);
    root.Measure(Tovi::Size{800.0f, 600.0f});
    root.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 800.0f, 600.0f});
    // The frame pass's step that hands the new sizes out.
    Tovi::FrameworkElement::ProcessSizeQueues();
  };
  layOut(10.0f);
  // Below the anchor fits.
  list.SetPosition(Tovi::RectTemplate<float>{100.0f, 560.0f, 50.0f, 20.0f});
  EXPECT_EQ(root.GetTop(), 580.0f);
  EXPECT_EQ(root.GetDrawOrder(), TalmereCandidateList::kDrawOrder);
  // Grown to 100 units it would leave the desktop: above the anchor now,
  // without another call.
  layOut(100.0f);
  EXPECT_EQ(root.GetRenderSize().height, 100.0f);
  EXPECT_EQ(root.GetTop(), 460.0f);
  EXPECT_EQ(root.GetLeft(), 100.0f);
}

TEST_F(CandidateListFormTest, AFormWithoutOneOfItsControlsLeavesTheToolkitsOwnWindow) {
  struct Case {
    const char* name;
    Gap gap;
    bool write;
  };
  const Case cases[] = {
      {"no form", Gap::kNone, false},
      {"no page count label", Gap::kPageCountLabel, true},
      {"eight items", Gap::kLastItem, true},
      {"no button in the item template", Gap::kTemplateButton, true},
      {"root not a window", Gap::kRootWindow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.write) WriteFiles(c.gap);
    TalmereCandidateList list;
    EXPECT_FALSE(list.UsesForm());
    EXPECT_EQ(list.GetForm(), nullptr);
    EXPECT_EQ(&list.GetShownWindow(), static_cast<Tovi::Controls::Window*>(&list));
    const Candidates twenty(20);
    Raise(list, CandidateEventArgs::Action::kShow, twenty, 10);
    EXPECT_EQ(list.GetPageNumberText(), "2");
    EXPECT_EQ(list.GetPageCountText(), "3");
    EXPECT_EQ(list.GetSlotText(0), "c9");
    EXPECT_EQ(LabelText(&list.GetButton(0)), "c9");
    EXPECT_EQ(list.GetVisibility(), Tovi::Visibility::Visible);
    FlushReleased();
  }
}

}  // namespace Application::Main::ToviInterface::candidate_list_form_test
