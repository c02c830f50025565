#pragma once

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/Decorator.h"
#include "Component/source/Tovi/Controls/Grid.h"

namespace Tovi::Controls {

// A decorator that shows a 16 by 16 bullet beside a content presenter, in a
// grid of two Auto columns it holds as its child. The bullet's look and what
// the presenter shows come from styles and templates. Setting another
// "Child" leaves the grid, bullet and presenter alive but unshown.
class BulletDecorator : public Decorator {
 public:
  // The bullet: an element whose look comes from styles alone.
  class BulletControl final : public FrameworkElement {};

  static constexpr float kBulletSize = 16.0f;

  BulletDecorator();
  ~BulletDecorator() override;

  BulletControl& GetBullet() { return bullet_; }
  Grid& GetGrid() { return grid_; }
  ContentPresenter& GetPresenter() { return presenter_; }

 private:
  BulletControl bullet_;
  Grid grid_;
  ContentPresenter presenter_;
};

}  // namespace Tovi::Controls
