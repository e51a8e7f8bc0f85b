#pragma once

#include <utility>

// Owning handle for an intrusively reference-counted engine object (byte streams and
// the stores behind arrays and dictionaries). T provides AddRef() and Release(), where
// Release() destroys the object when the count drops to zero.
//
// A freshly constructed object already holds one reference; TkvRefPtr::Adopt takes that
// reference over without adding one, the constructor from a raw pointer adds one.
template <typename T>
class TkvRefPtr {
 public:
  TkvRefPtr() = default;
  explicit TkvRefPtr(T* object) : FObject(object) {
    if (FObject) FObject->AddRef();
  }
  static TkvRefPtr Adopt(T* object) {
    TkvRefPtr ref;
    ref.FObject = object;
    return ref;
  }
  TkvRefPtr(const TkvRefPtr& other) : TkvRefPtr(other.FObject) {}
  template <typename U>
  TkvRefPtr(const TkvRefPtr<U>& other) : TkvRefPtr(other.Get()) {}
  TkvRefPtr(TkvRefPtr&& other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
  template <typename U>
  TkvRefPtr(TkvRefPtr<U>&& other) noexcept : FObject(other.Detach()) {}
  ~TkvRefPtr() { Reset(); }

  TkvRefPtr& operator=(TkvRefPtr other) noexcept {
    std::swap(FObject, other.FObject);
    return *this;
  }

  void Reset() {
    if (FObject) std::exchange(FObject, nullptr)->Release();
  }
  // Gives up the reference without releasing it; the caller now holds it.
  T* Detach() { return std::exchange(FObject, nullptr); }

  T* Get() const { return FObject; }
  T* operator->() const { return FObject; }
  T& operator*() const { return *FObject; }
  explicit operator bool() const { return FObject != nullptr; }

 private:
  T* FObject = nullptr;
};
