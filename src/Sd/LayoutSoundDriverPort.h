#pragma once

namespace YORB::Ulka::Engine::Sd {

namespace Layout {
class ILayoutSoundPort;
}

// The layout sounds' way to their driver sounds: the driver creates them in
// place (a sound of a 3D bus stays in the driver), the handle functions
// command them under the facade lock. The facade installs it on the layout
// manager it makes.
Layout::ILayoutSoundPort& GetLayoutSoundDriverPort();

}  // namespace YORB::Ulka::Engine::Sd
