#pragma once

namespace Tovi {

// The toolkit's exceptions carry nothing but their type and are thrown by
// value.
class Exception {
 public:
  virtual ~Exception() = default;
};

// A child or item index outside its collection.
class ArgumentOutOfRangeException : public Exception {};

// An operation asked of an object in the wrong state.
class InvalidOperationException : public Exception {};

}  // namespace Tovi
