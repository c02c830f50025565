#include "tools/MapData/SampleWind.h"

namespace Tools::MapData {

std::string WindObjectName(const SampleWind& wind) {
  return std::string(wind.instance) + kWindObjectSuffix;
}

}  // namespace Tools::MapData
