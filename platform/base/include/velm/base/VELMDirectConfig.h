#pragma once

#include <velm/base/VELMString.h>
#include <velm/base/export.h>

/// The types of document whose translators take geometry directly, without approximation. None until the host adds
/// some.
class VELM_BASE_API VELMDirectConfig {
 public:
  static void AddDirectDocType(const VELMString& type);
  static bool IsDirectDocType(const VELMString& type);
};
