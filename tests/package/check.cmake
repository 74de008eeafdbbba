# Installs the build in BUILD, moves the installation, and builds and runs a host against it; then holds the host and
# the LIBRARY to what they must record and export.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGV} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(scratch ${BUILD}/tests/package)
file(REMOVE_RECURSE ${scratch})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${scratch}/installed)
file(RENAME ${scratch}/installed ${scratch}/moved)
run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${scratch}/host -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_PREFIX_PATH=${scratch}/moved)
run(${CMAKE_COMMAND} --build ${scratch}/host)
run(${scratch}/host/translator)

# An exported allocation operator would replace the host's own.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
if(symbols MATCHES " _Z(nw|na|dl|da)[^\n]*")
  message(FATAL_ERROR "the library exports${CMAKE_MATCH_0}")
endif()

# A host records each library under its versioned SONAME, so that a release that breaks the ABI cannot be loaded in its
# place.
execute_process(COMMAND ${OBJDUMP} -p ${scratch}/host/translator OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
foreach(library VELMGeometry VELMTarvel VELMBase)
  if(NOT headers MATCHES "NEEDED +lib${library}\\.so\\.${SOVERSION}\n")
    message(FATAL_ERROR "the host does not record lib${library}.so.${SOVERSION}")
  endif()
endforeach()

# Of velm::detail, only the bases of exported classes, and the argument types of a few private members, are exported,
# as docs/architecture.md lists them: anything else there is a helper that escaped.
set(exported_details
  BSplineDef BSpline BInterp BSplineSplitUtil BSplineMergeUtil BSplineDiscUtil PolygonLocator MappedCurve BSCurve
  LineCurve LineDef EllipseDef LineUtil CurveDerivatives Snapper SnapController UnitVectorSnapper SnapperStack
  BoxedSurface SplineBySpanValue NetDirection Joint Insertion)
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY} OUTPUT_VARIABLE demangled COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "velm::detail::[A-Za-z0-9_]+" details "${demangled}")
list(REMOVE_DUPLICATES details)
foreach(detail IN LISTS details)
  string(REPLACE "velm::detail::" "" name ${detail})
  if(NOT name IN_LIST exported_details)
    message(FATAL_ERROR "the library exports ${detail}, which is not the base of an exported class")
  endif()
endforeach()
