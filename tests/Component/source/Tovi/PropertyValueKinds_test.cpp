#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace {

using Tovi::DependencyProperty;
using Tovi::Inherited;
using Tovi::Local;
using Yorb::Misc::Utf8String;

const DependencyProperty kBoundsProperty{"Bounds", 1, 0};
const DependencyProperty kRepeatProperty{"RepeatBehavior", 2, 0};
const DependencyProperty kOpacityProperty{"Opacity", 3, 0};
const DependencyProperty kDocumentProperty{"Document", 4, 0};
const DependencyProperty kChildProperty{"Child", 5, 0};

// A float value whose equality ignores differences below a hundredth.
class CoarseFloat final : public Tovi::PropertyValueBase<float> {
 public:
  using PropertyValueBase::PropertyValueBase;
  bool Equals(const float& value) const override { return std::fabs(Get() - value) < 0.01f; }
};

struct Document {
  int id = 0;
};

class KindsHost : public Tovi::FrameworkElement {
 public:
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes;
    FrameworkElement::OnPropertyChanged(args);
  }

  int changes = 0;
  Tovi::PropertyRect bounds{*this, kBoundsProperty};
  Tovi::PropertyRepeatBehavior repeat{*this, kRepeatProperty};
  CoarseFloat opacity{*this, kOpacityProperty, 1.0f};
  Tovi::PropertyPointer3<Document> document{*this, kDocumentProperty};
  Tovi::PropertyPointerReadOnly2<Tovi::FrameworkElement> child{*this, kChildProperty};
};

TEST(PropertyValueKindsTest, EqualsDecidesWhetherAWriteChangesAnything) {
  struct Case {
    const char* name;
    float written;
    bool notified;
  };
  const Case cases[] = {
      {"below the kind's tolerance", 1.004f, false},
      {"beyond it", 0.5f, true},
      {"back within it of the new value", 0.505f, false},
  };
  KindsHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = host.changes;
    EXPECT_TRUE(host.opacity.Set(c.written, Local));
    EXPECT_EQ(host.changes - before, c.notified ? 1 : 0);
  }
  EXPECT_FLOAT_EQ(host.opacity.Get(), 0.5f) << "an equal write stores nothing";
}

TEST(PropertyValueKindsTest, RectanglesCompareEveryComponentInOrder) {
  struct Case {
    const char* name;
    const char* text;
    bool notified;
    Tovi::RectTemplate<float> stored;
  };
  const Case cases[] = {
      {"the default is empty", "0,0,0,0", false, {0, 0, 0, 0}},
      {"a new height alone changes it", "0,0,0,4", true, {0, 0, 0, 4}},
      {"missing values read 0", "1,2", true, {1, 2, 0, 0}},
      {"the same four numbers", "1,2,0,0", false, {1, 2, 0, 0}},
  };
  KindsHost host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = host.changes;
    EXPECT_TRUE(host.bounds.SetFromText(Utf8String(c.text), Local));
    EXPECT_EQ(host.changes - before, c.notified ? 1 : 0);
    EXPECT_EQ(host.bounds.Get(), c.stored);
  }
  EXPECT_EQ(kBoundsProperty.typeKind.load(), Tovi::GetValueTypeKind("Rect"));
}

TEST(PropertyValueKindsTest, RepeatBehaviorsReadBackWhatTheyWrite) {
  KindsHost host;
  const char* const texts[] = {"Forever", "3", "0"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(host.repeat.SetFromText(Utf8String(text), Local));
    Utf8String out;
    host.repeat.GetText(out);
    EXPECT_STREQ(out.GetBuffer(), text);
  }
  EXPECT_EQ(kRepeatProperty.typeKind.load(), Tovi::GetValueTypeKind("RepeatBehavior"));
}

TEST(PropertyValueKindsTest, UncountedPointersAreNeverReadFromANumber) {
  KindsHost host;
  Document document;
  ASSERT_TRUE(host.document.Set(&document, Local));
  EXPECT_EQ(host.changes, 1);
  Utf8String text;
  host.document.GetText(text);
  EXPECT_EQ(text.GetByteAt(0), '0');
  EXPECT_EQ(text.GetByteAt(1), 'x');
  EXPECT_FALSE(host.document.SetFromText(text, Local)) << "an address text is no pointer";
  EXPECT_EQ(host.document.Get(), &document);
  EXPECT_TRUE(host.document.SetFromText(Utf8String(""), Local));
  EXPECT_EQ(host.document.Get(), nullptr);
  EXPECT_EQ(host.changes, 2);
}

TEST(PropertyValueKindsTest, AReadOnlyPointerTakesOnlyTheToolkitsWrites) {
  KindsHost host;
  Tovi::FrameworkElement target;
  EXPECT_FALSE(host.child.Set(&target, Local));
  EXPECT_EQ(host.child.Get(), nullptr);
  EXPECT_TRUE(host.child.Set(&target, Inherited));
  EXPECT_EQ(host.child.Get(), &target);
  EXPECT_EQ(Tovi::ThreadContext::Get()->GetReferenceCount(&target), 1u) << "the target is counted";
  EXPECT_TRUE(host.child.Set(nullptr, Inherited));
  EXPECT_EQ(Tovi::ThreadContext::Get()->GetReferenceCount(&target), 0u);
}

}  // namespace
