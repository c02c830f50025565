// The markup-extension registry: tags an extension registers are read by
// it ahead of the element table, the newest registration wins, and an
// extension's end takes its tags out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Markup/MarkupExtension.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::markup_extension_test {

using Test::LoadForm;
using MarkupExtensionTest = Test::ReleasePassTest;
using Test::Named;
using Yorb::Misc::Utf8String;

// Records the attribute names that reach SetAttribute of its element.
class RecordingMarkupObject final : public MarkupObject {
 public:
  RecordingMarkupObject(MarkupObject& parent, std::vector<std::string>& names)
      : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String("Probe")), names_(names) {}

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                    const Utf8String& value) override {
    names_.emplace_back(name.GetBuffer());
    return MarkupObject::SetAttribute(node, name, value);
  }

 private:
  std::vector<std::string>& names_;
};

// Handles its tags when `handles`; counts the elements it was offered.
class TestExtension final : public MarkupExtension {
 public:
  TestExtension(std::initializer_list<const char*> tags, bool handles) : handles_(handles) {
    for (const char* tag : tags) {
      RegisterTag(Utf8String(tag));
    }
  }

  bool CreateMarkupObject(MarkupObject& parent, const Component::Xml::DOM_Node& node,
                          const Utf8String& /*tag*/) override {
    ++offered;
    if (!handles_) {
      return false;
    }
    RecordingMarkupObject probe(parent, attributes);
    probe.ProcessChildren(node);
    return true;
  }

  int offered = 0;
  std::vector<std::string> attributes;

 private:
  bool handles_;
};

TEST_F(MarkupExtensionTest, ARegisteredTagIsFoundByteForByte) {
  TestExtension extension({"Gauge"}, true);
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Gauge")), &extension);
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("gauge")), nullptr);
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Gauge2")), nullptr);
}

TEST_F(MarkupExtensionTest, TheNewestRegistrationWinsAndAnEndTakesTheTagsOutWhoeverHoldsThem) {
  auto first = std::make_unique<TestExtension>(std::initializer_list<const char*>{"Gauge", "Meter"}, true);
  auto second = std::make_unique<TestExtension>(std::initializer_list<const char*>{"Gauge"}, true);
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Gauge")), second.get());
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Meter")), first.get());
  first.reset();
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Meter")), nullptr);
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Gauge")), nullptr)
      << "the first extension's end erases the tag it registered, though the second held it";
  second.reset();
  EXPECT_EQ(MarkupExtension::FindByTag(Utf8String("Gauge")), nullptr);
}

TEST_F(MarkupExtensionTest, AnExtensionThatHandlesATagComesBeforeTheElementTable) {
  const char* form = R"(<StackPanel><Button Name="B" Width="5"/></StackPanel>)";
  {
    TestExtension extension({"Button"}, true);
    auto container = LoadForm(form);
    EXPECT_EQ(extension.offered, 1);
    EXPECT_EQ(Named(*container, "B"), nullptr) << "the extension read it, no button was made";
    EXPECT_EQ(extension.attributes, (std::vector<std::string>{"Name", "Width"}));
  }
  {
    TestExtension extension({"Button"}, false);
    auto container = LoadForm(form);
    EXPECT_EQ(extension.offered, 1);
    EXPECT_NE(Named<Controls::Button>(*container, "B"), nullptr) << "declined: the table makes the button";
  }
  auto container = LoadForm(form);
  EXPECT_NE(Named<Controls::Button>(*container, "B"), nullptr) << "unregistered again";
}

TEST_F(MarkupExtensionTest, OnlyTheLowerCaseNamespaceDeclarationsAreSkippedBeforeSetAttribute) {
  TestExtension extension({"Probe"}, true);
  auto container =
      LoadForm(R"(<StackPanel><Probe xmlns="urn:a" xmlns:x="urn:b" XMLNS="urn:c" Tag="t"/></StackPanel>)");
  EXPECT_EQ(extension.attributes, (std::vector<std::string>{"XMLNS", "Tag"}));
}

}  // namespace Tovi::Markup::markup_extension_test
