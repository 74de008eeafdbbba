#pragma once

#include <velm/framework/export.h>

#include <cstdint>
#include <string>

class VELMIdentifierCast;
class VELMRepresentation;

/// The framework's means to see one entity as another kind. Geometry needs none, and passes an empty one.
class VELMIdentifierCastHandle {
 public:
  explicit VELMIdentifierCastHandle(VELMIdentifierCast* /*cast*/ = nullptr) {}
};

/// Names one entity of a representation. It keeps neither the entity nor the representation alive.
class VELM_TARVEL_API VELMIdentifier {
 public:
  VELMIdentifier() = default;
  /// The value is a key or an address; only the owner knows which. The texts are copied, and null is empty.
  VELMIdentifier(std::uint64_t key, const char* typeTag, const VELMRepresentation* owner, const char* classWord,
                 const VELMIdentifierCastHandle& cast = VELMIdentifierCastHandle());
  VELMIdentifier(const void* address, const char* typeTag, const VELMRepresentation* owner, const char* classWord,
                 const VELMIdentifierCastHandle& cast = VELMIdentifierCastHandle());
  virtual ~VELMIdentifier();

  /// Whether there is a value.
  bool IsValid() const { return m_value != 0; }
  std::uint64_t GetKey() const { return m_value; }
  const void* GetAddress() const;
  const std::string& GetTypeTag() const { return m_typeTag; }
  const VELMRepresentation* GetOwner() const { return m_owner; }
  const std::string& GetClassWord() const { return m_classWord; }

 private:
  std::uint64_t m_value = 0;
  std::string m_typeTag;
  const VELMRepresentation* m_owner = nullptr;
  std::string m_classWord;
};
