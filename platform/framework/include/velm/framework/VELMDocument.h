#pragma once

#include <velm/base/VELMString.h>
#include <velm/base/VELMUnit.h>
#include <velm/framework/export.h>

/// The document that a translator writes. A host with more to say overrides the two queries.
class VELM_TARVEL_API VELMDocument {
 public:
  explicit VELMDocument(VELMUnit unit = VELMUnit::Unknown, VELMString type = {});
  virtual ~VELMDocument();

  /// Fails when the unit is unknown.
  virtual VELMResult GetUnit(VELMUnit& unit) const;
  virtual void GetDocumentType(VELMString& type) const;

 private:
  VELMUnit m_unit;
  VELMString m_type;
};
