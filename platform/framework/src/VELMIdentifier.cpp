/*
 * Keeps a key or an address in one 64-bit value, beside copies of the texts and a plain pointer to
 * the owner. A zero key or a null address gives an identifier that is not valid.
 */
#include <velm/framework/VELMIdentifier.h>

#include <bit>

VELMIdentifier::VELMIdentifier(std::uint64_t key, const char* typeTag, const VELMRepresentation* owner,
                               const char* classWord, const VELMIdentifierCastHandle& /*cast*/)
    : m_value(key), m_typeTag(typeTag ? typeTag : ""), m_owner(owner), m_classWord(classWord ? classWord : "") {}

VELMIdentifier::VELMIdentifier(const void* address, const char* typeTag, const VELMRepresentation* owner,
                               const char* classWord, const VELMIdentifierCastHandle& cast)
    : VELMIdentifier(std::bit_cast<std::uint64_t>(address), typeTag, owner, classWord, cast) {}

VELMIdentifier::~VELMIdentifier() = default;

// Meaningful only if the identifier was built from an address; a key comes back as a pointer that
// must not be dereferenced.
const void* VELMIdentifier::GetAddress() const { return std::bit_cast<const void*>(m_value); }
