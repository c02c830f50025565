#include "Application/Lua/Script/Common/VariantLists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/PackedBlockRecorder.h"
#include "Application/Lua/Script/Common/StubControl.h"
#include "Application/Lua/Script/Common/ValueList.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaControl.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Common::VariantLists_test {

namespace GE = Component::Lua::GameEngine;
using Bytes = std::vector<std::uint8_t>;

// An item control: packs itself as an item reference.
class StubItem : public StubControl, public PackableItemReference {
 public:
  void PackItemReference(NetworkParameterPacker& packer) const override {
    packer.AppendItem(0xA0100005u, 2, 9);
  }
};

GE::ValueVector MixedValues(GE::LuaControlBase* control) {
  GE::ValueVector values;
  values.push_back(GE::Variant::Integer(42));
  values.push_back(GE::Variant::Float(0.5));
  values.push_back(GE::Variant::Boolean(true));
  values.push_back(GE::Variant::String(Yorb::Misc::Utf8String("name")));
  values.push_back(GE::Variant::Control(control));
  values.push_back(GE::Variant::Tentative(nullptr));
  values.push_back(GE::Variant::Nil());
  values.push_back(GE::Variant::TableMarker());
  values.push_back(GE::Variant::Index(0xA0F00001u));
  return values;
}

TEST(VariantLists, AppendsKeptValuesByKindFromTheStartIndex) {
  StubControl control;
  const GE::ValueVector values = MixedValues(&control);
  using P = GE::ParameterIndex;
  const std::vector<P> all = {
      P::Integer, P::Float, P::Boolean, P::String, P::Control, P::AutoReleaseTentative, P::Nil};
  for (std::size_t start : {std::size_t{0}, std::size_t{3}, values.size()}) {
    SCOPED_TRACE("start " + std::to_string(start));
    GE::FunctionKickValueList list({}, {});
    AppendVariantsToKickList(values, start, list);
    const std::vector<P> expected(all.begin() + static_cast<std::ptrdiff_t>(std::min(start, all.size())),
                                  all.end());
    ASSERT_EQ(list.argumentTypes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(list.argumentTypes[i], &GE::Parameter::Get(expected[i]));
    }
  }
  GE::FunctionCallValueList call({}, {});
  AppendVariantsToCallList(values, 0, call);
  EXPECT_EQ(call.arguments[0].GetInteger(), 42);
  EXPECT_EQ(call.arguments[4].GetControl(), &control);
  EXPECT_STREQ(call.arguments[3].GetString().GetBuffer(), "name");
}

TEST(VariantLists, AKindNoListTakesIsTheVariantError) {
  GE::ValueVector values;
  values.push_back(GE::Variant::Integer(1));
  values.emplace_back();  // empty
  GE::FunctionCallValueList list({}, {});
  EXPECT_THROW(AppendVariantsToCallList(values, 0, list), GE::Exception);
  Bytes block(64, 0);
  NetworkParameterPacker packer(block.data(), 64);
  EXPECT_THROW(PackVariants(GE::LuaGameEngine(), values, 0, packer), GE::Exception);
  // The general appender takes no plain number.
  GE::ValueVector results;
  GE::ReturnValueList returned(&results);
  EXPECT_THROW(ValueList::AppendVariant(returned, GE::Variant::Integer(3)), GE::Exception);
  ValueList::AppendVariant(returned, GE::Variant::Nil());
  ValueList::AppendVariant(returned, GE::Variant::TableMarker());
  EXPECT_EQ(results.size(), 1u);
}

TEST(VariantLists, PacksControlsAsActorsOrItemReferences) {
  GE::LuaGameEngine engine;
  engine.Create(false);
  engine.Load(Yorb::Misc::Utf8String("scripts"));
  auto* actor = new StubControl;
  engine.AddGlobalControl(Yorb::Misc::Utf8String("someActor"), actor);
  const GE::IndividualIndex index = engine.GetIndividualIndex(actor);
  StubItem item;

  GE::ValueVector values = MixedValues(actor);
  values.push_back(GE::Variant::Control(&item));
  values.push_back(GE::Variant::Control(nullptr));
  Bytes block(64, 0);
  NetworkParameterPacker packer(block.data(), 64);
  PackVariants(engine, values, 0, packer);
  engine.Destroy();

  Tools::PackedParameters::PackedBlockWriter writer;
  writer.Integer(42)
      .Float(0.5f)
      .Boolean(true)
      .Text("name")
      .Actor(index)
      .Nil()
      .Item(0xA0100005u, 2, 9)
      .Nil()
      .End();
  EXPECT_EQ(block, writer.Block(64));
}

}  // namespace Application::Lua::Script::Common::VariantLists_test
