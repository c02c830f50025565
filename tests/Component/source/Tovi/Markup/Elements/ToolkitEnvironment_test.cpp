// Every test of this program runs with the toolkit registered: the element
// creators and the markup factory are installed by the registration.

#include "tests/Component/source/Tovi/ToolkitTestEnvironment.h"
