#include "Component/source/Tovi/DocumentModel/LineTextElementContainer.h"

namespace Tovi::DocumentModel {

std::int32_t LineTextElementContainer::Insert(const LineTextElement& element, std::uint32_t index) {
  return elements_.Insert(element, index);
}

std::int32_t LineTextElementContainer::EraseRange(std::uint32_t first, std::uint32_t last) {
  return elements_.EraseRange(first, last);
}

std::int32_t LineTextElementContainer::GetTotalLength() {
  return elements_.GetTotalLength();
}

std::uint32_t LineTextElementContainer::GetCount() {
  return elements_.GetCount();
}

std::int32_t LineTextElementContainer::FindIndexByY(float y) {
  return elements_.FindIndexByY(y);
}

std::int32_t LineTextElementContainer::FindIndexByOffset(std::uint32_t offset) {
  return elements_.FindIndexByOffset(offset);
}

std::int32_t LineTextElementContainer::GetStart(std::uint32_t index) {
  return elements_.GetStart(index);
}

LineTextElement* LineTextElementContainer::GetElement(std::uint32_t index) {
  return elements_.GetElement(index);
}

float LineTextElementContainer::GetMaxWidth() {
  return elements_.GetMaxWidth();
}

float LineTextElementContainer::GetTotalHeight() {
  return elements_.GetTotalHeight();
}

float LineTextElementContainer::GetTop(std::uint32_t index) {
  return elements_.GetTop(index);
}

}  // namespace Tovi::DocumentModel
