/*
 * Exports the framework's symbols where VELMTarvel_EXPORTS is defined and imports them elsewhere.
 */
#pragma once

#include <velm/base/export.h>

#ifdef VELMTarvel_EXPORTS
#define VELM_TARVEL_API VELM_EXPORT
#else
#define VELM_TARVEL_API VELM_IMPORT
#endif
