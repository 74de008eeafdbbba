#pragma once

#include <velm/base/VELMReference.h>
#include <velm/framework/VELMDocument.h>
#include <velm/framework/VELMIdentifier.h>

// Services of a full framework, which this one only names.
class VELMAttributeExporter;
class VELMDocumentFactory;
class VELMOptions;
class VELMTranslationContext;

/// The kind of data that a representation holds.
class VELM_TARVEL_API VELMRepType {
 public:
  static const VELMRepType Geometry;

  explicit constexpr VELMRepType(const char* name) : m_name(name) {}
  const char* GetName() const { return m_name; }

 private:
  const char* m_name;
};

/// One aspect of a document, and the owner of the identifiers that name its entities.
class VELM_TARVEL_API VELMRepresentation : public VELMReferenceCount {
 public:
  ~VELMRepresentation() override;
  virtual const VELMRepType& GetType() const = 0;
  virtual bool IsExporter() const = 0;
};

/// A representation that translators read.
///
/// A full framework drives it through the operations below. This one has no options, attributes, persistent names or
/// translation context, and its answers say so.
class VELM_TARVEL_API VELMExportRepresentation : public VELMRepresentation {
 public:
  ~VELMExportRepresentation() override;

  bool IsExporter() const override { return true; }
  virtual VELMDocument* GetDocument() const { return m_document; }
  virtual VELMTranslationContext* GetTranslationContext() const { return nullptr; }
  virtual VELMDocumentFactory* GetDocumentFactory() const { return nullptr; }
  virtual VELMResult InitializeOptions() { return VELMResult::Ok; }
  virtual VELMOptions* GetOptions() const { return nullptr; }
  virtual VELMResult SetOption(const VELMString& /*name*/, const VELMString& /*value*/) {
    return VELMResult::NotSupported;
  }
  virtual VELMResult GetOption(const VELMString& /*name*/, VELMString& /*value*/) const {
    return VELMResult::NotSupported;
  }
  virtual VELMResult GetUserOption(const VELMString& /*name*/, VELMString& /*value*/) const {
    return VELMResult::NotSupported;
  }
  virtual VELMResult ProcessUserOptions() { return VELMResult::Ok; }
  virtual bool IsThreadSafe() const { return false; }
  virtual VELMOptions* GetRequiredOptions() const { return nullptr; }
  virtual VELMAttributeExporter* GetAttributeExporter() const { return nullptr; }
  virtual VELMResult GetPID(const VELMIdentifier& /*id*/, VELMString& /*name*/) const {
    return VELMResult::NotSupported;
  }
  virtual VELMResult DoPreProcess() { return VELMResult::Ok; }
  virtual VELMResult DoPostProcess() { return VELMResult::Ok; }

 protected:
  /// The document may be null; otherwise it must outlive the representation.
  explicit VELMExportRepresentation(VELMDocument* document) : m_document(document) {}

 private:
  VELMDocument* m_document;
};
