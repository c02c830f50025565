#pragma once

// The application's BG model kinds: the engine's BGChip and BGParts classes
// with three changes. A BGChip instance never follows the global time (its
// motions keep the frame they reached when the drawable was made); every BG
// instance property is also the draw-environment binding of its drawable;
// BGParts instances that name a shared-drawing group become slots of one
// instanced model. The drawable's Setup joins the group (MapModelShareGroups
// through the instance's block), so the base object builds every instance
// as the engine does and a member is added once.

#include <cstdint>

#include "Application/Scene/Actor/Map/Model/BgClipModelObject.h"
#include "Application/Scene/Actor/Map/Model/TalmereDrawEnvBG.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"

namespace Application::Scene::Actor::Map::Model {

using KindMatrix = YORB::Ulka::Engine::Math::Matrix;

// What the BG properties reach of the map for their binding.
class IBgKindEnvironment {
 public:
  virtual ~IBgKindEnvironment() = default;
  // The draw environment of an entry of a layout's draw-environment table.
  virtual Layout::DrawEnv* DrawEnvOfEntry(const std::uint8_t* entry) = 0;
  virtual Layout::DrawEnv* GetDefaultDrawEnvironment() = 0;
  virtual bool IsWeatherLightingOn() = 0;
  // Null without a weather manager.
  virtual Layout::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) = 0;
};

class TalmereBGPartsModelBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::BGPartsModelBaseObject {
 public:
  bool BuildInstance(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                     const KindMatrix* parent) override {
    return BGPartsModelBaseObject::BuildInstance(instance, parent);
  }
  // Builds when the instance asks for it on binding; the drawable joins the
  // instance's share group (if it names one) from its Setup.
  void OnInstanceBound(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                       const KindMatrix* parent) override;
  void OnInstanceReleased(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*) override {}
};

class TalmereBGChipModelBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::BGChipModelBaseObject {
 public:
  bool BuildInstance(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                     const KindMatrix* parent) override {
    return BGChipModelBaseObject::BuildInstance(instance, parent);
  }
  void OnInstanceBound(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                       const KindMatrix* parent) override;
  void OnInstanceReleased(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*) override {}
};

// A BG property with the binding of its drawable: the instance's own draw
// environment comes from its layout's draw-environment table (the entry the
// engine resolves the record's name with).
template <class EngineProperty>
class TalmereBGInstanceObjectProperty : public TalmereDrawEnvBG,
                                        public EngineProperty,
                                        public BgClipPropertyFace {
 public:
  // The binding part is made first and bound to this property.
  TalmereBGInstanceObjectProperty()
      : TalmereDrawEnvBG(owner_), BgClipPropertyFace(static_cast<const EngineProperty&>(*this)) {
    SetBindingContext(&owner_);
  }
  ~TalmereBGInstanceObjectProperty() override { SetBindingContext(nullptr); }

  // The map services; null: no environments.
  void SetEnvironment(IBgKindEnvironment* environment) { owner_.environment = environment; }
  IBgKindEnvironment* GetEnvironment() const { return owner_.environment; }
  // The map drawable of the instance; null without one (or with another kind of drawable).
  LayDefaultModelObject* GetMapDrawable() const;

 private:
  // What the binding asks of the property.
  class Owner : public IDrawEnvBGOwner, public Layout::IDrawEnvBindingContext {
   public:
    explicit Owner(TalmereBGInstanceObjectProperty& property) : property_(property) {}
    std::uint32_t GetInstanceType() const override { return EngineProperty::kType; }
    LayDefaultModelObject* GetDrawable() override { return property_.GetMapDrawable(); }
    Layout::DrawEnv* FindWeatherDrawEnvironment(const char* name, std::int32_t index) override {
      return environment != nullptr ? environment->FindWeatherDrawEnvironment(name, index) : nullptr;
    }
    Layout::DrawEnv* GetInstanceDrawEnvironment() override;
    Layout::DrawEnv* GetDefaultDrawEnvironment() override {
      return environment != nullptr ? environment->GetDefaultDrawEnvironment() : nullptr;
    }
    bool IsWeatherLightingOn() override {
      return environment != nullptr && environment->IsWeatherLightingOn();
    }

    IBgKindEnvironment* environment = nullptr;

   private:
    TalmereBGInstanceObjectProperty& property_;
  };

  Owner owner_{*this};
};

// Never asks for global-time updates.
class TalmereBGChipInstanceObjectProperty
    : public TalmereBGInstanceObjectProperty<
          YORB::Ulka::Engine::Lay::Parvel::Layout::BGChipInstanceObjectProperty> {
 public:
  bool NeedsGlobalTimeUpdate() const override { return false; }
};

class TalmereBGPartsInstanceObjectProperty
    : public TalmereBGInstanceObjectProperty<
          YORB::Ulka::Engine::Lay::Parvel::Layout::BGPartsInstanceObjectProperty> {};

extern template class TalmereBGInstanceObjectProperty<
    YORB::Ulka::Engine::Lay::Parvel::Layout::BGChipInstanceObjectProperty>;
extern template class TalmereBGInstanceObjectProperty<
    YORB::Ulka::Engine::Lay::Parvel::Layout::BGPartsInstanceObjectProperty>;

}  // namespace Application::Scene::Actor::Map::Model
