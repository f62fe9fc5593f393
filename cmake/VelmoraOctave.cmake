# GNU Octave as a host: when Octave's mkoctfile is found, every plug-in is also
# built from its own sources as an Octave MEX file, build/octave/[<dir>/]<name>.mex,
# linked with the binding in host/octave/ and with Octave's own BLAS.
#
# Defines velmora_add_octave_plugin, which velmora_add_plugin calls for every
# plug-in; include this before the plug-in directories.

option(VELMORA_OCTAVE "Build the plug-ins for GNU Octave when Octave is installed" ON)

# What an Octave plug-in is built with besides its own sources, for this build
# and for the Octave package alike (paths relative to the source tree).
set(VELMORA_OCTAVE_DEFINITIONS VELMORA_HOST_OCTAVE)
set(VELMORA_OCTAVE_BINDING_SOURCES host/octave/binding.cpp)
set(VELMORA_OCTAVE_BINDING_OPTIONS -ffp-contract=off -fno-fast-math -Wall -Wextra)

set(VELMORA_OCTAVE_FOUND FALSE)
if(NOT VELMORA_OCTAVE)
  return()
endif()
if(VELMORA_SANITIZE OR VELMORA_FUZZ_COVERAGE)
  # Octave is not built with the sanitizer runtimes an instrumented MEX file needs.
  message(STATUS "velmora: no Octave plug-ins in a sanitizer or coverage build")
  return()
endif()

find_program(VELMORA_MKOCTFILE NAMES mkoctfile)
find_program(VELMORA_OCTAVE_EXECUTABLE NAMES octave-cli octave)
if(NOT VELMORA_MKOCTFILE OR NOT VELMORA_OCTAVE_EXECUTABLE)
  message(STATUS "velmora: Octave not found (install octave and octave-dev, liboctave-dev on Debian 12); "
                 "no Octave plug-ins")
  return()
endif()

# Asks mkoctfile for one of its configuration values, split into a list.
function(velmora_mkoctfile_value variable out)
  execute_process(COMMAND ${VELMORA_MKOCTFILE} -p ${variable}
                  OUTPUT_VARIABLE value ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "velmora: `mkoctfile -p ${variable}` failed")
  endif()
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

velmora_mkoctfile_value(INCFLAGS octave_include_flags)
velmora_mkoctfile_value(OCTLIBDIR octave_library_dir)
velmora_mkoctfile_value(OCTAVE_LIBS octave_libraries)
velmora_mkoctfile_value(BLAS_LIBS octave_blas_libraries)

set(octave_include_dirs "")
foreach(flag ${octave_include_flags})
  if(flag MATCHES "^-I(.+)$")
    list(APPEND octave_include_dirs ${CMAKE_MATCH_1})
  endif()
endforeach()

set(VELMORA_OCTAVE_FOUND TRUE)
set(VELMORA_OCTAVE_PLUGIN_DIR ${PROJECT_BINARY_DIR}/octave)
# Every Octave plug-in target, in the global property VELMORA_OCTAVE_PLUGINS
# (read into a variable of that name with VELMORA_PLUGINS).
set_property(GLOBAL PROPERTY VELMORA_OCTAVE_PLUGINS "")
message(STATUS "velmora: Octave found (${VELMORA_OCTAVE_EXECUTABLE}); "
               "plug-ins also built into ${VELMORA_OCTAVE_PLUGIN_DIR}")

# What any MEX file for this Octave compiles and links with: Octave's headers
# and its interpreter (the mx/mex functions).
add_library(velmora_octave_mex INTERFACE)
target_include_directories(velmora_octave_mex SYSTEM INTERFACE ${octave_include_dirs})
target_link_directories(velmora_octave_mex INTERFACE ${octave_library_dir})
target_link_libraries(velmora_octave_mex INTERFACE ${octave_libraries})

# The binding, compiled once against Octave's headers and linked into every
# Octave plug-in; with the BLAS Octave itself runs on (libblas.so.3, 32-bit
# integers).
list(TRANSFORM VELMORA_OCTAVE_BINDING_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/
     OUTPUT_VARIABLE binding_sources)
add_library(velmora_octave_binding OBJECT ${binding_sources})
target_compile_features(velmora_octave_binding PRIVATE cxx_std_17)
target_compile_options(velmora_octave_binding PRIVATE ${VELMORA_OCTAVE_BINDING_OPTIONS})
target_include_directories(velmora_octave_binding PRIVATE ${PROJECT_SOURCE_DIR}/host)
set_target_properties(velmora_octave_binding PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(velmora_octave_binding PUBLIC velmora_octave_mex
                      INTERFACE ${octave_blas_libraries} ${CMAKE_DL_LIBS})

# velmora_add_octave_plugin(<name> TARGET <target> SUBDIR <dir>
#                           SOURCES <src>... DEFINITIONS <def>...)
# Builds target <target>_octave: octave/[<dir>/]<name>.mex from the plug-in's
# sources, compiled with VELMORA_HOST_OCTAVE (the gateway becomes
# velmoraGateway, which the binding's mexFunction calls), with its help file
# octave/[<dir>/]<name>.m beside it and the index of the plug-ins in octave/.
function(velmora_add_octave_plugin name)
  cmake_parse_arguments(ARG "" "SUBDIR;TARGET" "SOURCES;DEFINITIONS" ${ARGN})
  velmora_plugin_module(${ARG_TARGET}_octave NAME ${name}
                        DIR ${VELMORA_OCTAVE_PLUGIN_DIR}/${ARG_SUBDIR} SUFFIX .mex
                        LINK velmora_octave_binding SOURCES ${ARG_SOURCES}
                        DEFINITIONS ${ARG_DEFINITIONS} ${VELMORA_OCTAVE_DEFINITIONS})
  velmora_plugin_help(${name} "${ARG_SUBDIR}" help PLACE ${VELMORA_OCTAVE_PLUGIN_DIR})
  set_property(GLOBAL APPEND PROPERTY VELMORA_OCTAVE_PLUGINS ${ARG_TARGET}_octave)
endfunction()
