#include "Component/source/Tovi/Controls/ControlsThreadState.h"

#include <algorithm>
#include <memory>

#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/Selector.h"
#include "Component/source/Tovi/Controls/TextLayout.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/NodeDestruction.h"

namespace Tovi::Controls {

namespace {

// Every control that keeps XML nodes (a source, shown items, a selected
// item) lets go of one about to be destroyed.
void ForgetDestroyedXmlNode(const Component::Xml::DOM_Node& node) {
  ItemsControl::ForgetXmlNode(node);
  Selector::ForgetXmlNode(node);
}

}  // namespace

void ControlsThreadState::MergeFrom(ThreadContextSlot& other) {
  // A worker's shown elements join this thread's map; its text layout
  // belonged to the worker's renderer and is not taken.
  auto& from = static_cast<ControlsThreadState&>(other);
  contentOwners.merge(from.contentOwners);
  from.contentOwners.clear();
  // The worker's elements join this thread with their panel records; an
  // element known to both keeps this thread's record.
  dockSides.merge(from.dockSides);
  from.dockSides.clear();
  gridPositions.merge(from.gridPositions);
  from.gridPositions.clear();
  itemIndexes.merge(from.itemIndexes);
  from.itemIndexes.clear();
  itemOffsets.merge(from.itemOffsets);
  from.itemOffsets.clear();
  // A worker's viewers are updated by this thread's frames from now on.
  queuedScrollViewers.insert(queuedScrollViewers.end(), from.queuedScrollViewers.begin(),
                             from.queuedScrollViewers.end());
  from.queuedScrollViewers.clear();
  selectorItems.merge(from.selectorItems);
  from.selectorItems.clear();
  selectors.insert(selectors.end(), from.selectors.begin(), from.selectors.end());
  from.selectors.clear();
  itemOwners.merge(from.itemOwners);
  from.itemOwners.clear();
  for (ItemsControl* control : from.pendingRealizations) {
    if (std::find(pendingRealizations.begin(), pendingRealizations.end(), control) ==
        pendingRealizations.end()) {
      pendingRealizations.push_back(control);
    }
  }
  from.pendingRealizations.clear();
  xmlItemsControls.insert(xmlItemsControls.end(), from.xmlItemsControls.begin(), from.xmlItemsControls.end());
  from.xmlItemsControls.clear();
}

void ControlsThreadState::ForgetElement(const UIElement& element) {
  // Records outliving their element would be read for a new element made
  // at the same address.
  dockSides.erase(&element);
  gridPositions.erase(&element);
  itemIndexes.erase(&element);
  itemOffsets.erase(&element);
  itemOwners.erase(&element);
  // No selector keeps a destroyed container as its item or selected item.
  Selector::ClearItem(&element);
}

ControlsThreadState* ControlsThreadState::Find(bool create) {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  auto* state = static_cast<ControlsThreadState*>(context->GetSlot(ThreadContextSlotId::kControls));
  if (state == nullptr && create) {
    // The controls of any thread hear of destroyed XML nodes from now on.
    if (Component::Xml::GetNodeDestructionListener() == nullptr) {
      Component::Xml::SetNodeDestructionListener(&ForgetDestroyedXmlNode);
    }
    auto made = std::make_unique<ControlsThreadState>();
    state = made.get();
    context->SetSlot(ThreadContextSlotId::kControls, std::move(made));
  }
  return state;
}

TextLayout* GetThreadTextLayout() {
  ControlsThreadState* state = ControlsThreadState::Find(false);
  return state == nullptr ? nullptr : state->textLayout;
}

void SetThreadTextLayout(TextLayout* layout) {
  if (ControlsThreadState* state = ControlsThreadState::Find(layout != nullptr)) {
    state->textLayout = layout;
  }
}

}  // namespace Tovi::Controls
