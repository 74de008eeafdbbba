/*
 * Implements a count held inside the object, which deletes itself when its last reference is
 * lowered.
 */
#include <velm/base/VELMReference.h>

#include <typeinfo>

VELMReferenceCount::~VELMReferenceCount() = default;

void VELMReferenceCount::RaiseReference() { m_references.fetch_add(1, std::memory_order_relaxed); }

void VELMReferenceCount::LowerReference() {
  // fetch_sub yields the count before the decrement, so 1 means the last reference;
  // acquire-release ordering makes other threads' earlier writes visible to the destructor.
  if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const char* VELMReferenceCount::GetName() const { return typeid(*this).name(); }

VELMReferenceHandle::~VELMReferenceHandle() {
  if (m_object) m_object->LowerReference();
}
