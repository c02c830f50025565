#pragma once

// Beta, included by Alpha only.
