#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace Platform {

// The interlocked operations: full barriers on naturally aligned 32- and 64-bit
// integers. Windows' LONG is 32 bits, so fields that the original accessed
// this way are std::int32_t here (never long, which is 64 bits on Linux), and
// they are declared without volatile: these operations give the ordering.
template <class T>
concept InterlockedInteger = std::integral<T> &&(sizeof(T) == 4 || sizeof(T) == 8);

// Results follow the Win32 calls: Increment/Decrement answer the new value,
// the others the value before the operation. The stored value wraps like the
// atomic operation does; the answer is computed unsigned so it wraps the same
// way instead of overflowing.
template <InterlockedInteger T>
inline T InterlockedIncrement(T* target) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(std::atomic_ref<T>(*target).fetch_add(1)) + U{1});
}
template <InterlockedInteger T>
inline T InterlockedDecrement(T* target) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(std::atomic_ref<T>(*target).fetch_sub(1)) - U{1});
}
template <InterlockedInteger T>
inline T InterlockedExchange(T* target, std::type_identity_t<T> value) {
  return std::atomic_ref<T>(*target).exchange(value);
}
template <InterlockedInteger T>
inline T InterlockedExchangeAdd(T* target, std::type_identity_t<T> value) {
  return std::atomic_ref<T>(*target).fetch_add(value);
}
// Stores exchange when *target equals comparand; answers the old value either way.
template <InterlockedInteger T>
inline T InterlockedCompareExchange(T* target, std::type_identity_t<T> exchange,
                                    std::type_identity_t<T> comparand) {
  std::atomic_ref<T>(*target).compare_exchange_strong(comparand, exchange);
  return comparand;
}
template <InterlockedInteger T>
inline T InterlockedAnd(T* target, std::type_identity_t<T> value) {
  return std::atomic_ref<T>(*target).fetch_and(value);
}
template <InterlockedInteger T>
inline T InterlockedOr(T* target, std::type_identity_t<T> value) {
  return std::atomic_ref<T>(*target).fetch_or(value);
}
template <InterlockedInteger T>
inline T InterlockedXor(T* target, std::type_identity_t<T> value) {
  return std::atomic_ref<T>(*target).fetch_xor(value);
}

// A plain read done the way the original did it (an interlocked add of 0).
template <InterlockedInteger T>
inline T InterlockedRead(const T* target) {
  return std::atomic_ref<T>(*const_cast<T*>(target)).load();
}

// The 64-bit names of the original, for code that spells them out.
inline std::int64_t InterlockedIncrement64(std::int64_t* target) {
  return InterlockedIncrement(target);
}
inline std::int64_t InterlockedDecrement64(std::int64_t* target) {
  return InterlockedDecrement(target);
}
inline std::int64_t InterlockedExchange64(std::int64_t* target, std::int64_t value) {
  return InterlockedExchange(target, value);
}
inline std::int64_t InterlockedExchangeAdd64(std::int64_t* target, std::int64_t value) {
  return InterlockedExchangeAdd(target, value);
}
inline std::int64_t InterlockedCompareExchange64(std::int64_t* target, std::int64_t exchange,
                                                 std::int64_t comparand) {
  return InterlockedCompareExchange(target, exchange, comparand);
}

template <class T>
inline T* InterlockedExchangePointer(T** target, T* value) {
  return std::atomic_ref<T*>(*target).exchange(value);
}
template <class T>
inline T* InterlockedCompareExchangePointer(T** target, T* exchange, T* comparand) {
  std::atomic_ref<T*>(*target).compare_exchange_strong(comparand, exchange);
  return comparand;
}

inline void MemoryBarrier() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace Platform
