#pragma once

// Each library marks its exported names with VELM_<LIBRARY>_API, which is one of these two.
#ifdef _WIN32
#define VELM_EXPORT __declspec(dllexport)
#define VELM_IMPORT __declspec(dllimport)
#else
#define VELM_EXPORT __attribute__((visibility("default")))
#define VELM_IMPORT VELM_EXPORT
#endif

#ifdef VELMBase_EXPORTS
#define VELM_BASE_API VELM_EXPORT
#else
#define VELM_BASE_API VELM_IMPORT
#endif
