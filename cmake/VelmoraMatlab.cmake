# MATLAB as a host, through CMake's FindMatlab: used only when a MATLAB root
# is given (-DMatlab_ROOT_DIR=... or -DVELMORA_MATLAB_ROOT=...). Every plug-in
# is then also built with matlab_add_mex into build/matlab/[<dir>/]<name>.<mexext>.
#
# Defines velmora_add_matlab_plugin, which velmora_add_plugin calls for every
# plug-in; include this before the plug-in directories.

# The shim that gives libmwblas's BLAS routines their plain names, on Linux
# and macOS (relative to the source tree; the MATLAB build script uses it too).
set(VELMORA_MATLAB_BLAS_SHIM host/matlab/blas.cpp)

set(VELMORA_MATLAB_ROOT "" CACHE PATH "MATLAB installation to build the plug-ins for (optional)")
if(NOT Matlab_ROOT_DIR AND VELMORA_MATLAB_ROOT)
  set(Matlab_ROOT_DIR ${VELMORA_MATLAB_ROOT})
endif()
if(NOT Matlab_ROOT_DIR)
  return()
endif()

find_package(Matlab REQUIRED)  # libmx and libmex are always looked for
# libmwblas: MATLAB's BLAS, 64-bit integers.
find_library(VELMORA_MATLAB_BLAS NAMES mwblas libmwblas
             PATHS ${Matlab_ROOT_DIR}/bin/glnxa64 ${Matlab_ROOT_DIR}/bin/maci64
                   ${Matlab_ROOT_DIR}/bin/maca64 ${Matlab_ROOT_DIR}/extern/lib/win64/microsoft
             NO_DEFAULT_PATH REQUIRED)
set(VELMORA_MATLAB_PLUGIN_DIR ${PROJECT_BINARY_DIR}/matlab)
message(STATUS "velmora: MATLAB ${Matlab_VERSION_STRING} at ${Matlab_ROOT_DIR}; "
               "plug-ins also built into ${VELMORA_MATLAB_PLUGIN_DIR}")

# velmora_add_matlab_plugin(<name> TARGET <target> SUBDIR <dir>
#                           SOURCES <src>... DEFINITIONS <def>...)
# Builds target <target>_matlab from the plug-in's sources with the
# separate-complex (R2017b) interface and its _730 large-array entry points.
function(velmora_add_matlab_plugin name)
  cmake_parse_arguments(ARG "" "SUBDIR;TARGET" "SOURCES;DEFINITIONS" ${ARGN})
  set(target ${ARG_TARGET}_matlab)
  set(outdir ${VELMORA_MATLAB_PLUGIN_DIR})
  if(ARG_SUBDIR)
    set(outdir ${VELMORA_MATLAB_PLUGIN_DIR}/${ARG_SUBDIR})
  endif()
  set(sources ${ARG_SOURCES})
  if(NOT WIN32)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${VELMORA_MATLAB_BLAS_SHIM})
  endif()
  velmora_plugin_help(${name} "${ARG_SUBDIR}" help PLACE ${VELMORA_MATLAB_PLUGIN_DIR})
  # matlab_add_mex lists the help file among the target's sources, where a .m
  # file would otherwise be compiled as Objective-C.
  set_source_files_properties(${help} PROPERTIES HEADER_FILE_ONLY ON)

  matlab_add_mex(NAME ${target} MODULE SRC ${sources} OUTPUT_NAME ${name} R2017b
                 DOCUMENTATION ${help}
                 LINK_TO velmora_host_interface ${VELMORA_MATLAB_BLAS})
  velmora_kernel_options(${target})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${outdir}
                                             RUNTIME_OUTPUT_DIRECTORY ${outdir})
  # A plug-in that reports its own interface version must not also get the
  # one matlab_add_mex adds.
  get_target_property(api ${ARG_TARGET} VELMORA_API_VERSION)
  if(api)
    get_target_property(all_sources ${target} SOURCES)
    list(FILTER all_sources EXCLUDE REGEX "mexapi_version\\.(c|cpp)$")
    set_target_properties(${target} PROPERTIES SOURCES "${all_sources}")
  endif()
endfunction()
