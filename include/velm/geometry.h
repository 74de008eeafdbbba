// Everything that the library exports.
#pragma once

#include <velm/base/VELMBox.h>
#include <velm/base/VELMHashMap.h>
#include <velm/base/VELMMemoryManager.h>
#include <velm/base/VELMThreadPool.h>
#include <velm/base/gk_error.h>
#include <velm/curve/VELMBaseCurve.h>
#include <velm/curve/VELMCurveCallback.h>
#include <velm/curve/VELMCurveDerivatives.h>
#include <velm/curve/VELMHandle.h>
#include <velm/curve/VELMSnapper.h>
#include <velm/curve/gk_nurbsconic.h>
#include <velm/poly/glib_point.h>
#include <velm/poly/glib_records.h>
#include <velm/poly/glib_shared.h>
#include <velm/poly/glib_utilities.h>
#include <velm/spline/VELMBSplineDef.h>
#include <velm/spline/VELMBSplineDefPolygon.h>
#include <velm/spline/VELMBSplineNetDef.h>
#include <velm/spline/VELMPolygonNet.h>
#include <velm/spline/VELMPolynetUtil.h>
#include <velm/spline/gk_approxinfo.h>
#include <velm/spline/gk_basisfunction.h>
#include <velm/spline/gk_polygonutil.h>
#include <velm/spline/gk_span.h>
