#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Yorb::Http {

// What the transport's threads hand to a request's owner thread: one record
// per notification, posted into the request's queue and taken by its pump.
struct HttpEvent {
  enum Type : std::int32_t {
    kSendRequestHeaderComplete = 0,
    kWriteComplete = 1,
    kReceiveHeader = 2,
    kReceiveData = 3,
    kReceiveComplete = 4,
    kAsyncError = 5,
    kCancel = 6,
  };

  explicit HttpEvent(Type type) : type(type) {}
  virtual ~HttpEvent() = default;
  HttpEvent(const HttpEvent&) = delete;
  HttpEvent& operator=(const HttpEvent&) = delete;

  // A body makes and drops one record per 1024-byte step: each thread keeps
  // a few dropped records' blocks for the next it makes.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  Type type;
};

// The raw response header block, zero-terminated UTF-16 text.
struct ReceiveHeaderEvent final : HttpEvent {
  explicit ReceiveHeaderEvent(std::uint32_t characters)
      : HttpEvent(kReceiveHeader), size(characters), text(new char16_t[characters + 1]()) {}
  std::uint32_t size;
  std::unique_ptr<char16_t[]> text;
};

struct ReceiveDataEvent final : HttpEvent {
  explicit ReceiveDataEvent(std::uint32_t count) : HttpEvent(kReceiveData), count(count) {}
  std::uint32_t count;
};

struct AsyncErrorEvent final : HttpEvent {
  AsyncErrorEvent(std::uintptr_t result, std::uint32_t error)
      : HttpEvent(kAsyncError), result(result), error(error) {}
  std::uintptr_t result;
  std::uint32_t error;
};

}  // namespace Yorb::Http
