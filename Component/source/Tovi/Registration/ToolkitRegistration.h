#pragma once

#include <functional>
#include <memory>

#include "Component/source/Tovi/PropertyRegistry.h"
#include "Component/source/Tovi/Registration/ToolkitDefaults.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/Style.h"
#include "Component/source/Tovi/Templates/TemplateLoader.h"

namespace Tovi::Registration {

// The steps of the registration that other parts of the program supply:
// the application's statics, then the toolkit's routed events and commands.
// A step left empty is skipped and said once per registration.
struct ToolkitSteps {
  using Step = std::function<void(StartupList&)>;
  using TableStep = std::function<void(StartupList&, PropertyRegistry&)>;

  // The application's commands; the first one built makes the command list.
  Step applicationCommands;
  // The application's device events; the first routed events built.
  Step applicationDeviceEvents;
  // The application's property tables (its log control's first), listed
  // with the given registry before every toolkit table.
  TableStep applicationPropertyTables;
  // The toolkit's named routed events.
  Step routedEvents;
  // The toolkit's routed commands, with the null command.
  Step routedCommands;
  // The value converters markup names, built after the default objects.
  Step valueConverters;
};

// The toolkit's start-up objects, built in their fixed order by one explicit
// call before the program's first toolkit object, and destroyed in reverse
// when this object dies (the teardown): the application's statics, the
// routed events, the routed commands, the property tables of the core and
// markup classes in their start-up order, then the default objects. It
// installs the markup's template loader for its life. The
// current keyboard device is the null device until a device is built, and
// again after the teardown.
class ToolkitRegistration {
 public:
  ToolkitRegistration(const ToolkitRegistration&) = delete;
  ToolkitRegistration& operator=(const ToolkitRegistration&) = delete;
  ~ToolkitRegistration();

  const StartupList& GetStartupList() const { return list_; }
  const ToolkitDefaults& GetDefaults() const { return *defaults_; }
  PropertyRegistry& GetPropertyRegistry() const { return registry_; }

 private:
  friend std::unique_ptr<ToolkitRegistration> RegisterToolkit(const ToolkitSteps& steps,
                                                              PropertyRegistry& registry);
  explicit ToolkitRegistration(PropertyRegistry& registry) : registry_(registry) {}
  void Build(const ToolkitSteps& steps);
  void BuildPropertyTables();

  PropertyRegistry& registry_;
  // Templates build their trees from the markup's dictionaries while the
  // toolkit is registered.
  Templates::ScopedMarkupTemplateLoader templateLoader_;
  // An element's "Style" text builds the named style while it is registered.
  Templates::ScopedStyleMaker styleMaker_;
  StartupList list_;
  const ToolkitDefaults* defaults_ = nullptr;
};

// Builds the toolkit's start-up objects; the answer owns them. Null (and
// said) while another registration still lives: the class tables have one
// place each. The tables are listed with `registry` (the process's own by
// default), whose registration the first desktop window closes.
[[nodiscard]] std::unique_ptr<ToolkitRegistration> RegisterToolkit(
    const ToolkitSteps& steps, PropertyRegistry& registry = PropertyRegistry::Get());

}  // namespace Tovi::Registration
