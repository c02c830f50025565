#include "Component/source/Tovi/Controls/BulletDecorator.h"

#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

BulletDecorator::BulletDecorator() {
  grid_.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kAuto, 0.0f}});
  grid_.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kAuto, 0.0f}});
  Grid::SetColumn(bullet_, 0);
  Grid::SetColumn(presenter_, 1);
  grid_.GetChildren().Add(bullet_);
  grid_.GetChildren().Add(presenter_);
  bullet_.SetSkinSize(Size{kBulletSize, kBulletSize});
  bullet_.SetWidth(kAutoLength);
  bullet_.SetHeight(kAutoLength);
  bullet_.SetHorizontalAlignment(HorizontalAlignment::Center);
  bullet_.SetVerticalAlignment(VerticalAlignment::Center);
  grid_.SetHorizontalAlignment(HorizontalAlignment::Left);
  grid_.SetVerticalAlignment(VerticalAlignment::Top);
  SetChild(&grid_, false);
}

BulletDecorator::~BulletDecorator() {
  // The members go before the decorator part: the grid must stop being the
  // shown child while it still exists.
  if (GetChild() == &grid_) {
    SetChild(nullptr, false);
  }
}

}  // namespace Tovi::Controls
