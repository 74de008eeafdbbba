/*
 * Holds the unit and type given at construction and copies them out on request.
 */
#include <velm/framework/VELMDocument.h>

#include <utility>

VELMDocument::VELMDocument(VELMUnit unit, VELMString type) : m_unit(unit), m_type(std::move(type)) {}

VELMDocument::~VELMDocument() = default;

VELMResult VELMDocument::GetUnit(VELMUnit& unit) const {
  // Written before the test, so a failing call still sets the caller's variable, to Unknown.
  unit = m_unit;
  return unit == VELMUnit::Unknown ? VELMResult::Failure : VELMResult::Ok;
}

void VELMDocument::GetDocumentType(VELMString& type) const { type = m_type; }
