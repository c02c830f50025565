#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/AddressHash.h"
#include "Component/source/Tovi/Data/Binding.h"
#include "Component/source/Tovi/Data/BindingBase.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/SharedItemMultiMapContainer.h"
#include "Component/source/Tovi/ThreadContextSlot.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class ThreadContext;
}

namespace Tovi::Data {

// What a binding's XPath reads from an XML element named by a value text
// (the XML data source supplies it). Both answer false when the text names
// no live XML element of the calling thread.
class XmlElementTexts {
 public:
  virtual ~XmlElementTexts() = default;
  virtual bool ReadAttribute(const Yorb::Misc::Utf8String& element, std::string_view name,
                             Yorb::Misc::Utf8String& out) const = 0;
  virtual bool ReadText(const Yorb::Misc::Utf8String& element, Yorb::Misc::Utf8String& out) const = 0;
};

// The thread's bindings by element: each element's binding map (a binding
// is entered under its target property in its attached element's map and
// under its source property, or the null property, in its source's map) and
// the bindings waiting for the element's initialisation.
class BindingMaps final : public ThreadContextSlot {
 public:
  using Map = SharedItemMultiMapContainer<const DependencyProperty*, BindingBase>;

  // The key of a binding to a whole source element.
  static const DependencyProperty kNullProperty;

  // The calling thread's maps, created (with the context) on first use.
  static BindingMaps& Get();
  // The calling thread's maps, or null when none were made.
  static BindingMaps* Find();
  static const XmlElementTexts* GetXmlElementTexts();

  // The element's map, created on first use; the element is marked as
  // having bindings.
  Map& Acquire(DependencyObject& element);
  Map* FindMap(const DependencyObject& element);
  // Keeps a binding until the element is initialised.
  void AddPending(DependencyObject& element, std::unique_ptr<Binding> binding);
  std::vector<std::unique_ptr<Binding>> TakePending(const DependencyObject& element);
  // Forgets the element's entry (its map and its pending bindings die).
  void Erase(const DependencyObject& element);
  std::size_t GetElementCount() const { return entries_.size(); }

  void SetXmlElementTexts(const XmlElementTexts* texts) { xmlTexts_ = texts; }

  void MergeFrom(ThreadContextSlot& other) override;

 private:
  struct Entry {
    std::unique_ptr<Map> map;
    std::vector<std::unique_ptr<Binding>> pending;
  };
  std::unordered_map<const DependencyObject*, Entry, AddressHash> entries_;
  const XmlElementTexts* xmlTexts_ = nullptr;
};

}  // namespace Tovi::Data
