#pragma once

// A forward position over an ordered map of the layout library: the key and
// value of the current entry, the step to the next one and the end test.

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

template <class Map>
class TIBinaryIterator {
 public:
  virtual ~TIBinaryIterator() = default;
  virtual typename Map::key_type GetKey() const = 0;
  virtual typename Map::mapped_type GetValue() const = 0;
  virtual void Next() = 0;
  virtual bool IsEnd() const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common
