#include "tools/UiMarkup/MarkupElement.h"

#include <utility>

namespace Tools::UiMarkup {

MarkupElement::MarkupElement(std::string_view tag) : tag_(tag) {}

MarkupElement::MarkupElement(const MarkupElement& other)
    : tag_(other.tag_), attributes_(other.attributes_), text_(other.text_) {
  children_.reserve(other.children_.size());
  for (const auto& child : other.children_) {
    children_.push_back(std::make_unique<MarkupElement>(*child));
  }
}

MarkupElement& MarkupElement::operator=(const MarkupElement& other) {
  if (this != &other) {
    MarkupElement copy(other);
    *this = std::move(copy);
  }
  return *this;
}

MarkupElement& MarkupElement::Set(std::string_view name, std::string_view value) {
  for (MarkupAttribute& attribute : attributes_) {
    if (attribute.name == name) {
      attribute.value = value;
      return *this;
    }
  }
  attributes_.push_back({std::string(name), std::string(value)});
  return *this;
}

MarkupElement& MarkupElement::SetFirst(std::string_view name, std::string_view value) {
  if (Find(name) != nullptr) {
    return Set(name, value);
  }
  attributes_.insert(attributes_.begin(), {std::string(name), std::string(value)});
  return *this;
}

const std::string* MarkupElement::Find(std::string_view name) const {
  for (const MarkupAttribute& attribute : attributes_) {
    if (attribute.name == name) {
      return &attribute.value;
    }
  }
  return nullptr;
}

MarkupElement& MarkupElement::SetText(std::string_view text) {
  text_ = text;
  return *this;
}

MarkupElement& MarkupElement::AppendText(std::string_view text) {
  text_ += text;
  return *this;
}

MarkupElement& MarkupElement::Add(std::string_view tag) {
  children_.push_back(std::make_unique<MarkupElement>(tag));
  return *children_.back();
}

MarkupElement& MarkupElement::Add(MarkupElement child) {
  children_.push_back(std::make_unique<MarkupElement>(std::move(child)));
  return *children_.back();
}

MarkupElement* MarkupElement::FindChild(std::string_view tag) {
  for (const auto& child : children_) {
    if (child->tag_ == tag) {
      return child.get();
    }
  }
  return nullptr;
}

}  // namespace Tools::UiMarkup
