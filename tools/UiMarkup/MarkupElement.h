#pragma once

// The tree the markup writer writes: elements with a tag, attributes in the
// order they were first set, a text and child elements.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tools::UiMarkup {

struct MarkupAttribute {
  std::string name;
  std::string value;
};

class MarkupElement {
 public:
  explicit MarkupElement(std::string_view tag);
  MarkupElement(const MarkupElement& other);
  MarkupElement& operator=(const MarkupElement& other);
  MarkupElement(MarkupElement&&) noexcept = default;
  MarkupElement& operator=(MarkupElement&&) noexcept = default;
  ~MarkupElement() = default;

  const std::string& Tag() const { return tag_; }

  // Sets an attribute: a new name goes last, a name already set keeps its
  // place and takes the new value. Answers this element.
  MarkupElement& Set(std::string_view name, std::string_view value);
  // Like `Set`, but a new name goes first.
  MarkupElement& SetFirst(std::string_view name, std::string_view value);
  // The value of `name`, or null.
  const std::string* Find(std::string_view name) const;
  const std::vector<MarkupAttribute>& Attributes() const { return attributes_; }

  MarkupElement& SetText(std::string_view text);
  MarkupElement& AppendText(std::string_view text);
  const std::string& Text() const { return text_; }

  // Appends a child and answers it; the reference stays valid as long as
  // this element lives, whatever is appended later.
  MarkupElement& Add(std::string_view tag);
  MarkupElement& Add(MarkupElement child);
  std::size_t ChildCount() const { return children_.size(); }
  const MarkupElement& Child(std::size_t index) const { return *children_[index]; }
  MarkupElement& Child(std::size_t index) { return *children_[index]; }
  // The first child with `tag`, or null.
  MarkupElement* FindChild(std::string_view tag);

 private:
  std::string tag_;
  std::vector<MarkupAttribute> attributes_;
  std::string text_;
  std::vector<std::unique_ptr<MarkupElement>> children_;
};

}  // namespace Tools::UiMarkup
