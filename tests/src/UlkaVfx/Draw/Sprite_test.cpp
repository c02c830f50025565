#include "src/UlkaVfx/Draw/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

class FakeModel final : public ISpriteModel {
 public:
  float GetAnimationLength() const override { return length; }
  void Update() override { ++updates; }
  void SetAnimation(const Math::Matrix&, float time) override { times.push_back(time); }
  void SetWorldViewProjection(const Math::Matrix&) override {}
  bool Draw() override { return true; }
  float length = 10.0f;
  int updates = 0;
  std::vector<float> times;
};

class FakeOwner final : public ISpriteOwner {
 public:
  void AddSprite(Sprite* sprite) override { sprites.push_back(sprite); }
  void RemoveSprite(Sprite* sprite) override { std::erase(sprites, sprite); }
  ISpriteModel* GetModel() const override { return model; }
  std::vector<Sprite*> sprites;
  ISpriteModel* model = nullptr;
};

TEST(SpriteTest, ClockRunsWrapsAndPauses) {
  struct Case {
    const char* name;
    float length;
    std::int32_t advance;
    bool paused;
    float drawnTime;
  };
  const Case cases[] = {
      {"inside the animation", 10.0f, 20000, false, 4.0f},
      {"past length - 1 restarts", 10.0f, 46000, false, 0.0f},
      {"length 1 restarts every draw", 1.0f, 1, false, 0.0f},
      {"length below 1 as well", 0.5f, 0, false, 0.0f},
      {"paused keeps the clock", 10.0f, 20000, true, 0.0f},
      {"fractional length counts whole frames", 3.9f, 10001, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeModel model;
    model.length = c.length;
    FakeOwner owner;
    owner.model = &model;
    SpriteContext context;
    std::unique_ptr<Sprite> sprite(Sprite::CreateSprite_Static(owner, context));
    ASSERT_NE(sprite, nullptr);
    if (c.paused) sprite->Pause();
    sprite->AdvanceClock(c.advance);
    EXPECT_TRUE(sprite->GetDrawable()->GetTag()->DrawSprite());
    ASSERT_EQ(model.times.size(), 1u);
    EXPECT_FLOAT_EQ(model.times[0], c.drawnTime);
    EXPECT_EQ(model.updates, 1);
  }
}

TEST(SpriteTest, DestroyingTheContextsSpriteClearsIt) {
  FakeOwner owner;
  SpriteContext context;
  Sprite* sprite = Sprite::CreateSprite_Static(owner, context);
  ASSERT_NE(sprite, nullptr);
  context.sprite = sprite;
  EXPECT_EQ(owner.sprites.size(), 1u);
  EXPECT_FALSE(sprite->DrawSprite());  // no model: nothing drawn
  delete sprite;
  EXPECT_EQ(context.sprite, nullptr);
  EXPECT_TRUE(owner.sprites.empty());

  VekSpliteDrawTag lonely(nullptr);
  EXPECT_FALSE(lonely.DrawSprite());
  EXPECT_EQ(lonely.flags, 0x53);
}

TEST(SpriteTest, DrawableBoundsAreFixedAfterEveryTransformUpdate) {
  VekSpliteDrawableObject drawable;
  EXPECT_EQ(drawable.GetBoundsMaximum().x, 1.0f);
  for (int i = 0; i < 2; ++i) {
    drawable.UpdateTransform();
    EXPECT_TRUE(drawable.IsVisible());
    EXPECT_EQ(drawable.GetBoundsMinimum().x, -1000.0f);
    EXPECT_EQ(drawable.GetBoundsMinimum().z, -1000.0f);
    EXPECT_EQ(drawable.GetBoundsMaximum().y, 1000.0f);
    EXPECT_EQ(drawable.GetBoundsMaximum().w, 1.0f);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
