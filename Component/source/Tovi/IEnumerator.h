#pragma once

namespace Tovi::Collections {

// A cursor over a sequence of elements: it starts before the first one;
// MoveNext advances and answers whether there is an element at the new
// position; Current answers it (null outside the sequence); Reset goes
// back before the first.
template <class T>
class IEnumerator {
 public:
  IEnumerator() = default;
  IEnumerator(const IEnumerator&) = default;
  IEnumerator& operator=(const IEnumerator&) = default;
  virtual ~IEnumerator() = default;

  virtual T* Current() const = 0;
  virtual bool MoveNext() = 0;
  virtual void Reset() = 0;
};

}  // namespace Tovi::Collections
