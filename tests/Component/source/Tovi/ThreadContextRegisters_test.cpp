#include <gtest/gtest.h>

#include "Component/source/Tovi/AttachedPropertyRegister.h"
#include "Component/source/Tovi/DependencyPropertyObject.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ParsedValue.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using FloatRegister = Tovi::AttachedPropertyRegister<Tovi::AttachedPropertyFloat, float>;

const Tovi::DependencyProperty kLeftRecord{"Canvas.Left", 0, 0};
const Tovi::DependencyProperty* const kLeftRecords[] = {&kLeftRecord};

TEST(AttachedPropertyRegistryTest, RegistersAreFoundByTheirExactFullName) {
  Tovi::ThreadContext context;
  FloatRegister left(kLeftRecords, 0.0f);
  FloatRegister second(kLeftRecords, 0.0f);
  ASSERT_TRUE(context.RegisterAttachedProperty(left));
  EXPECT_FALSE(context.RegisterAttachedProperty(second)) << "the first register keeps the name";

  struct Case {
    const char* name;
    const char* lookup;
    bool found;
  };
  const Case cases[] = {
      {"exact name", "Canvas.Left", true},
      {"another letter case", "canvas.left", false},
      {"short name", "Left", false},
      {"prefix", "Canvas.Lef", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(context.FindAttachedRegister(c.lookup), c.found ? &left : nullptr);
  }

  context.UnregisterAttachedProperty(second);
  EXPECT_EQ(context.FindAttachedRegister("Canvas.Left"), &left) << "only the registered one leaves";
  context.UnregisterAttachedProperty(left);
  EXPECT_EQ(context.FindAttachedRegister("Canvas.Left"), nullptr);
}

TEST(DependencyPropertyObjectTest, ARecordTravelsAsTheTextOfARegisteredObject) {
  static const Tovi::DependencyProperty kWidth{"Width", 2, Tovi::MetaAffectsMeasure};
  Tovi::InstallThreadContext();
  Tovi::DependencyPropertyObject record(kWidth);
  Tovi::FrameworkElement element;
  Tovi::AddReference(&record);
  Tovi::AddReference(&element);
  Yorb::Misc::Utf8String text;
  Tovi::FormatObjectReference(&record, text);
  const Tovi::DependencyPropertyObject* found =
      Tovi::ObjectFromTextAs<Tovi::DependencyPropertyObject>(text.GetBuffer());
  ASSERT_EQ(found, &record);
  EXPECT_EQ(&found->GetProperty(), &kWidth);
  EXPECT_TRUE(record.IsKindOf("DependencyPropertyObject"));
  Tovi::FormatObjectReference(&element, text);
  EXPECT_EQ(Tovi::ObjectFromTextAs<Tovi::DependencyPropertyObject>(text.GetBuffer()), nullptr)
      << "an element is no property record";
  Tovi::ReleaseReference(&record);
  Tovi::ReleaseReference(&element);
}

TEST(PropertyValueVariantTest, ATablesValueCarriesEveryReadingOfItsText) {
  const Tovi::PropertyValueVariant value("1,2,3,4");
  EXPECT_EQ(value.GetRect(), (Tovi::RectTemplate<float>{1, 2, 3, 4}));
  EXPECT_STREQ(value.GetText().GetBuffer(), "1,2,3,4");
}

}  // namespace
