#pragma once

// The layout library's process-wide objects, each null until the library's
// start-up publishes it (InitializeLayoutLibrary). Scene thread only.

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace Layout {
class ILayoutObjectFactory;
class ILayoutWorld;
}  // namespace Layout
class ILayoutDisplayManager;
class ILayExternalObjectManager;

Layout::ILayoutObjectFactory* GetLayoutObjectFactory();
Layout::ILayoutWorld* GetLayoutWorld();
ILayoutDisplayManager* GetLayoutDisplayManager();
ILayExternalObjectManager* GetLayExternalObjectManager();

// Publish without destroying the previous object (tests and the start-up,
// which destroys the previous one itself); each returns the previous value.
Layout::ILayoutObjectFactory* ExchangeLayoutObjectFactory(Layout::ILayoutObjectFactory* factory);
Layout::ILayoutWorld* ExchangeLayoutWorld(Layout::ILayoutWorld* world);
ILayoutDisplayManager* ExchangeLayoutDisplayManager(ILayoutDisplayManager* manager);
ILayExternalObjectManager* ExchangeLayExternalObjectManager(ILayExternalObjectManager* manager);

}  // namespace YORB::Ulka::Engine::Lay::Parvel
