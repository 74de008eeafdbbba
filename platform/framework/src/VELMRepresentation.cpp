/*
 * Defines the geometry kind and the representations' destructors.
 */
#include <velm/framework/VELMRepresentation.h>

// constinit guarantees that it is ready before any dynamic initialisation runs.
constinit const VELMRepType VELMRepType::Geometry("Geometry");

VELMRepresentation::~VELMRepresentation() = default;

VELMExportRepresentation::~VELMExportRepresentation() = default;
