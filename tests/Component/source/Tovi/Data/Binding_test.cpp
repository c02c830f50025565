#include "Component/source/Tovi/Data/Binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BindingTestElements.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/Data/BindingMaps.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/Data/DefalutConverter.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::Data::Binding;
using Tovi::Data::BindingBase;
using Tovi::Data::BindingMaps;
using Tovi::Data::BindingMode;
using Tovi::Data::FindBinding;
using Tovi::Data::Test::BoundElement;
using Yorb::Misc::Utf8String;

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::Data::InstallBindings();
    Tovi::DependencyObject::RunInitializeQueue();
  }
  // One frame's initialisation: pending bindings resolve, bindings activate.
  static void Frame() { Tovi::DependencyObject::RunInitializeQueue(); }
  static Binding* BindingOf(const BoundElement& element, const Tovi::DependencyProperty& property) {
    return dynamic_cast<Binding*>(FindBinding(element, property));
  }
};

TEST_F(BindingTest, AnElementNameDeclaredLaterResolvesWhenTheFormInitialises) {
  BoundElement form("form");
  BoundElement label("label");
  form.AddLogicalChild(label);
  ASSERT_TRUE(label.Write("Text", "{Binding Path=Text, ElementName=box1}"));
  EXPECT_EQ(BindingOf(label, BoundElement::kTextProperty), nullptr) << "waits for the form's end";
  BoundElement box("box1");
  form.AddLogicalChild(box);
  box.Write("Text", "typed");
  Frame();
  Binding* binding = BindingOf(label, BoundElement::kTextProperty);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->GetSource(), &box);
  EXPECT_EQ(binding->GetSourceProperty(), &BoundElement::kTextProperty);
  EXPECT_EQ(label.Read("Text"), "typed") << "the first transfer at activation";
  box.Write("Text", "again");
  EXPECT_EQ(label.Read("Text"), "again");
}

TEST_F(BindingTest, EdgeCasesOfExpressionsOnElements) {
  // A static resource with a root XPath binds the resource's XPathNode.
  {
    BoundElement data("data");
    BoundElement owner("owner");
    BoundElement item("item");
    owner.AddLogicalChild(item);
    owner.resources["data"] = &data;
    data.Write("XPath", "/Root/Item");
    data.Write("XPathNode", "0x1234");
    ASSERT_TRUE(item.Write("Title", "{Binding Source={StaticResource data}, XPath=/Root/Item}"));
    EXPECT_EQ(BindingOf(item, BoundElement::kTitleProperty), nullptr);
    Frame();
    Binding* binding = BindingOf(item, BoundElement::kTitleProperty);
    ASSERT_NE(binding, nullptr);
    EXPECT_STREQ(binding->sourceKey.GetBuffer(), "data");
    EXPECT_EQ(binding->GetSource(), &data);
    EXPECT_EQ(binding->GetSourceProperty(), &BoundElement::kXPathNodeProperty);
    EXPECT_EQ(item.Read("Title"), "0x1234");
  }
  // A templated relative source resolves at once.
  {
    BoundElement control("control");
    BoundElement part("part");
    part.templatedParent = &control;
    control.Write("Value", "7");
    ASSERT_TRUE(part.Write("Value", "{Binding RelativeSource={RelativeSource TemplatedParent}, Path=Value}"));
    Binding* binding = BindingOf(part, BoundElement::kValueProperty);
    ASSERT_NE(binding, nullptr) << "attached without waiting";
    EXPECT_EQ(binding->GetSource(), &control);
    Frame();
    EXPECT_EQ(part.value.Get(), 7);
  }
  // Only a path of DataContext binds the element's own DataContext.
  {
    BoundElement element("self");
    element.Write("DataContext", "context text");
    ASSERT_TRUE(element.Write("Text", "{Binding Path=DataContext}"));
    Binding* binding = BindingOf(element, BoundElement::kTextProperty);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->GetSource(), &element);
    EXPECT_EQ(binding->GetSourceProperty(), &BoundElement::kDataContextProperty);
    Frame();
    EXPECT_EQ(element.Read("Text"), "context text");
  }
  // Modes by text.
  {
    BoundElement element("modes");
    ASSERT_TRUE(element.Write("Text", "{Binding Path=Title, Mode=twoway}"));
    ASSERT_TRUE(element.Write("Value", "{Binding Path=Title Mode = Both }"));
    EXPECT_EQ(BindingOf(element, BoundElement::kTextProperty)->GetMode(), BindingMode::kTwoWay);
    EXPECT_EQ(BindingOf(element, BoundElement::kValueProperty)->GetMode(), BindingMode::kDefault);
  }
  // Texts that only look like bindings are values.
  {
    BoundElement element("values");
    EXPECT_TRUE(element.Write("Text", "{StaticResource data}"));
    EXPECT_EQ(element.Read("Text"), "{StaticResource data}");
    EXPECT_TRUE(element.Write("Title", "{BindingX Path=Text}"));
    EXPECT_EQ(element.Read("Title"), "{BindingX Path=Text}");
    EXPECT_EQ(BindingOf(element, BoundElement::kTitleProperty), nullptr);
  }
}

TEST_F(BindingTest, UnresolvedBindingsAreDroppedAndMoveNothing) {
  BoundElement form("form");
  BoundElement label("label");
  form.AddLogicalChild(label);
  label.Write("Text", "kept");
  ASSERT_TRUE(label.Write("Text", "{Binding Path=Text, ElementName=nobody}"));
  ASSERT_TRUE(label.Write("Title", "{Binding Source={StaticResource missing}, XPath=@id}"));
  Frame();
  EXPECT_EQ(BindingOf(label, BoundElement::kTextProperty), nullptr);
  EXPECT_EQ(BindingOf(label, BoundElement::kTitleProperty), nullptr);
  EXPECT_EQ(label.Read("Text"), "kept");
  // On a live element an unresolved name has nothing to wait for.
  EXPECT_FALSE(label.Write("Text", "{Binding Path=Text, ElementName=nobody}"));
}

TEST_F(BindingTest, ATwoWayBindingByElementNameMovesBothWaysWithoutEcho) {
  BoundElement form("form");
  BoundElement mirror("mirror");
  BoundElement box("box");
  form.AddLogicalChild(mirror);
  form.AddLogicalChild(box);
  box.Write("Text", "start");
  ASSERT_TRUE(mirror.Write("Title", "{Binding ElementName=box, Path=Text, Mode=TwoWay}"));
  Frame();
  EXPECT_EQ(mirror.Read("Title"), "start");

  const int boxBefore = box.Changes("Text");
  const int mirrorBefore = mirror.Changes("Title");
  box.Write("Text", "from the box");
  EXPECT_EQ(mirror.Read("Title"), "from the box");
  EXPECT_EQ(box.Changes("Text"), boxBefore + 1) << "the target's write does not come back";
  EXPECT_EQ(mirror.Changes("Title"), mirrorBefore + 1);

  mirror.Write("Title", "from the mirror");
  EXPECT_EQ(box.Read("Text"), "from the mirror");
  EXPECT_EQ(box.Changes("Text"), boxBefore + 2);
  EXPECT_EQ(mirror.Changes("Title"), mirrorBefore + 2) << "the source's write does not come back";

  // An equal text is not written again.
  box.Write("Text", "from the mirror");
  EXPECT_EQ(box.Changes("Text"), boxBefore + 2);
  EXPECT_EQ(mirror.Changes("Title"), mirrorBefore + 2);
}

TEST_F(BindingTest, EachModeMovesValuesOnlyItsWay) {
  struct Case {
    const char* mode;
    const char* first;  // the target after activation
    bool sourceToTarget;
    bool targetToSource;
  };
  const Case cases[] = {
      {"", "s0", true, true},
      {"OneWay", "s0", true, false},
      {"TwoWay", "s0", true, true},
      {"OneWayToSource", "t0", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    BoundElement form("form");
    BoundElement source("source");
    BoundElement target("target");
    form.AddLogicalChild(source);
    form.AddLogicalChild(target);
    source.Write("Text", "s0");
    target.Write("Title", "t0");
    const std::string expression = std::string("{Binding ElementName=source, Path=Text") +
                                   (*c.mode != '\0' ? std::string(", Mode=") + c.mode : std::string()) + "}";
    ASSERT_TRUE(target.Write("Title", expression.c_str()));
    Frame();
    EXPECT_EQ(target.Read("Title"), c.first);
    EXPECT_EQ(source.Read("Text"), c.first);

    // Each write changes its own element once: nothing comes back.
    const int sourceChanges = source.Changes("Text");
    const int targetChanges = target.Changes("Title");
    source.Write("Text", "s1");
    EXPECT_EQ(target.Read("Title") == "s1", c.sourceToTarget);
    EXPECT_EQ(source.Changes("Text"), sourceChanges + 1);
    target.Write("Title", "t1");
    EXPECT_EQ(source.Read("Text") == "t1", c.targetToSource);
    EXPECT_EQ(target.Changes("Title"), targetChanges + (c.sourceToTarget ? 2 : 1));
  }
}

TEST_F(BindingTest, AnAttachedValueBindsForItsElement) {
  BoundElement form("form");
  BoundElement source("source");
  BoundElement element("element");
  form.AddLogicalChild(source);
  form.AddLogicalChild(element);
  source.Write("Value", "7");
  ASSERT_TRUE(element.Write("Canvas.Left", "{Binding ElementName=source, Path=Value, Mode=TwoWay}"));
  Frame();
  EXPECT_EQ(std::stof(element.Read("Canvas.Left")), 7.0f);
  source.Write("Value", "9");
  EXPECT_EQ(std::stof(element.Read("Canvas.Left")), 9.0f);
  element.Write("Canvas.Left", "12");
  EXPECT_EQ(source.value.Get(), 12);
}

TEST_F(BindingTest, AttachingABindingHeldByAnotherElementChangesNothing) {
  BoundElement first("first");
  BoundElement second("second");
  BoundElement source("source");
  Binding binding;
  binding.SetSource(&source);
  binding.SetSourceProperty(&BoundElement::kTextProperty);
  ASSERT_TRUE(Tovi::Data::SetBinding(first, BoundElement::kTextProperty, binding, false));
  EXPECT_FALSE(Tovi::Data::SetBinding(second, BoundElement::kTitleProperty, binding, false));
  EXPECT_EQ(binding.GetAttachedElement(), &first);
  EXPECT_EQ(binding.GetTarget(), &first);
  EXPECT_EQ(binding.GetTargetProperty(), &BoundElement::kTextProperty);
  EXPECT_EQ(FindBinding(second, BoundElement::kTitleProperty), nullptr);
  EXPECT_FALSE(Tovi::Data::RemoveBinding(second, binding));
  EXPECT_TRUE(Tovi::Data::RemoveBinding(source, binding));
  EXPECT_EQ(FindBinding(source, BoundElement::kTextProperty), nullptr);
  EXPECT_EQ(FindBinding(first, BoundElement::kTextProperty), &binding) << "only the one map lets it go";
  Tovi::Data::DetachBinding(&binding);
  EXPECT_EQ(FindBinding(first, BoundElement::kTextProperty), nullptr);
  EXPECT_EQ(binding.GetSource(), nullptr);
}

TEST_F(BindingTest, ABindingOwnedByCodeLeavesTheMapsWhenItIsDestroyed) {
  BoundElement source("source");
  BoundElement target("target");
  source.Write("Text", "first");
  {
    Binding binding;
    binding.SetSource(&source);
    binding.SetSourceProperty(&BoundElement::kTextProperty);
    binding.SetMode(BindingMode::kOneWay);
    ASSERT_TRUE(Tovi::Data::SetBinding(target, BoundElement::kTitleProperty, binding, false));
    binding.Activate();
    EXPECT_EQ(target.Read("Title"), "first");
    source.Write("Text", "second");
    EXPECT_EQ(target.Read("Title"), "second");
    EXPECT_EQ(FindBinding(source, BoundElement::kTextProperty), &binding);
  }
  EXPECT_EQ(FindBinding(target, BoundElement::kTitleProperty), nullptr);
  EXPECT_EQ(FindBinding(source, BoundElement::kTextProperty), nullptr);
  source.Write("Text", "third");
  EXPECT_EQ(target.Read("Title"), "second");
}

// Lets go of its Title binding when the binding writes the Title, as code
// that rebinds a property on its change does.
class Unbinding : public BoundElement {
 public:
  using BoundElement::BoundElement;
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    BoundElement::OnPropertyChanged(args);
    if (args.property == &kTitleProperty && unbind) {
      Tovi::Data::DetachBinding(FindBinding(*this, kTitleProperty));
    }
  }
  bool unbind = false;
};

TEST_F(BindingTest, ABindingDetachedByTheWriteItMakesDiesAfterTheWrite) {
  BoundElement form("form");
  BoundElement source("source");
  Unbinding target("target");
  form.AddLogicalChild(source);
  form.AddLogicalChild(target);
  source.Write("Text", "first");
  ASSERT_TRUE(target.Write("Title", "{Binding ElementName=source, Path=Text}"));
  Frame();
  ASSERT_EQ(target.Read("Title"), "first");
  target.unbind = true;
  source.Write("Text", "second");  // the binding's write detaches it
  EXPECT_EQ(target.Read("Title"), "second");
  EXPECT_EQ(FindBinding(target, BoundElement::kTitleProperty), nullptr);
  EXPECT_EQ(FindBinding(source, BoundElement::kTextProperty), nullptr);
  source.Write("Text", "third");
  EXPECT_EQ(target.Read("Title"), "second");
}

TEST_F(BindingTest, ABindingToAWholeElementPassesItsReference) {
  BoundElement form("form");
  BoundElement target("target");
  BoundElement source("source");
  form.AddLogicalChild(target);
  form.AddLogicalChild(source);
  ASSERT_TRUE(target.Write("Text", "{Binding ElementName=source}"));
  Frame();
  Utf8String reference;
  Tovi::FormatObjectReference(&source, reference);
  EXPECT_EQ(target.Read("Text"), reference.GetBuffer());
}

TEST_F(BindingTest, DestroyingEitherElementDetachesTheBinding) {
  BoundElement form("form");
  BoundElement target("target");
  form.AddLogicalChild(target);
  {
    BoundElement source("source");
    form.AddLogicalChild(source);
    source.Write("Text", "one");
    ASSERT_TRUE(target.Write("Text", "{Binding ElementName=source, Path=Text}"));
    Frame();
    EXPECT_EQ(target.Read("Text"), "one");
    ASSERT_NE(FindBinding(target, BoundElement::kTextProperty), nullptr);
    form.RemoveLogicalChild(source);
  }
  EXPECT_EQ(FindBinding(target, BoundElement::kTextProperty), nullptr) << "the owned binding died";
  target.Write("Text", "two");  // no binding reaches the freed source
  EXPECT_EQ(target.Read("Text"), "two");

  BoundElement source("source2");
  form.AddLogicalChild(source);
  {
    BoundElement doomed("doomed");
    form.AddLogicalChild(doomed);
    ASSERT_TRUE(doomed.Write("Text", "{Binding ElementName=source2, Path=Text}"));
    ASSERT_TRUE(doomed.Write("Title", "{Binding ElementName=source2, Path=Title}"));
    Frame();
    form.RemoveLogicalChild(doomed);
  }
  EXPECT_EQ(FindBinding(source, BoundElement::kTextProperty), nullptr);
  source.Write("Text", "three");  // no binding reaches the freed target
  {
    BoundElement waiting("waiting");
    ASSERT_TRUE(waiting.Write("Text", "{Binding ElementName=later, Path=Text}"));
  }  // its pending binding dies with it
  Frame();
}

TEST_F(BindingTest, ConvertersAreNamedAndResolvedAtActivation) {
  Tovi::Data::DefaultConverters converters;
  BoundElement form("form");
  BoundElement counter("counter");
  BoundElement digit("digit");
  form.AddLogicalChild(counter);
  form.AddLogicalChild(digit);
  counter.Write("Value", "1234");
  ASSERT_TRUE(
      digit.Write("Text", "{Binding ElementName=counter, Path=Value, ConverterParameter=10, Mode=OneWay}"));
  Frame();
  // Code attaches the converter by its registry name, as markup does.
  Binding* binding = BindingOf(digit, BoundElement::kTextProperty);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->SetValueFromString("Converter", Utf8String("Tovi.Data.DigitConverter"), Tovi::Local));
  EXPECT_EQ(binding->GetConverter(), &converters.GetDigit());
  counter.Write("Value", "5678");
  EXPECT_EQ(digit.Read("Text"), "7");

  // Before activation only the name is kept.
  Binding pending;
  pending.SetValueFromString("Converter", Utf8String("Tovi.Data.DefalutConverter"), Tovi::Local);
  EXPECT_EQ(pending.GetConverter(), nullptr);
  pending.Activate();
  EXPECT_EQ(pending.GetConverter(), &converters.GetDefault());
}

class FakeXmlTexts : public Tovi::Data::XmlElementTexts {
 public:
  bool ReadAttribute(const Utf8String& element, std::string_view name, Utf8String& out) const override {
    if (std::string(element.GetBuffer()) != kElement) {
      return false;
    }
    out = Utf8String(name == "id" ? "42" : "");
    return true;
  }
  bool ReadText(const Utf8String& element, Utf8String& out) const override {
    if (std::string(element.GetBuffer()) != kElement) {
      return false;
    }
    out = Utf8String("inner text");
    return true;
  }
  static constexpr const char* kElement = "0xfeed";
};

TEST_F(BindingTest, XPathsSelectFromXmlElementsOrGuardRootPaths) {
  FakeXmlTexts texts;
  BindingMaps::Get().SetXmlElementTexts(&texts);
  struct Case {
    const char* name;
    const char* context;
    const char* sourceXPath;
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"an attribute", "0xfeed", "", "{Binding XPath=@id}", "42"},
      {"the text", "0xfeed", "", "{Binding XPath=text()}", "inner text"},
      {"a plain element name leaves the text", "0xfeed", "", "{Binding XPath=Item}", "0xfeed"},
      {"no XML element leaves the text", "plain", "", "{Binding XPath=@id}", "plain"},
      {"a root path the source selects", "", "/Root", "{Binding XPath=/Root}", "node"},
      {"a root path the source does not select", "", "/Other", "{Binding XPath=/Root}", "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundElement element("element");
    element.Write("DataContext", c.context);
    element.Write("XPath", c.sourceXPath);
    element.Write("XPathNode", "node");
    element.Write("Title", "untouched");
    ASSERT_TRUE(element.Write("Title", c.expression));
    Frame();
    EXPECT_EQ(element.Read("Title"), c.expected);
  }
  BindingMaps::Get().SetXmlElementTexts(nullptr);
}

// Converts each way into a different text every time, so a two-way
// binding through it never settles.
class RestlessConverter : public Tovi::Data::IValueConverter {
 public:
  bool Convert(Tovi::DependencyObject& source, const Utf8String& property, const Utf8String&,
               Utf8String& out) override {
    return Next(source, property, out);
  }
  bool ConvertBack(Tovi::DependencyObject& target, const Utf8String& property, const Utf8String&,
                   Utf8String& out) override {
    return Next(target, property, out);
  }

 private:
  static bool Next(Tovi::DependencyObject& object, const Utf8String& property, Utf8String& out) {
    Utf8String text;
    object.GetValueAsString(std::string_view(property.GetBuffer()), text);
    out = Utf8String((std::string(text.GetBuffer()) + "+").c_str());
    return true;
  }
};

TEST_F(BindingTest, UpdatesThatNeverSettleStopAtABoundedDepth) {
  RestlessConverter converter;
  BoundElement form("form");
  BoundElement source("source");
  BoundElement target("target");
  form.AddLogicalChild(source);
  form.AddLogicalChild(target);
  ASSERT_TRUE(target.Write("Text", "{Binding ElementName=source, Path=Text, Mode=TwoWay}"));
  Frame();
  BindingOf(target, BoundElement::kTextProperty)->SetConverter(&converter);
  source.Write("Text", "x");
  EXPECT_LE(source.Changes("Text") + target.Changes("Text"), 2 * Binding::kMaxUpdateDepth + 2);
}

}  // namespace
