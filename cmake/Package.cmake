# The relocatable package behind find_package(VELMGeometry).
include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VELMGeometry)
install(TARGETS VELMBase VELMTarvel VELMGeometry EXPORT VELMGeometryTargets)
install(DIRECTORY platform/base/include/ platform/framework/include/ include/ TYPE INCLUDE)
install(EXPORT VELMGeometryTargets NAMESPACE VELM:: FILE VELMGeometryConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(VELMGeometryConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VELMGeometryConfigVersion.cmake DESTINATION ${package_dir})
