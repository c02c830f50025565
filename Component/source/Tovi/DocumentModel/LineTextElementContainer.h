#pragma once

#include <cstdint>

#include "Component/source/Tovi/DocumentModel/ElementContainer.h"
#include "Component/source/Tovi/DocumentModel/LineTextElement.h"

namespace Tovi::DocumentModel {

// The logical lines of a line document, as the document uses them: through
// this interface a document can also run on lines it does not own. The
// operations answer as ElementContainer's of the same names.
class LineTextElementContainerBase {
 public:
  static constexpr std::uint32_t kAppend = ElementContainer<LineTextElement>::kAppend;

  LineTextElementContainerBase() = default;
  LineTextElementContainerBase(const LineTextElementContainerBase&) = delete;
  LineTextElementContainerBase& operator=(const LineTextElementContainerBase&) = delete;
  virtual ~LineTextElementContainerBase() = default;

  virtual std::int32_t Insert(const LineTextElement& element, std::uint32_t index) = 0;
  virtual std::int32_t EraseRange(std::uint32_t first, std::uint32_t last) = 0;
  virtual std::int32_t GetTotalLength() = 0;
  virtual std::uint32_t GetCount() = 0;
  virtual std::int32_t FindIndexByY(float y) = 0;
  virtual std::int32_t FindIndexByOffset(std::uint32_t offset) = 0;
  virtual std::int32_t GetStart(std::uint32_t index) = 0;
  // Null at or past the count.
  virtual LineTextElement* GetElement(std::uint32_t index) = 0;
  virtual float GetMaxWidth() = 0;
  virtual float GetTotalHeight() = 0;
  virtual float GetTop(std::uint32_t index) = 0;
};

// The line container a line document owns: an ElementContainer of logical
// lines behind the interface.
class LineTextElementContainer final : public LineTextElementContainerBase {
 public:
  std::int32_t Insert(const LineTextElement& element, std::uint32_t index) override;
  std::int32_t EraseRange(std::uint32_t first, std::uint32_t last) override;
  std::int32_t GetTotalLength() override;
  std::uint32_t GetCount() override;
  std::int32_t FindIndexByY(float y) override;
  std::int32_t FindIndexByOffset(std::uint32_t offset) override;
  std::int32_t GetStart(std::uint32_t index) override;
  LineTextElement* GetElement(std::uint32_t index) override;
  float GetMaxWidth() override;
  float GetTotalHeight() override;
  float GetTop(std::uint32_t index) override;

 private:
  ElementContainer<LineTextElement> elements_;
};

}  // namespace Tovi::DocumentModel
