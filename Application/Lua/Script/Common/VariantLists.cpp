#include "Application/Lua/Script/Common/VariantLists.h"

#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Common {

namespace GE = Component::Lua::GameEngine;

void AppendVariantsToCallList(const GE::ValueVector& values, std::size_t start,
                              GE::FunctionCallValueList& list) {
  for (std::size_t i = start; i < values.size(); ++i) {
    const GE::Variant& value = values[i];
    switch (value.GetKind()) {
      case GE::VariantKind::Integer:
        ValueList::PushInteger(list, static_cast<std::int32_t>(value.GetInteger()));
        break;
      case GE::VariantKind::Float:
        ValueList::PushFloat(list, static_cast<float>(value.GetFloat()));
        break;
      case GE::VariantKind::Boolean:
        ValueList::PushBoolean(list, value.GetBoolean());
        break;
      case GE::VariantKind::String:
        ValueList::PushString(list, value.GetString());
        break;
      case GE::VariantKind::Control:
        ValueList::PushControl(list, value.GetControl());
        break;
      case GE::VariantKind::Tentative:
        // The kept value still holds the tentative control; the list shares it.
        ValueList::PushTyped(list, GE::ParameterIndex::AutoReleaseTentative, value);
        break;
      case GE::VariantKind::Nil:
        ValueList::PushNil(list);
        break;
      case GE::VariantKind::Table:
      case GE::VariantKind::Index:
        break;
      default:
        ValueList::ThrowVariantError();
    }
  }
}

void AppendVariantsToKickList(const GE::ValueVector& values, std::size_t start,
                              GE::FunctionKickValueList& list) {
  AppendVariantsToCallList(values, start, list);
}

void PackVariants(GE::LuaGameEngine engine, const GE::ValueVector& values, std::size_t start,
                  NetworkParameterPacker& packer) {
  for (std::size_t i = start; i < values.size(); ++i) {
    const GE::Variant& value = values[i];
    switch (value.GetKind()) {
      case GE::VariantKind::Integer:
        packer.AppendInteger(static_cast<std::int32_t>(value.GetInteger()));
        break;
      case GE::VariantKind::Float:
        packer.AppendFloat(static_cast<float>(value.GetFloat()));
        break;
      case GE::VariantKind::Boolean:
        packer.AppendBoolean(value.GetBoolean());
        break;
      case GE::VariantKind::String:
        packer.AppendString(value.GetString());
        break;
      case GE::VariantKind::Control: {
        GE::LuaControlBase* control = value.GetControl();
        if (const auto* item = dynamic_cast<const PackableItemReference*>(control)) {
          item->PackItemReference(packer);
        } else if (control == nullptr) {
          packer.AppendNil();
        } else {
          packer.AppendActor(engine.GetIndividualIndex(control));
        }
        break;
      }
      case GE::VariantKind::Nil:
        packer.AppendNil();
        break;
      case GE::VariantKind::Tentative:
      case GE::VariantKind::Table:
      case GE::VariantKind::Index:
        break;
      default:
        ValueList::ThrowVariantError();
    }
  }
}

}  // namespace Application::Lua::Script::Common
