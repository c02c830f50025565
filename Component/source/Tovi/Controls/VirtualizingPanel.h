#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/IItemContainerGenerator.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/PropertyPointer.h"

namespace Tovi::Controls {

// A panel that knows the generator of the items control hosting its items
// there: while one is set, the stacking panels take their extent from the
// items control instead of from their children.
class VirtualizingPanel : public Panel {
 public:
  static constexpr std::int32_t kItemContainerGeneratorId = 0;

  VirtualizingPanel();
  ~VirtualizingPanel() override;

  IItemContainerGenerator* GetItemContainerGenerator() const { return generator_.Get(); }
  bool SetItemContainerGenerator(IItemContainerGenerator* generator, ValueSource source = Local) {
    return generator_.Set(generator, source);
  }

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyPointer<IItemContainerGenerator> generator_;
};

}  // namespace Tovi::Controls
