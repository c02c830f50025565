// The layout effect creator's attachment look-up over a layout whose named
// instances carry drawables: the named instance's drawable 0, which for a
// model instance is the default model drawable over the engine actor the
// effect attaches to.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "src/Lay/Default/External/Dw/LayDefaultModelObject.h"
#include "src/Lay/Default/External/Vfx/LayEffectManipulatorLeaf.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Library/Kinds/LayoutBaseObjectKinds.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "tests/src/Lay/Default/External/Dw/ModelWorld.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx::LayEffectResolveTests {
namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External::Vfx;
namespace D = YORB::Ulka::Engine::Lay::Default::External::Dw;
namespace LApi = YORB::Ulka::Engine::Lay::Parvel::API;
namespace MW = YORB::Ulka::Engine::Lay::Default::External::Dw::LayModelWorld;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;

// A layout that finds its instances by name from a table.
class NamedLayout : public L::LayoutManager {
 public:
  NamedLayout() : LayoutManager(LApi::GetLayoutWorld()) {}
  L::ILayoutInstanceObject* FindInstanceObjectByName(const char* name, std::int32_t) const override {
    return FindInstanceObjectByName(name);
  }
  L::ILayoutInstanceObject* FindInstanceObjectByName(const char* name) const override {
    const auto found = named.find(name);
    return found != named.end() ? found->second : nullptr;
  }
  std::map<std::string, L::ILayoutInstanceObject*> named;
};

// A property with a list of drawables.
class DrawnProperty : public L::LayoutInstanceObjectPropertyBase {
 public:
  std::uint32_t GetType() const override { return 1; }
  L::ILayoutDrawable* GetTypeObject(std::uint32_t index) override {
    return index < count ? drawables[index] : nullptr;
  }
  const L::ILayoutDrawable* GetTypeObject(std::uint32_t index) const override {
    return index < count ? drawables[index] : nullptr;
  }
  std::uint32_t GetTypeObjectCount() const override { return count; }
  L::ILayoutDrawable* drawables[2] = {};
  std::uint32_t count = 0;
};

TEST(LayEffectResolve, ANamedInstanceGivesItsFirstDrawableAndThroughItTheActor) {
  LayoutTesting::LayoutSystemScope system;
  ASSERT_TRUE(system.IsCreated());
  MW::ModelWorld world;
  L::LayoutWorldConfig config;
  config.engineWorld = &world;
  ASSERT_TRUE(LApi::GetLayoutWorld()->Initialize(&config));
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceRoot* model = MW::MakeModelRoot("crate");
  L::CoreOnlyBaseObject<1, L::ILayoutBaseObject> chip;
  YORB::Ulka::Engine::Math::Matrix identity;
  identity.SetIdentity();

  // "crate": a model instance drawn by the default drawable (and a second one);
  // "bare": an instance without drawables; "ghost": one without a property.
  MW::ModelInstance crate, bare, ghost;
  crate.base = bare.base = ghost.base = &chip;
  D::LayDefaultModelObject first, second;
  ASSERT_TRUE(first.SetupModel(model, &crate, identity));
  ASSERT_TRUE(second.SetupModel(model, &crate, identity));
  DrawnProperty drawn, empty;
  drawn.drawables[0] = &first;
  drawn.drawables[1] = &second;
  drawn.count = 2;
  crate.property = &drawn;
  bare.property = &empty;
  {
    NamedLayout layout;
    layout.named = {{"crate", &crate}, {"bare", &bare}, {"ghost", &ghost}};
    X::LayEffectSetupRecord record;
    record.layout = &layout;
    X::LayEffectManipulatorLeaf leaf(record);
    struct Case {
      const char* name;
      L::ILayoutDrawable* drawable;
    };
    for (const Case& c : {Case{"crate", &first}, Case{"bare", nullptr}, Case{"ghost", nullptr},
                          Case{"nobody", nullptr}, Case{nullptr, nullptr}}) {
      SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
      EXPECT_EQ(leaf.Resolve(c.name), c.drawable);
    }
    // The effect attaches to the actor the drawable made in the engine world.
    auto* resolved = dynamic_cast<D::LayDefaultModelObject*>(leaf.Resolve("crate"));
    ASSERT_NE(resolved, nullptr);
    ASSERT_NE(resolved->GetSceneObject(), nullptr);
    EXPECT_EQ(resolved->GetSceneObject(), world.GetActorContainer()->GetActor(0));
    EXPECT_NE(resolved->GetSceneObject(), second.GetSceneObject());
  }
  first.Release();
  second.Release();
  model->Release();
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx::LayEffectResolveTests
