#pragma once
// One owner for every kind of handle: a file descriptor, a listing, a window,
// a COM pointer. The kind is a value type, the function that closes it and
// the value that stands for "none"; each kind gets an alias beside the
// platform's services (handles_posix.h, handles_win32.h).
#include <type_traits>
#include <utility>

namespace tamsel {

template <class T>
constexpr T no_value() {
  return T{};
}

// Close returns whether closing succeeded, which close() passes on: for a
// written file that is the last word on whether its data arrived.
template <class T, bool (*Close)(T), T (*None)() = no_value<T>>
class unique_resource {
 public:
  unique_resource() = default;
  explicit unique_resource(T value) : value_(value) {}
  ~unique_resource() { reset(); }
  unique_resource(unique_resource&& other) noexcept : value_(other.release()) {}
  unique_resource& operator=(unique_resource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  unique_resource(const unique_resource&) = delete;
  unique_resource& operator=(const unique_resource&) = delete;

  T get() const { return value_; }
  bool valid() const { return value_ != None(); }
  explicit operator bool() const { return valid(); }

  // Pointers (windows, listings, COM interfaces) are used through the owner.
  T operator->() const requires std::is_pointer_v<T> { return value_; }

  // For functions that hand out a new handle through a T* argument.
  T* put() {
    reset();
    return &value_;
  }

  // For COM functions that hand out an interface through a void** argument.
  void** put_void() requires std::is_pointer_v<T> { return reinterpret_cast<void**>(put()); }

  // Gives the handle up without closing it.
  T release() { return std::exchange(value_, None()); }

  void reset(T value = None()) {
    if (valid()) Close(value_);
    value_ = value;
  }

  // Closes now; true when there was nothing to close or closing succeeded.
  bool close() {
    if (!valid()) return true;
    return Close(release());
  }

 private:
  T value_ = None();
};

}  // namespace tamsel
