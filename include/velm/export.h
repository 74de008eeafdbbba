#pragma once

#include <velm/base/export.h>

#ifdef VELMGeometry_EXPORTS
#define VELM_GEOMETRY_API VELM_EXPORT
#else
#define VELM_GEOMETRY_API VELM_IMPORT
#endif
