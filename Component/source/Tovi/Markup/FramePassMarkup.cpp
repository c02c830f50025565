#include "Component/source/Tovi/Markup/FramePassMarkup.h"

#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Markup {

void InstallFramePassMarkup() {
  InstallThreadContext().GetFramePassHooks().deliverLoadedMarkup = [] {
    XamlReaderAsync::UpdateLoader();
    XamlControlContainer::FlushReleaseQueue();
  };
}

}  // namespace Tovi::Markup
