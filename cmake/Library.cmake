# velm_add_library(<name> <header folder> <source folder>)
# Defines the shared library VELM<name>, known to its users as VELM::<name>. On ELF its file carries the package's
# version, and its SONAME the major one (libVELM<name>.so.1), which a host records and which changes with the ABI.
function(velm_add_library name headers sources)
  set(target VELM${name})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${sources}/*.cpp)
  add_library(${target} SHARED ${files})
  add_library(VELM::${name} ALIAS ${target})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/${headers}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  set_target_properties(${target} PROPERTIES
    EXPORT_NAME ${name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    INSTALL_RPATH $ORIGIN
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  else()
    # Lets the compiler inline one exported function into another.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  endif()
endfunction()
