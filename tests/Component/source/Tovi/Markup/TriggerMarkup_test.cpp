// A template's ".Triggers" markup becomes triggers with their actions,
// storyboards and animations; the plain "Setter" element sets the templated
// control.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/PropertyElementRows.h"
#include "Component/source/Tovi/Markup/TriggersMarkupObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/CommandTrigger.h"
#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"
#include "Component/source/Tovi/Templates/KeyFrameAnimation.h"
#include "Component/source/Tovi/Templates/MultiTrigger.h"
#include "Component/source/Tovi/Templates/Setter.h"
#include "Component/source/Tovi/Templates/Storyboard.h"
#include "Component/source/Tovi/Templates/StoryboardActions.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/TemplateLoader.h"
#include "Component/source/Tovi/Templates/Trigger.h"
#include "Component/source/Tovi/Templates/TriggerMarkup.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Templates/AnimationTestSupport.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/UiMarkup/AnimationMarkup.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/TriggerMarkup.h"

namespace Tovi::Markup::trigger_markup_test {
namespace {

using Templates::BeginStoryboard;
using Templates::FrameworkTemplate;
using Templates::StoryboardTargetTable;
using Yorb::Misc::Utf8String;

// A root markup object whose element is the templated control, as a
// template look-up's root is.
class ControlRoot final : public MarkupObject {
 public:
  ControlRoot(XamlControlContainer& container, FrameworkElement* element)
      : MarkupObject(nullptr, container, Utf8String("Control")) {
    SetElement(element);
  }
  ~ControlRoot() override { SetElement(nullptr); }
};

class Fragment {
 public:
  explicit Fragment(const std::string& xml) { parser_.Parse(xml.c_str(), -1); }
  const Component::Xml::DOM_Node& Node() const { return *parser_.GetDocument()->GetDocumentElement(); }

 private:
  Component::Xml::DOMParser parser_;
};

std::string Text(const DependencyObject& object, const char* property) {
  Utf8String out;
  object.GetValueAsString(property, out);
  return out.GetBuffer();
}

// One template entry read for `control` into its own template.
class TemplateReading {
 public:
  explicit TemplateReading(FrameworkElement* control)
      : control_(control), template_(control, nullptr, Utf8String("Entry")) {}

  void Read(const std::string& entryBody, bool withTemplate = true) {
    ControlRoot root(container_, control_);
    const Utf8String key("Entry");
    Utf8String type;
    XamlFrameworkTemplate entry(root, &key, &type, withTemplate ? &template_ : nullptr,
                                &Templates::ReadTriggerElement);
    const Fragment fragment(R"(<ControlTemplate x:Key="Entry">)" + entryBody + "</ControlTemplate>");
    entry.ProcessChildren(fragment.Node());
  }

  FrameworkTemplate& Template() { return template_; }
  template <class T>
  T* TriggerAt(std::size_t index) {
    return dynamic_cast<T*>(template_.GetTriggers().At(index));
  }

 private:
  XamlControlContainer container_;
  FrameworkElement* control_;
  FrameworkTemplate template_;
};

TEST(TriggerMarkupTest, TriggersOfALookUpWithoutATemplateAreIgnored) {
  Controls::Control control;
  const std::string body =
      R"(<ControlTemplate.Triggers><EventTrigger RoutedEvent="Click"><Setter Property="Width" Value="7"/>)"
      R"(</EventTrigger></ControlTemplate.Triggers>)";
  for (const bool withTemplate : {false, true}) {
    TemplateReading reading(&control);
    reading.Read(body, withTemplate);
    EXPECT_EQ(reading.Template().GetTriggers().Size(), withTemplate ? 1u : 0u) << withTemplate;
  }
}

TEST(TriggerMarkupTest, EachTriggerTagMakesItsTriggerForTheTemplatesOwner) {
  Controls::Control control;
  TemplateReading reading(&control);
  reading.Read(R"(<ControlTemplate.Triggers Ignored="1">)"
               R"(<EventTrigger RoutedEvent="Click" SourceName="Part"/>)"
               R"(<trigger Property="Width" Value="3"/>)"
               R"(<MultiTrigger/>)"
               R"(<COMMANDTRIGGER/>)"
               R"(<Unknown><EventTrigger/></Unknown>)"
               R"(</ControlTemplate.Triggers>)");
  FrameworkTemplate& templ = reading.Template();
  ASSERT_EQ(templ.GetTriggers().Size(), 4u);
  auto* event = reading.TriggerAt<Templates::EventTrigger>(0);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetRoutedEvent(), RoutedEvents::Get(RoutedEventId::Click));
  EXPECT_EQ(event->GetSourceName(), Utf8String("Part"));
  auto* property = reading.TriggerAt<Templates::Trigger>(1);
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->GetValue(), Utf8String("3"));
  EXPECT_NE(reading.TriggerAt<Templates::MultiTrigger>(2), nullptr);
  EXPECT_NE(reading.TriggerAt<Templates::CommandTrigger>(3), nullptr);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(templ.GetTriggers().At(i)->GetTemplate(), &templ);
    EXPECT_EQ(templ.GetTriggers().At(i)->GetOwner(), &control);
  }
}

TEST(TriggerMarkupTest, ActionTagsIgnoreCaseAndALowerCaseSetterIsASetterAction) {
  Controls::Control control;
  TemplateReading reading(&control);
  reading.Read(R"(<ControlTemplate.Triggers><EventTrigger RoutedEvent="Click">)"
               R"(<setter Property="Width" Value="9" TargetName="Part"/>)"
               R"(<BeginStoryboard Name="Run"/>)"
               R"(<pausestoryboard BeginStoryboardName="Run"/>)"
               R"(<ResumeStoryboard/><StopStoryboard/><SoundPlayerAction/><ExecuteCommandAction/>)"
               R"(<Storyboard/>)"
               R"(</EventTrigger></ControlTemplate.Triggers>)");
  ASSERT_EQ(reading.Template().GetTriggers().Size(), 1u);
  const auto& actions = reading.Template().GetTriggers().At(0)->GetActions();
  ASSERT_EQ(actions.Size(), 7u);
  auto* setter = dynamic_cast<Templates::Setter*>(actions.At(0));
  ASSERT_NE(setter, nullptr);
  EXPECT_EQ(setter->GetProperty(), Utf8String("Width"));
  EXPECT_EQ(setter->GetValue(), Utf8String("9"));
  EXPECT_EQ(setter->GetTargetName(), Utf8String("Part"));
  EXPECT_NE(dynamic_cast<BeginStoryboard*>(actions.At(1)), nullptr);
  auto* pause = dynamic_cast<Templates::PauseStoryboard*>(actions.At(2));
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->GetBeginStoryboardName(), Utf8String("Run"));
  EXPECT_NE(dynamic_cast<Templates::ResumeStoryboard*>(actions.At(3)), nullptr);
  EXPECT_NE(dynamic_cast<Templates::StopStoryboard*>(actions.At(4)), nullptr);
  // The plain Setter was not run while reading: it sets nothing until fired.
  EXPECT_NE(Text(control, "Width"), "9");
}

TEST(TriggerMarkupTest, OnlyExactConditionTagsAndAttributesMakeConditions) {
  Controls::Control control;
  TemplateReading reading(&control);
  reading.Read(R"(<ControlTemplate.Triggers><MultiTrigger>)"
               R"(<MultiTrigger.Conditions Property="Ignored">)"
               R"(<Condition Property="Width" Value="3" ToviOperator="&gt;"/>)"
               R"(<condition Property="Height" Value="4"/>)"
               R"(<Condition property="Height" Value="5"/>)"
               R"(<Condition Value="6"/>)"
               R"(<Condition Property="IsEnabled"><Condition Property="Nested"/></Condition>)"
               R"(</MultiTrigger.Conditions>)"
               R"(<Setter Property="Width" Value="1"/>)"
               R"(</MultiTrigger></ControlTemplate.Triggers>)");
  auto* multi = reading.TriggerAt<Templates::MultiTrigger>(0);
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->GetConditions().Size(), 2u);
  const Templates::Condition& first = *multi->GetConditions().At(0);
  EXPECT_EQ(first.GetProperty(), Utf8String("Width"));
  EXPECT_EQ(first.GetValue(), Utf8String("3"));
  EXPECT_EQ(first.GetOperator(), ToviOperator::Greater);
  EXPECT_EQ(multi->GetConditions().At(1)->GetProperty(), Utf8String("IsEnabled"));
  EXPECT_EQ(multi->GetActions().Size(), 1u);
}

TEST(TriggerMarkupTest, AStoryboardCompletesOnTheTemplatedControlWhichItsTimelinesTarget) {
  Controls::Control control;
  FrameworkElement part;
  part.SetName(Utf8String("Part"), Local, true);
  control.AddLogicalChild(part);
  TemplateReading reading(&control);
  reading.Read(
      R"(<ControlTemplate.Triggers><EventTrigger RoutedEvent="Click"><BeginStoryboard><Storyboard>)"
      R"(<DoubleAnimation Storyboard.TargetProperty="Width" To="5"/>)"
      R"(<DoubleAnimation Storyboard.TargetName="Part" Storyboard.TargetProperty="Height"/>)"
      R"(<PropertyAnimationUsingKeyFrames Storyboard.TargetProperty="ToviStyleControlName">)"
      R"(<DiscreteValueKeyFrame KeyTime="0.500" Value="B"/><Other/></PropertyAnimationUsingKeyFrames>)"
      R"(<Unknown/>)"
      R"(</Storyboard></BeginStoryboard></EventTrigger></ControlTemplate.Triggers>)");
  ASSERT_EQ(reading.Template().GetTriggers().Size(), 1u);
  auto* begin = dynamic_cast<BeginStoryboard*>(reading.Template().GetTriggers().At(0)->GetActions().At(0));
  ASSERT_NE(begin, nullptr);
  auto* storyboard = dynamic_cast<Templates::Storyboard*>(begin->GetStoryboard());
  ASSERT_NE(storyboard, nullptr);
  EXPECT_EQ(storyboard->GetCompletedCommandTarget(), &control);
  EXPECT_EQ(StoryboardTargetTable::GetTarget(*storyboard), &control);
  ASSERT_EQ(storyboard->GetChildren().Size(), 3u);
  Templates::Timeline& toWidth = *storyboard->GetChildren().At(0);
  EXPECT_EQ(StoryboardTargetTable::GetTarget(toWidth), &control);
  EXPECT_EQ(StoryboardTargetTable::GetTargetProperty(toWidth), Utf8String("Width"));
  EXPECT_EQ(StoryboardTargetTable::GetTarget(*storyboard->GetChildren().At(1)), &part)
      << "a target name replaces the templated control";
  auto* frames = dynamic_cast<Templates::PropertyAnimationUsingKeyFrames*>(storyboard->GetChildren().At(2));
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(StoryboardTargetTable::GetTarget(*frames), &control);
  control.RemoveLogicalChild(part);
}

// The element-table Setter: exact tag and attribute names; a missing
// Value sets nothing, an empty one the empty text; Setter.Value names the
// value by its child's tag.
struct SetterCase {
  const char* name;
  const char* xml;
  const char* property;
  const char* expected;
};

const SetterCase kSetterCases[] = {
    {"PropertyAndValue", R"(<Setter Property="Width" Value="40"/>)", "Width", "40.000000"},
    {"NoValueSetsNothing", R"(<Setter Property="ToviStyleControlName"/>)", "ToviStyleControlName", "before"},
    {"EmptyValueSetsTheEmptyText", R"(<Setter Property="ToviStyleControlName" Value=""/>)",
     "ToviStyleControlName", ""},
    {"LowerCaseTagIsNoRow", R"(<setter Property="Width" Value="40"/>)", "Width", "before"},
    {"LowerCaseAttributesAreIgnored", R"(<Setter property="Width" value="40"/>)", "Width", "before"},
    {"ValueElementNamesTheValue",
     R"(<Setter Property="HorizontalAlignment"><setter.value Ignored="1"><Center><Right/></Center>)"
     R"(</setter.value></Setter>)",
     "HorizontalAlignment", "Center"},
    {"ValueElementWithoutPropertyIsIgnored", R"(<Setter><Setter.Value><Center/></Setter.Value></Setter>)",
     "HorizontalAlignment", "before"},
};

class SetterElementTest : public testing::TestWithParam<SetterCase> {};

TEST_P(SetterElementTest, SetsTheOutermostElementWhenItEnds) {
  const SetterCase& c = GetParam();
  Controls::Control control;
  const Utf8String before = [&] {
    EXPECT_TRUE(control.SetValueFromString("ToviStyleControlName", Utf8String("before"), Local));
    Utf8String text;
    control.GetValueAsString(c.property, text);
    return text;
  }();
  XamlControlContainer container;
  ControlRoot root(container, &control);
  const Fragment fragment(std::string("<Form>") + c.xml + "</Form>");
  root.ProcessChildren(fragment.Node());
  const std::string expected = std::string(c.expected) == "before" ? before.GetBuffer() : c.expected;
  EXPECT_EQ(Text(control, c.property), expected);
}

INSTANTIATE_TEST_SUITE_P(Setters, SetterElementTest, testing::ValuesIn(kSetterCases),
                         [](const testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

TEST(SetterElementTest, AFormsRootHasNoElementSoItsSettersSetNothing) {
  XamlControlContainer container;
  MarkupObject root(nullptr, container, Utf8String());
  const Fragment fragment(R"(<Form><Setter Property="Width" Value="40"/></Form>)");
  EXPECT_TRUE(root.ProcessChildren(fragment.Node()));
}

// The whole way: a dictionary written with the markup writer, a control
// whose template comes from it, the template's event trigger started by the
// control's event, and the animation run on a clock the test moves.
class WrittenTemplateTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    RegisterRoutedEvents(events_);
  }

  StartupList events_;
};

TEST_F(WrittenTemplateTest, AValueChangedTriggerRunsA200MillisecondAnimationOnce) {
  using namespace Tools::UiMarkup;
  MarkupElement dictionary = MakeResourceDictionary();
  MarkupElement& entry = AddControlTemplate(dictionary, "Sliding", "");
  MarkupElement& trigger = AddEventTrigger(entry, "ValueChanged");
  MarkupElement& storyboard = AddStoryboard(AddBeginStoryboard(trigger, "Slide"));
  storyboard.Set("CompletedCommand", "TriggerMarkupTest.SlideDone");
  AddDoubleAnimation(storyboard, "", "Width", 200).Set("From", "50").Set("To", "150");
  std::string text;
  std::string error;
  ASSERT_TRUE(WriteMarkupDocument(dictionary, &text, &error)) << error;
  WriteToolkit("sliding.xml", text);

  Templates::Testing::CountingCommand done("TriggerMarkupTest.SlideDone");
  const Templates::ScopedMarkupTemplateLoader loader;
  FrameworkElement parent;
  {
    XamlControlContainer container;
    ControlRoot root(container, &parent);
    const Fragment resources(
        R"(<Control.Resources><ResourceDictionary Source="sliding.xml"/></Control.Resources>)");
    ReadResources(root, resources.Node());
  }
  Controls::Control control;
  parent.AddLogicalChild(control);
  ASSERT_TRUE(control.SetValueFromString("Template", Utf8String("Sliding"), Local));
  control.OnInitialized();
  ASSERT_TRUE(control.GetTemplate()->IsLoaded());
  ASSERT_EQ(control.GetTemplate()->GetTriggers().Size(), 1u);

  Templates::Testing::TestClock clock;
  RoutedEventArgs args(RoutedEvents::Get(RoutedEventId::ValueChanged));
  control.RaiseEvent(args, &control);
  std::vector<std::string> widths;
  clock.Pass();
  widths.push_back(Text(control, "Width"));
  for (int step = 0; step < 8; ++step) {
    clock.PassAfter(50);
    widths.push_back(Text(control, "Width"));
  }
  // The start sits on the iteration's boundary and writes nothing; the end
  // value comes at 200 ms and stays.
  EXPECT_EQ(widths, (std::vector<std::string>{"NaN", "75.000000", "100.000000", "125.000000", "150.000000",
                                              "150.000000", "150.000000", "150.000000", "150.000000"}));
  EXPECT_EQ(done.executions, 1);
  EXPECT_TRUE(done.hadTarget);
  parent.RemoveLogicalChild(control);
}

}  // namespace
}  // namespace Tovi::Markup::trigger_markup_test
