#pragma once

// A small stand-in for the element table: elements of any tag are panels
// that own what is nested in them, and the value rows (".InputBindings",
// "Binding", "RoutedCommand") go to the markup's own row functions, in the
// table's order. Forms are parsed with the real loader into a container;
// the root's end runs the end-of-markup step.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/BindingExpressionFactory.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/PropertyElementRows.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/ToviTestElements.h"

namespace Tovi::Markup::input_markup_support {

// An element with a text content property that owns its nested elements.
class RowPanel final : public Tovi::Test::TestElement, public IAddChild {
 public:
  const char* GetContentPropertyName() const override { return "Text"; }

  bool AddChild(UIElement* element) override {
    auto* child = dynamic_cast<FrameworkElement*>(element);
    if (child == nullptr) {
      return false;
    }
    AddLogicalChild(*child);
    owned_.emplace_back(child);
    return true;
  }
  void AddChildUnowned(UIElement* /*element*/) override {}
  void AddText(const Yorb::Misc::Utf8String& /*text*/) override {}

 private:
  std::vector<std::unique_ptr<FrameworkElement>> owned_;
};

// Reads one element with the stand-in table.
class RowMarkup : public MarkupObject {
 public:
  explicit RowMarkup(XamlControlContainer& container)
      : MarkupObject(nullptr, container, Yorb::Misc::Utf8String()) {}
  RowMarkup(MarkupObject& parent, RowPanel* element, const Yorb::Misc::Utf8String& tag)
      : MarkupObject(parent, element, element, nullptr, tag) {}

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override {
    const char* text = tag.GetBuffer();
    if (FindNoCase(text, ".InputBindings") != nullptr && ReadInputBindings(*this, node)) {
      return true;
    }
    if (FindNoCase(text, "Binding") != nullptr && ReadDataBinding(*this, node)) {
      return true;
    }
    if (FindNoCase(text, "RoutedCommand") != nullptr && ReadRoutedCommand(*this, node)) {
      return true;
    }
    if (FindNoCase(text, ".") != nullptr || FindNoCase(text, "Binding") != nullptr) {
      return true;  // a row that needs an element under a root: ignored
    }
    auto* panel = new RowPanel();
    RowMarkup child(*this, panel, tag);
    child.ProcessChildren(node);
    return true;
  }

  // What a template lookup does at its end: keeps the targets it could not
  // resolve.
  void FinishKeepingUnresolved() { FinishMarkup(true); }
};

// A form read into its own container; the elements go with it.
class Form {
 public:
  explicit Form(const std::string& markup, bool keepUnresolved = false) {
    RowMarkup root(container_);
    XamlReader::Parse(markup.data(), static_cast<std::uint32_t>(markup.size()), container_, &root);
    if (keepUnresolved) {
      root.FinishKeepingUnresolved();
    }
  }
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  ~Form() {
    container_.ReleaseAll();
    XamlControlContainer::FlushReleaseQueue();
  }

  XamlControlContainer& GetContainer() { return container_; }
  RowPanel* Find(const char* name) {
    RowPanel* panel = nullptr;
    container_.FindName(Yorb::Misc::Utf8String(name), panel);
    return panel;
  }
  // The input bindings of the element of that name (null without one).
  Input::InputBindingCollection* Bindings(const char* name) {
    RowPanel* panel = Find(name);
    return panel != nullptr ? Input::FindInputBindings(*panel) : nullptr;
  }
  Input::InputBinding* Binding(const char* name, std::size_t index = 0) {
    Input::InputBindingCollection* bindings = Bindings(name);
    return bindings != nullptr ? bindings->At(index) : nullptr;
  }

 private:
  XamlControlContainer container_;
};

// Records the binding texts the markup sets and accepts them all.
class RecordingBindingFactory final : public BindingExpressionFactory {
 public:
  RecordingBindingFactory() {
    context_ = &InstallThreadContext();
    previous_ = context_->GetBindingFactory();
    context_->SetBindingFactory(this);
  }
  RecordingBindingFactory(const RecordingBindingFactory&) = delete;
  RecordingBindingFactory& operator=(const RecordingBindingFactory&) = delete;
  ~RecordingBindingFactory() override { context_->SetBindingFactory(previous_); }

  bool CreateBinding(DependencyObject& target, const DependencyProperty& property,
                     const Yorb::Misc::Utf8String& expression) override {
    made.push_back({&target, std::string(property.GetShortName()),
                    std::string(expression.GetBuffer(), expression.GetByteLength())});
    return true;
  }

  struct Made {
    DependencyObject* target;
    std::string property;
    std::string expression;
  };
  std::vector<Made> made;

 private:
  ThreadContext* context_ = nullptr;
  BindingExpressionFactory* previous_ = nullptr;
};

}  // namespace Tovi::Markup::input_markup_support
