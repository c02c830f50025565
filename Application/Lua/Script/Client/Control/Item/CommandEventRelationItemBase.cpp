#include "Application/Lua/Script/Client/Control/Item/CommandEventRelationItemBase.h"

#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

GE::Variant CommandEventRelationItemBase::Check(GE::LuaGameEngine engine) const {
  // Only a character's manager holds items: managerOf answers none for
  // any other control and for an owner that is gone.
  Item::ItemManager* manager =
      services_ != nullptr && services_->managerOf && engine.FindControl(owner_) != nullptr
          ? services_->managerOf(owner_)
          : nullptr;
  if (manager == nullptr) return GE::Variant::Nil();
  GE::AutoReleaseTentative control =
      CreateTemporaryItemControl(engine, Item::ItemLocation{manager, package_, slot_});
  if (control.Get() == nullptr) return GE::Variant::Nil();
  return GE::Variant::Tentative(control.Detach());
}

}  // namespace Application::Lua::Script::Client::Control
