/*
 * Answers a geometry exporter's queries with fixed results: the geometry representation type, four
 * type names, and a constant result code for the data queries defined here. Those queries look
 * nothing up: their parameters are unnamed, so the identifier is not read and no output is
 * written. Two codes are in use, NotImplemented for the helix data and the extended span, and
 * NotSupported for the rest. No state is shared, and the calls may come in any order.
 */
#include <velm/exporter/VELMGeometryExporter.h>

// Both the characters and the pointers are constant, and the literals live as long as the program,
// so a pointer may be kept without a copy. Equal text from elsewhere can have another address, so
// compare the characters and not the pointers.
const char* const VELMGeometryExporter::VELMGeometryTypeSurface = "VELMGeometryTypeSurface";
const char* const VELMGeometryExporter::VELMGeometryTypeCurve = "VELMGeometryTypeCurve";
const char* const VELMGeometryExporter::VELMGeometryTypePCurve = "VELMGeometryTypePCurve";
const char* const VELMGeometryExporter::VELMGeometryTypePoint = "VELMGeometryTypePoint";

const VELMRepType& VELMGeometryExporter::GetType() const { return VELMRepType::Geometry; }

// The outputs keep whatever the caller had in them, so the result must be tested before they are
// read.
VELMResult VELMGeometryExporter::GetCurveParameterization(const VELMIdentifier&, double&, double&, bool&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetCurveDomain(const VELMIdentifier&, double[2]) { return VELMResult::NotSupported; }

// The code here differs from that of the neighbouring queries: a caller that tests for
// NotSupported alone would take this answer for another kind of failure.
VELMResult VELMGeometryExporter::GetNurbsCurvHelixData(const VELMIdentifier&, double*, double*, double*, double*, int&,
                                                       double&, double&) {
  return VELMResult::NotImplemented;
}

// The array pointers stay as they were passed in. Nothing is allocated, so after this answer there
// is nothing to free.
VELMResult VELMGeometryExporter::GetIntersectionCurveData(const VELMIdentifier&, VELMIdentifier&, VELMIdentifier&, int&,
                                                          double*&, double**&, double**&, bool&, bool&, double&,
                                                          double&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetIntersectionCurveChartData(const VELMIdentifier&, double&, double&) {
  return VELMResult::NotSupported;
}

// The counterpart of GetIntersectionCurveData, which allocates nothing here. Pointers that are
// passed in are neither freed nor set to null.
VELMResult VELMGeometryExporter::DeleteIntersectionCurveData(int, double*&, double**&, double**&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetSPCurveData(const VELMIdentifier&, VELMIdentifier&, VELMIdentifier&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetCurveEvalAtParam(const VELMIdentifier&, double, double[3], double[3]) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetCurveLimits(const VELMIdentifier&, double[3], double[3]) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetPCurveParameterization(const VELMIdentifier&, double&, double&, bool&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetPCurveDomain(const VELMIdentifier&, double[2]) { return VELMResult::NotSupported; }

VELMResult VELMGeometryExporter::GetSurfaceParameterization(const VELMIdentifier&, double&, double&, double&, double&,
                                                            double&, double&, bool&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetSurfaceEvalAtParam(const VELMIdentifier&, const double[2], double[3], double[3]) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetSurfaceExtendedSpan(const VELMIdentifier&, double*, double*) {
  return VELMResult::NotImplemented;
}

VELMResult VELMGeometryExporter::GetNurbsSurfaceHelixData(const VELMIdentifier&, double*, double*, double*, int&,
                                                          double&, double&) {
  return VELMResult::NotImplemented;
}

VELMResult VELMGeometryExporter::GetRevolvedSurfaceProfileLimitsData(const VELMIdentifier&, bool&, double*, double&,
                                                                     bool&, double*, double&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceData(const VELMIdentifier&, VELMIdentifier&,
                                                                              VELMIdentifier&, VELMIdentifier&,
                                                                              double[2], VELMBlendConvexity&) {
  return VELMResult::NotSupported;
}

VELMResult VELMGeometryExporter::GetConstantRadiusRollingBallBlendSurfaceSpineExtentsData(const VELMIdentifier&,
                                                                                          double[3], double[3]) {
  return VELMResult::NotSupported;
}
