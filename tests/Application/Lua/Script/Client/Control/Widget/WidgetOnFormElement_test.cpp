// The widget methods on the real form element: a widget control whose index
// is a form element's id, over a main form built in code, sets and reads
// properties through the pick-ups and processors, registers conditions and
// finds its children. Scripts are written here.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Lua/Script/Client/Control/Widget/FormElementWidget.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"
#include "Application/Main/Element/FormElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client::Control::Widget::WidgetOnFormElement_test {
namespace {

namespace GE = Component::Lua::GameEngine;
using Main::Element::ElementKind;
using Main::Element::FormElement;
using Yorb::Misc::Utf8String;

class WidgetOnFormElementTest : public GE::engine_fixture::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tovi::InstallThreadContext();
    element = static_cast<FormElement*>(container.CreateElement(ElementKind::kFormElement));
    ASSERT_NE(nullptr, element);
    childElement = static_cast<FormElement*>(container.CreateElement(ElementKind::kFormElement));
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    window = new Tovi::Controls::Window();
    window->SetName(Utf8String("Window_Test"));
    form->ReplaceName(Utf8String("Window_Test"), window);
    form->SetRootWindow(window);
    form->AdoptElement(*window);
    form->ReplaceName(Utf8String("Button_Ok"), &button);
    form->ReplaceName(Utf8String("TextBox_Value"), &box);
    button.SetName(Utf8String("Button_Ok"));
    box.SetName(Utf8String("TextBox_Value"));
    panel.AddChildUnowned(&button);
    panel.AddChildUnowned(&box);
    window->SetContent(&panel);
    ASSERT_EQ(0, element->AdoptForm(std::move(form)));
    auto childForm = std::make_unique<Tovi::Markup::XamlControlContainer>();
    auto* childWindow = new Tovi::Controls::Window();
    childForm->ReplaceName(Utf8String("Window_Child"), childWindow);
    childForm->SetRootWindow(childWindow);
    childForm->AdoptElement(*childWindow);
    childElement->AdoptForm(std::move(childForm));

    // The class as the program wiring installs it: over the form elements.
    ControlCatalog catalog;
    AddWidgetClasses(catalog, WidgetServices{});
    auto* prototype = dynamic_cast<WidgetBase*>(catalog.MakePrototype(Utf8String(kWidgetClassName)));
    ASSERT_NE(nullptr, prototype);
    ASSERT_EQ(prototype->GetServices().elements, &FormElements());
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("ActorBaseClass"), Utf8String()));
    ASSERT_NE(nullptr,
              engine.DefineClass(prototype, Utf8String(kWidgetClassName), Utf8String("ActorBaseClass")));
    for (auto [name, id] : {std::pair{"w", element->GetId()}, std::pair{"c", childElement->GetId()}})
      engine.SetControlActive(engine.CreateInstance(Utf8String(name), Utf8String("WidgetBaseClass"), id),
                              true);
  }
  void TearDown() override {
    EngineTest::TearDown();
    if (childElement != nullptr) container.DeleteElement(childElement->GetId());
    container.DeleteElement(element->GetId());
    Tovi::ProcessDeferredDeletes();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }

  Main::Element::TestSupport::RoutedEventsInstalled events;
  Main::Element::TestSupport::RecordingSender sender;
  Misc::SystemConfig config;
  Main::Element::TalmereElementContainer container{&sender, config, nullptr};
  Tovi::Controls::Window* window = nullptr;
  Tovi::Controls::Button button;
  Tovi::Controls::TextBox box;
  // Destroyed first: it lets go of the two controls while they live.
  Tovi::Controls::Panel panel;
  FormElement* element = nullptr;
  FormElement* childElement = nullptr;
};

TEST_F(WidgetOnFormElementTest, PropertiesConditionsAndChildrenReachTheElement) {
  ASSERT_TRUE(
      Run("w:_setProperty(nil, 'TextBox_Value', 'Text', 'hello') "
          "t1 = w:_getProperty(nil, 'TextBox_Value', 'Text') "
          "w:_setProperty('Window_Test', 'TextBox_Value', 'Text', 12) "
          "t2 = w:_getProperty(nil, 'TextBox_Value', 'Text') "
          "w:_setProperty('NoSuchForm', 'TextBox_Value', 'Text', 'lost') "
          "t3 = w:_getProperty(nil, 'TextBox_Value', 'Text') "
          "w:_setUICommandCondition('Button_Ok', 'Test.Pick', 3) "
          "c:_setParentWidget(w) n = w:_countChildWidgets() first = (w:_getChildWidget(1) == c) "
          "parent = (c:_getParentWidget() == w) orphan = tostring(w:_getParentWidget())"));
  EXPECT_EQ(Text("t1"), "hello");
  EXPECT_EQ(Text("t2"), "12") << "an integer value goes through the integer slot";
  EXPECT_EQ(Text("t3"), "12") << "an unknown form sets nothing";
  EXPECT_EQ(element->CountConditions(Utf8String("Window_Test"), Utf8String("Button_Ok")), 1u);
  EXPECT_EQ(Number("n"), 1);
  ASSERT_TRUE(Run("first = tostring(first) parent = tostring(parent)"));
  EXPECT_EQ(Text("first"), "true");
  EXPECT_EQ(Text("parent"), "true");
  EXPECT_EQ(Text("orphan"), "nil");
  EXPECT_TRUE(errors->runtime.empty()) << (errors->runtime.empty() ? "" : errors->runtime[0]);
}

// Answers from the form element itself, as the client's form query does.
class ElementForms final : public PendingElementRemovalList::FormLoadedQuery {
 public:
  bool IsFormLoaded(std::uint32_t id) const override {
    FormElement* found = FormElement::FindWidget(id);
    return found != nullptr && found->GetMainFormIndex() >= 0 && found->HasForm(found->GetMainFormIndex());
  }
};

TEST_F(WidgetOnFormElementTest, ADeletedWidgetsElementGoesOnceItsFormIsLoaded) {
  PendingElementRemovalList removals;
  CoreWork::Services services;
  services.elementRemovals = &removals;
  CoreWork core(engine, container, nullptr, services);
  auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(&core);
  engine.SetUserData(holder);
  holder->Release();

  const std::uint32_t childId = childElement->GetId();
  ASSERT_TRUE(Run("c:_delete()"));
  EXPECT_EQ(removals.GetIds(), std::vector<std::uint32_t>{childId});
  ASSERT_NE(FormElement::FindWidget(childId), nullptr) << "kept until the client's update";
  removals.Update(engine, ElementForms(), core.GetElementAccess());
  EXPECT_EQ(FormElement::FindWidget(childId), nullptr);
  EXPECT_TRUE(removals.GetIds().empty());
  childElement = nullptr;
  engine.SetUserData(nullptr);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Control::Widget::WidgetOnFormElement_test
