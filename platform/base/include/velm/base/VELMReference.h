#pragma once

#include <velm/base/export.h>

#include <atomic>
#include <utility>

/// The base of objects that live on the heap for as long as handles refer to them. The count is atomic. It starts at
/// 0, in a copy too, and assignment leaves it alone.
class VELM_BASE_API VELMReferenceCount {
 public:
  virtual ~VELMReferenceCount();
  virtual void RaiseReference();
  /// Deletes the object with its last reference.
  virtual void LowerReference();
  /// The compiler's name for the object's class.
  virtual const char* GetName() const;

 protected:
  VELMReferenceCount() = default;
  VELMReferenceCount(const VELMReferenceCount&) {}
  VELMReferenceCount& operator=(const VELMReferenceCount&) { return *this; }

 private:
  std::atomic<int> m_references = 0;
};

/// One reference to a counted object, or none.
class VELM_BASE_API VELMReferenceHandle {
 public:
  explicit VELMReferenceHandle(VELMReferenceCount* object = nullptr) : m_object(object) {
    if (m_object) m_object->RaiseReference();
  }
  VELMReferenceHandle(const VELMReferenceHandle& other) : VELMReferenceHandle(other.m_object) {}
  VELMReferenceHandle& operator=(VELMReferenceHandle other) {
    std::swap(m_object, other.m_object);
    return *this;
  }
  virtual ~VELMReferenceHandle();

  virtual bool IsValid() const { return m_object != nullptr; }

 protected:
  VELMReferenceCount* object() const { return m_object; }

 private:
  VELMReferenceCount* m_object;
};
