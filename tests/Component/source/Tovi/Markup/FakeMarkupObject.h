#pragma once

// A stand-in for the markup object model: builds test elements by element
// name, sets every attribute through SetValueFromString (the Name attribute
// registers the element's name instead) and records the thread that built
// each element.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace Tovi::Markup::Test {

// Elements own their children here, as the toolkit's panels will.
template <class Base>
class Owning : public Base {
 public:
  void Adopt(std::unique_ptr<Tovi::FrameworkElement> child) {
    this->AddLogicalChild(*child);
    owned_.push_back(std::move(child));
  }

 private:
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> owned_;
};
using TestWindow = Owning<Tovi::Test::WindowDouble>;
using TestPanel = Owning<Tovi::FrameworkElement>;

struct BuiltElement {
  Tovi::FrameworkElement* element;
  std::thread::id thread;
  // Whether the building thread had its toolkit caches.
  bool threadHadCaches = false;
};

class FakeMarkupObject final : public Tovi::Markup::MarkupObject {
 public:
  FakeMarkupObject(Tovi::Markup::XamlControlContainer& container, std::vector<BuiltElement>* built,
                   std::mutex* lock)
      : MarkupObject(nullptr, container, Yorb::Misc::Utf8String()),
        container_(container),
        built_(built),
        lock_(lock) {}

  // Takes the whole document at once and stops the base walk.
  bool ProcessNode(const Component::Xml::DOM_Node& node) override {
    const Component::Xml::DOM_Node* root = nullptr;
    for (const Component::Xml::DOM_Node* child : node.GetChildren()) {
      if (child->IsElement()) {
        root = child;
        break;
      }
    }
    if (root == nullptr) {
      return false;
    }
    std::unique_ptr<Tovi::FrameworkElement> built = Build(*root);
    if (auto* window = dynamic_cast<Tovi::Test::WindowDouble*>(built.get())) {
      container_.SetRootWindow(window);
    }
    // From here the container owns it (it is the first element).
    built.release();
    return false;
  }

 private:
  static std::string Text(const Component::Xml::DOM_String& text) {
    return std::string(text.GetBuffer(), text.GetByteLength());
  }

  std::unique_ptr<Tovi::FrameworkElement> Make(const std::string& name) {
    if (name == "Window") {
      return std::make_unique<TestWindow>();
    }
    if (name == "ProgressBar") {
      return std::make_unique<Tovi::Controls::ProgressBar>();
    }
    return std::make_unique<TestPanel>();
  }

  std::unique_ptr<Tovi::FrameworkElement> Build(const Component::Xml::DOM_Node& node) {
    std::unique_ptr<Tovi::FrameworkElement> element = Make(Text(node.GetName()));
    container_.AdoptElement(*element);
    if (built_ != nullptr) {
      std::lock_guard<std::mutex> hold(*lock_);
      built_->push_back(
          {element.get(), std::this_thread::get_id(), Tovi::ThreadRegistries::Get() != nullptr});
    }
    for (const Component::Xml::DOM_Node* attribute : node.GetAttributes()) {
      const std::string name = Text(attribute->GetName());
      Yorb::Misc::Utf8String value(Text(attribute->GetValue()));
      if (name == "Name") {
        container_.RegisterName(value, element.get());
      } else {
        element->SetValueFromString(name, value, Tovi::Local);
      }
    }
    for (const Component::Xml::DOM_Node* child : node.GetChildren()) {
      if (!child->IsElement()) {
        continue;  // text and comments
      }
      std::unique_ptr<Tovi::FrameworkElement> built = Build(*child);
      if (auto* window = dynamic_cast<TestWindow*>(element.get())) {
        window->Adopt(std::move(built));
      } else if (auto* panel = dynamic_cast<TestPanel*>(element.get())) {
        panel->Adopt(std::move(built));
      }
    }
    return element;
  }

  Tovi::Markup::XamlControlContainer& container_;
  std::vector<BuiltElement>* built_;
  std::mutex* lock_;
};

// Installs itself as the process's factory for one test and records every
// element its objects build, with the building thread.
class FakeMarkupFactory final : public Tovi::Markup::MarkupObjectFactory {
 public:
  FakeMarkupFactory() { previous_ = SetDefault(this); }
  ~FakeMarkupFactory() override { SetDefault(previous_); }

  std::unique_ptr<Tovi::Markup::MarkupObject> Create(Tovi::Markup::XamlReader* /*reader*/,
                                                     Tovi::Markup::XamlControlContainer& container) override {
    created_.fetch_add(1);
    return std::make_unique<FakeMarkupObject>(container, &built_, &lock_);
  }
  int GetCreatedCount() const { return created_.load(); }
  std::vector<BuiltElement> GetBuilt() const {
    std::lock_guard<std::mutex> hold(lock_);
    return built_;
  }

 private:
  MarkupObjectFactory* previous_ = nullptr;
  std::atomic<int> created_{0};
  mutable std::mutex lock_;
  std::vector<BuiltElement> built_;
};

// The byte length of a markup literal.
inline std::uint32_t Length(const char* text) {
  return static_cast<std::uint32_t>(std::char_traits<char>::length(text));
}

// A property's value as text.
inline std::string Read(const Tovi::DependencyObject& element, const char* name) {
  Yorb::Misc::Utf8String out;
  element.GetValueAsString(name, out);
  return std::string(out.GetBuffer(), out.GetByteLength());
}

}  // namespace Tovi::Markup::Test
