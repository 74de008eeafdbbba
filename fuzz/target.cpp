// The libFuzzer target. On bad data an operation may refuse, report or throw Gk_Exception; it must not crash, hang,
// leak or leave its memory. To repeat a finding, give the program the file that the fuzzer saved.
#include "exercises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Gk_ErrMgr::setHandler([](const Gk_ErrMgr::Report&) {});
  Input in({data, size});
  try {
    in.oneOf({exercisePartition,
              exerciseCurveDef<2>,
              exerciseCurveDef<3>,
              exerciseNetDef,
              exerciseCurveInterpolation<2>,
              exerciseCurveInterpolation<3>,
              exerciseNetInterpolation,
              exerciseCurve<2>,
              exerciseCurve<3>,
              exerciseFitting,
              exerciseSurface,
              exerciseExporter,
              exercisePolynomialCurve,
              exercisePolynomialSurface,
              exerciseFlatCurve,
              exerciseFlatSurface,
              exerciseCurveOnSurface,
              exercisePlugins,
              exerciseSequencer,
              exercisePolynomialConversions})(in);
  } catch (const Gk_Exception&) {
    // The geometry was turned down while it was being made.
  }
  return 0;
}
