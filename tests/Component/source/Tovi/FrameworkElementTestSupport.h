#pragma once

// Small doubles for the framework element's tests: an element whose
// measuring and input state the test sets, a desktop to hang test trees
// below, a style set over skin parts, and a command that records what the
// element did with it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/SkinParts.h"
#include "Component/source/Tovi/StyleTable.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Test {

// An element with no skin size (so sizes are the test's own), whose
// content asks for `content` and records what layout handed it.
class ProbeElement : public Tovi::FrameworkElement {
 public:
  ProbeElement() { SetSkinSize(Tovi::Size{}); }

  Tovi::Size MeasureOverride(const Tovi::Size& constraint) override {
    lastConstraint = constraint;
    FrameworkElement::MeasureOverride(constraint);
    return content;
  }
  Tovi::Size ArrangeOverride(const Tovi::Size& size) override {
    lastArrangeSize = size;
    return FrameworkElement::ArrangeOverride(size);
  }
  void OnLogicalChildSizeChanged(FrameworkElement& child) override {
    sizeChangedChildren.push_back(&child);
    FrameworkElement::OnLogicalChildSizeChanged(child);
  }
  bool IsMouseOver() const override { return mouseOver; }
  bool IsKeyboardFocusWithin() const override {
    return focusWithin || FrameworkElement::IsKeyboardFocusWithin();
  }

  using FrameworkElement::HitTestCore;

  Tovi::Size content{};
  Tovi::Size lastConstraint{};
  Tovi::Size lastArrangeSize{};
  std::vector<FrameworkElement*> sizeChangedChildren;
  bool mouseOver = false;
  bool focusWithin = false;

 protected:
  bool QueryIsAnchorWithin() const override { return anchorWithin; }

 public:
  bool anchorWithin = false;
};

// The desktop of a test tree: the root that visibility searches end at.
// Only elements inside the visual tree wait for a layout, and only those
// whose logical parents reach the desktop are visible (and so take the
// focus and hits).
class ProbeDesktop final : public ProbeElement {
 public:
  bool IsSearchRoot() const override { return true; }
};

// Makes `child` the logical and the visual child of `parent`, as a window
// below the desktop or a panel's child is.
inline void Nest(Tovi::FrameworkElement& parent, Tovi::FrameworkElement& child) {
  parent.AddLogicalChild(child);
  parent.AddVisualChild(child);
}

// Where layout put an element inside its parent: its visual offset and its
// actual size.
inline Tovi::RectTemplate<float> Placed(const Tovi::FrameworkElement& element) {
  return Tovi::RectTemplate<float>{element.GetVisualOffset().x, element.GetVisualOffset().y,
                                   element.GetActualWidth(), element.GetActualHeight()};
}

inline void ExpectRect(const Tovi::RectTemplate<float>& expected, const Tovi::RectTemplate<float>& actual,
                       const std::string& name) {
  EXPECT_FLOAT_EQ(expected.x, actual.x) << name;
  EXPECT_FLOAT_EQ(expected.y, actual.y) << name;
  EXPECT_FLOAT_EQ(expected.width, actual.width) << name;
  EXPECT_FLOAT_EQ(expected.height, actual.height) << name;
}

// A style set whose skins are skin parts: style records by name in sets by
// name, each record's parts holding skins by state name.
class FakeStyleSet final : public Tovi::StyleSet {
 public:
  class Part final : public Tovi::StylePart {
   public:
    bool IsNested() const override { return false; }
    const Tovi::StylePartGroup* NestedGroup() const override { return nullptr; }
    const Tovi::StyleSkin* FindSkin(std::string_view name) const override {
      const auto found = skins.find(std::string(name));
      return found == skins.end() ? nullptr : found->second;
    }
    std::map<std::string, const Tovi::SkinPart*> skins;
  };
  class Record final : public Tovi::StyleRecord {
   public:
    const Tovi::StylePart* FindPart(std::string_view name) const override {
      const auto found = parts.find(std::string(name));
      return found == parts.end() ? nullptr : &found->second;
    }
    std::array<float, 2> Floats() const override { return {}; }
    std::map<std::string, Part> parts;
  };
  class Table final : public Tovi::StyleRecordTable {
   public:
    const Tovi::StyleRecord* FindRecord(std::string_view name) const override {
      const auto found = records.find(std::string(name));
      return found == records.end() ? nullptr : &found->second;
    }
    const Tovi::StyleRecord* FirstRecord() const override {
      return records.empty() ? nullptr : &records.begin()->second;
    }
    std::map<std::string, Record> records;
  };

  const Tovi::StyleRecordTable* FindStyleTable(std::string_view name) const override {
    const auto found = tables.find(std::string(name));
    return found == tables.end() ? nullptr : &found->second;
  }
  const Tovi::StyleValue* FindValue(std::string_view) const override { return nullptr; }
  const Tovi::SkinPart* AsSkinPart(const Tovi::StyleSkin* skin) const override {
    for (const auto& part : ownedParts) {
      if (part.get() == skin) {
        return part.get();
      }
    }
    return nullptr;
  }
  const Tovi::SkinPart* FindReferencedPart(std::string_view name, Tovi::SkinPlaybackSlot*) const override {
    const auto found = named.find(std::string(name));
    return found == named.end() ? nullptr : found->second;
  }

  // A one-piece image part of that size and padding.
  const Tovi::SkinPart* Image(float width, float height, Tovi::Thickness padding = {}) {
    auto part = std::make_unique<Tovi::SkinPart>();
    part->pieces = {Tovi::RectTemplate<float>{0.0f, 0.0f, width, height}};
    part->padding = padding;
    ownedParts.push_back(std::move(part));
    return ownedParts.back().get();
  }

  std::map<std::string, Table> tables;
  std::map<std::string, const Tovi::SkinPart*> named;
  std::vector<std::unique_ptr<Tovi::SkinPart>> ownedParts;
};

// Hands out one style set per file name and counts the loads.
class FakeStyleSetLoader final : public Tovi::StyleSetLoader {
 public:
  std::shared_ptr<const Tovi::StyleSet> Load(std::string_view file) override {
    ++loads[std::string(file)];
    const auto found = sets.find(std::string(file));
    return found == sets.end() ? nullptr : found->second;
  }
  std::map<std::string, std::shared_ptr<FakeStyleSet>> sets;
  std::map<std::string, int> loads;
};

// Installs a loader in the thread's context for one test.
class ScopedStyleSetLoader {
 public:
  explicit ScopedStyleSetLoader(Tovi::StyleSetLoader& loader) {
    Tovi::InstallThreadContext().SetStyleSetLoader(&loader);
  }
  ~ScopedStyleSetLoader() { Tovi::InstallThreadContext().SetStyleSetLoader(nullptr); }
  ScopedStyleSetLoader(const ScopedStyleSetLoader&) = delete;
  ScopedStyleSetLoader& operator=(const ScopedStyleSetLoader&) = delete;
};

// A command by name with a text parameter; follow-ups are recorded.
class FakeCommand final : public Tovi::ElementCommand {
 public:
  FakeCommand(std::string name, std::string parameter)
      : name_(std::move(name)), parameter_(std::move(parameter)) {}

  std::string_view GetCommandName() const override { return name_; }
  Yorb::Misc::Utf8String GetParameterText() const override { return Yorb::Misc::Utf8String(parameter_); }
  void SetParameterText(const Yorb::Misc::Utf8String& text) override { parameter_ = text.GetBuffer(); }
  std::int32_t GetFocusRequest() const override { return request; }
  bool IsNoWrap() const override { return noWrap; }
  void ExecuteFollowUp(std::string_view name, std::int32_t followUpRequest, Tovi::InputElement&) override {
    followUps.emplace_back(std::string(name), followUpRequest);
  }

  const std::string& Parameter() const { return parameter_; }

  std::int32_t request = 0;
  bool noWrap = false;
  std::vector<std::pair<std::string, std::int32_t>> followUps;

 private:
  std::string name_;
  std::string parameter_;
};

}  // namespace Tovi::Test
