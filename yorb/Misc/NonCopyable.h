#pragma once

namespace Yorb::Misc {

// Base of classes whose objects own something that must not be duplicated:
// copy construction and copy assignment are not available to derived classes.
class NonCopyable {
 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;

 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;
};

}  // namespace Yorb::Misc
