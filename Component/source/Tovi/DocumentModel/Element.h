#pragma once

#include <cstdint>

namespace Tovi::DocumentModel {

// One line of a text document, as the element container sees it: its
// character count, its width and its height.
class Element {
 public:
  Element() = default;
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;
  Element(Element&&) = default;
  Element& operator=(Element&&) = default;
  virtual ~Element() = default;

  virtual std::int32_t GetLength() const = 0;
  virtual float GetWidth() const = 0;
  virtual float GetHeight() const = 0;
};

}  // namespace Tovi::DocumentModel
