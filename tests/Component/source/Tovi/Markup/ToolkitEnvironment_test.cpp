// Every test of this program runs with the toolkit registered.

#include "tests/Component/source/Tovi/ToolkitTestEnvironment.h"
