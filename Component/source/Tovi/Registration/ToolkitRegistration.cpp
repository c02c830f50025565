#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

#include "Component/source/Tovi/ClassTables.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/CorePropertyRecords.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Registration/PropertyTableOrder.h"
#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "Component/source/Tovi/UIElement.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi::Registration {

namespace {

// The table of a class that does not exist yet: its records are listed in
// their place, so their inheritable names count from the start.
void BuildRecordOnlyTable(StartupList& list, PropertyRegistry& registry, ClassTable slot,
                          PropertyRecords records) {
  const auto& table = list.Make<RecordOnlyPropertyInfo>(records, registry);
  ClassTableDirectory& directory = ClassTableDirectory::Get();
  if (directory.Enter(slot, table)) {
    list.AtTeardown([slot, &table] { ClassTableDirectory::Get().Remove(slot, table); });
  }
}

void BuildTable(StartupList& list, PropertyRegistry& registry, ClassTable slot) {
  switch (slot) {
    case ClassTable::kDependencyObject:
      DependencyObject::BuildTable(list, registry);
      return;
    case ClassTable::kUIElement:
      UIElement::BuildTable(list, registry);
      return;
    case ClassTable::kFrameworkElement:
      FrameworkElement::BuildTable(list, registry);
      return;
    case ClassTable::kWindow:
      Controls::Window::BuildTable(list, registry);
      return;
    case ClassTable::kVisual:
      Media::Visual::BuildTable(list, registry);
      return;
    case ClassTable::kControl:
      Controls::Control::BuildTable(list, registry);
      return;
    case ClassTable::kContentControl:
      Controls::ContentControl::BuildTable(list, registry);
      return;
    case ClassTable::kContentLabel:
      Controls::ContentLabel::BuildTable(list, registry);
      return;
    case ClassTable::kAnchorElement:
      BuildRecordOnlyTable(list, registry, slot, GetAnchorElementRecords());
      return;
    case ClassTable::kStyle:
      Templates::Style::BuildTable(list, registry);
      return;
    case ClassTable::kCondition:
      Templates::Condition::BuildTable(list, registry);
      return;
  }
}

void RunStep(const ToolkitSteps::Step& step, StartupList& list, const char* name) {
  if (!step) {
    ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "registration step not supplied: %s", name);
    return;
  }
  step(list);
}

}  // namespace

std::unique_ptr<ToolkitRegistration> RegisterToolkit(const ToolkitSteps& steps, PropertyRegistry& registry) {
  if (!ClassTableDirectory::Get().IsEmpty()) {
    ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "the toolkit is registered already");
    return nullptr;
  }
  std::unique_ptr<ToolkitRegistration> registration(new ToolkitRegistration(registry));
  registration->Build(steps);
  return registration;
}

ToolkitRegistration::~ToolkitRegistration() {
  list_.Clear();
}

void ToolkitRegistration::Build(const ToolkitSteps& steps) {
  RunStep(steps.applicationCommands, list_, "application commands");
  RunStep(steps.applicationDeviceEvents, list_, "application device events");
  if (steps.applicationPropertyTables) {
    steps.applicationPropertyTables(list_, registry_);
  } else {
    ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "registration step not supplied: %s",
                "application property tables");
  }
  RunStep(steps.routedEvents, list_, "routed events");
  RunStep(steps.routedCommands, list_, "routed commands");
  BuildPropertyTables();

  defaults_ = &list_.Make<ToolkitDefaults>();
  RunStep(steps.valueConverters, list_, "value converters");
  // The markup reader's element classes and its factory: from here a load
  // builds the toolkit's elements.
  list_.Make<Markup::Elements::ElementRegistration>();
  // The pointer itself needs no construction: the null device answers until
  // a device is built. The teardown leaves no device behind.
  list_.AtTeardown([] { Input::KeyboardDevice::ResetCurrent(); });
}

void ToolkitRegistration::BuildPropertyTables() {
  for (const PropertyTableSlot& slot : GetPropertyTableOrder()) {
    if (slot.table) {
      BuildTable(list_, registry_, *slot.table);
    }
  }
}

}  // namespace Tovi::Registration
