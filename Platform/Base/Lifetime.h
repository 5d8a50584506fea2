#pragma once
// Weak handles of engine objects that can be destroyed while code still holds them.
// A handle tests empty from the moment its object is destroyed; the object's memory may go
// later, but no handle can reach it, because every access checks the shared alive flag first.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace plat {

// Thrown when code dereferences a handle whose object was destroyed.
class DestroyedObjectError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Lifetime {
 public:
  Lifetime() : alive_(std::make_shared<bool>(true)) {}
  ~Lifetime() { *alive_ = false; }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  bool Alive() const { return *alive_; }
  void End() { *alive_ = false; }
  const std::shared_ptr<bool>& Token() const { return alive_; }

 private:
  std::shared_ptr<bool> alive_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* p, std::shared_ptr<const bool> alive) : ptr_(p), alive_(std::move(alive)) {
    if (!ptr_) alive_.reset();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& o) : ptr_(o.RawUnchecked()), alive_(o.Token()) {}

  // The object, or nullptr once it is destroyed.
  T* get() const { return (alive_ && *alive_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  bool Destroyed() const { return ptr_ && !get(); }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  T& Checked() const {
    T* p = get();
    if (!p) throw DestroyedObjectError(ptr_ ? "the object was destroyed but is still accessed"
                                            : "the handle is empty");
    return *p;
  }

  // A destroyed object compares equal to null, as engine code expects.
  friend bool operator==(const Weak& a, const Weak& b) { return a.get() == b.get(); }
  friend bool operator==(const Weak& a, std::nullptr_t) { return a.get() == nullptr; }

  template <class U>
  Weak<U> StaticCast() const { return Weak<U>(static_cast<U*>(ptr_), alive_); }
  template <class U>
  Weak<U> DynamicCast() const {
    U* u = dynamic_cast<U*>(get());
    return u ? Weak<U>(u, alive_) : Weak<U>();
  }

  // For conversions between handle types only; never dereference.
  T* RawUnchecked() const { return ptr_; }
  const std::shared_ptr<const bool>& Token() const { return alive_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace plat
