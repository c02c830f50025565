#include "Component/source/Tovi/DocumentModel/WrapTextElement.h"

#include <gtest/gtest.h>

#include <utility>

#include "Component/source/Tovi/DocumentModel/ElementContainer.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel::wrap_text_element_test {

class CountedAttribute final : public FontAttribute {
 public:
  explicit CountedAttribute(int& deleted) : deleted_(deleted) {}
  ~CountedAttribute() override { ++deleted_; }

 private:
  int& deleted_;
};

TEST(WrapTextElementTest, TakesTheRecordsMeasuresAndItsAttribute) {
  int deleted = 0;
  auto* attribute = new CountedAttribute(deleted);
  Media::LineRecord record(3, 5, 40.0f, 16.0f, 4, attribute);
  const WrapTextElement element(record, 7);
  EXPECT_EQ(nullptr, record.attribute.GetTyped()) << "the record gave its attribute up";
  EXPECT_EQ(attribute, element.GetFontAttribute().GetTyped());
  EXPECT_EQ(3, element.GetByteStart());
  EXPECT_EQ(5, element.GetByteLength());
  EXPECT_EQ(40.0f, element.GetWidth());
  EXPECT_EQ(16.0f, element.GetHeight());
  EXPECT_EQ(4, element.GetLength());
  EXPECT_EQ(7, element.GetCharOffset());
  EXPECT_EQ(0, deleted);
}

TEST(WrapTextElementTest, TheAttributeMovesWithTheElementAndDiesWithItsLastOwner) {
  int deleted = 0;
  auto* attribute = new CountedAttribute(deleted);
  Media::LineRecord record(0, 1, 8.0f, 16.0f, 1, attribute);
  WrapTextElement source(record, 0);
  {
    WrapTextElement moved(std::move(source));
    EXPECT_EQ(nullptr, source.GetFontAttribute().GetTyped());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(attribute, moved.GetFontAttribute().GetTyped());
    Media::LineRecord other(0, 1, 8.0f, 16.0f, 1, new CountedAttribute(deleted));
    WrapTextElement target(other, 0);
    target = std::move(moved);
    EXPECT_EQ(1, deleted) << "the target's own attribute went first";
    EXPECT_EQ(attribute, target.GetFontAttribute().GetTyped());
  }
  EXPECT_EQ(2, deleted);
}

TEST(WrapTextElementTest, AContainerReleasesTheAttributesOfErasedLines) {
  int deleted = 0;
  ElementContainer<WrapTextElement> lines;
  for (int i = 0; i < 3; ++i) {
    Media::LineRecord record(0, 1, 8.0f, 16.0f, 1, new CountedAttribute(deleted));
    lines.Insert(WrapTextElement(record, 0), ElementContainer<WrapTextElement>::kAppend);
  }
  EXPECT_EQ(0, deleted);
  lines.EraseRange(0, 2);
  EXPECT_EQ(2, deleted);
  EXPECT_NE(nullptr, lines.GetElement(0)->GetFontAttribute().GetTyped());
}

}  // namespace Tovi::DocumentModel::wrap_text_element_test
