#pragma once

// A drawing-rank header of the include fixture: it includes nothing.
