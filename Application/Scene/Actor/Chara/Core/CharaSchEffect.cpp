#include "Application/Scene/Actor/Chara/Core/CharaSchEffect.h"

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

class NoOpSchEffectData final : public CharaSchEffectData {
 public:
  explicit NoOpSchEffectData(const CharaActor* owner) : owner_(owner) {}
  void Setup() override { TraceCharaCall(owner_, "SchEffectData.Setup"); }
  void Reset() override { TraceCharaCall(owner_, "SchEffectData.Reset"); }
  void Update(float) override { TraceCharaCall(owner_, "SchEffectData.Update"); }
  void CancelAction(std::uint32_t) override { TraceCharaCall(owner_, "SchEffectData.CancelAction"); }
  bool IsBusy() const override { return false; }
  void StartWave(float) override { TraceCharaCall(owner_, "SchEffectData.StartWave"); }
  void StopWave(bool) override { TraceCharaCall(owner_, "SchEffectData.StopWave"); }
  bool AllowsAdditiveMotion() const override { return false; }

 private:
  const CharaActor* owner_;
};

class NoOpSchEffectController final : public TalmereSchEffectController {
 public:
  explicit NoOpSchEffectController(const CharaActor* owner) : owner_(owner) {}
  void Update(float) override { TraceCharaCall(owner_, "SchEffectController.Update"); }
  void Reset() override { TraceCharaCall(owner_, "SchEffectController.Reset"); }
  bool StartScheduleDirect(std::uint32_t, std::int32_t, ResourceNode*, std::int32_t, const std::uint32_t*,
                           std::size_t) override {
    TraceCharaCall(owner_, "SchEffectController.StartScheduleDirect");
    return false;
  }

 private:
  const CharaActor* owner_;
};

}  // namespace

std::unique_ptr<CharaSchEffectData> CharaSchEffectFactory::CreateData(CharaActor& owner) const {
  return std::make_unique<NoOpSchEffectData>(&owner);
}

std::unique_ptr<TalmereSchEffectController> CharaSchEffectFactory::CreateController(CharaActor& owner) const {
  return std::make_unique<NoOpSchEffectController>(&owner);
}

const CharaSchEffectFactory& CharaSchEffectFactory::NoOp() {
  static const CharaSchEffectFactory factory;
  return factory;
}

}  // namespace Application::Scene::Actor::Chara::Core
