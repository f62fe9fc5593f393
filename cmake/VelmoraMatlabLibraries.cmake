# The host as MATLAB's own libraries: a plug-in built as MATLAB's MEX file
# for its platform links the host operations from libmx (mx...) and libmex
# (mex...) and its BLAS routines from libmwblas, by the names the host header
# declares, and nothing else of a host; the embedded host stands in under
# those three library names (verify/embedded/) and loads such files.
#
# Three builds are of this form:
#   - Windows (cmake/VelmoraWindows.cmake): <name>.mexw64 / .mexw32, the
#     three as DLLs, the plug-ins linking import libraries (dlltool);
#   - MATLAB on Linux, -DVELMORA_MATLAB_STANDIN=ON (scripts/build-matlab-linux.sh):
#     <name>.mexa64, the three as libmx.so, libmex.so and libmwblas.so, the
#     plug-ins linking link-time stand-ins of them (imports/lib*.so, each
#     defining exactly its names), so that a plug-in's NEEDED entries are
#     those of MATLAB's libraries and an operation the header does not
#     declare fails the link. libmwblas for Linux exports the Fortran names
#     (dsymm_, ...) with 64-bit integers, as MATLAB's does; the plug-ins
#     reach them through host/matlab/blas.cpp, as under MATLAB.
#   - macOS (cmake/VelmoraMacos.cmake): <name>.mexmaci64 / .mexmaca64, the
#     plug-ins linking text stubs (imports/lib*.tbd) of @rpath/libmx.dylib,
#     @rpath/libmex.dylib, @rpath/libmwblas.dylib (the Fortran names, as on
#     Linux) and of /usr/lib/libSystem.B.dylib, whose stub lists only the
#     names VELMORA_LIBSYSTEM_ALLOWED allows.
#
# The one list of the names, by library, is host/host_operations.h (which
# host/mex_host.h checks against its declarations), read here through the
# preprocessor into VELMORA_HOST_OPERATIONS_<library> for libmx, libmex and
# libmwblas (plain names), in every build. Include after VelmoraWindows and
# before the plug-in directories. Sets VELMORA_HOST_LIBRARIES when this
# build is one of the two.

option(VELMORA_MATLAB_STANDIN
       "Build every plug-in as MATLAB's Linux MEX file (.mexa64), the embedded host standing in as libmx.so, libmex.so, libmwblas.so"
       OFF)
set(VELMORA_HOST_LIBRARIES FALSE)
set(VELMORA_MATLAB_STANDIN_BUILD FALSE)
if(VELMORA_WINDOWS OR VELMORA_MACOS)
  set(VELMORA_HOST_LIBRARIES TRUE)
elseif(VELMORA_MATLAB_STANDIN)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    message(FATAL_ERROR "velmora: VELMORA_MATLAB_STANDIN builds MATLAB's Linux MEX files, on Linux")
  endif()
  if(VELMORA_SANITIZE OR VELMORA_FUZZ_COVERAGE)
    message(FATAL_ERROR "velmora: VELMORA_MATLAB_STANDIN is a build of its own, not instrumented")
  endif()
  set(VELMORA_HOST_LIBRARIES TRUE)
  set(VELMORA_MATLAB_STANDIN_BUILD TRUE)
  set(VELMORA_PLUGIN_SUFFIX .mexa64)
  # What this tree is for: the MEX files and the suites that load them. The
  # Octave plug-ins and the benchmarks are the normal build's.
  set(VELMORA_OCTAVE OFF CACHE BOOL "No Octave plug-ins in the MATLAB stand-in build" FORCE)
  set(VELMORA_BENCHMARKS OFF CACHE BOOL "No benchmarks in the MATLAB stand-in build" FORCE)
  # Programs and host libraries side by side, as on Windows.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endif()

# ---- the host operations, from the host header ------------------------------

# velmora_host_operations(): VELMORA_HOST_LIBRARY_NAMES (libmx libmex
# libmwblas) and VELMORA_HOST_OPERATIONS_<library>, the operations each
# exports to a plug-in by their plain names, as host/host_operations.h lists
# them: its X-macro expanded by the C preprocessor into a CMake command.
function(velmora_host_operations)
  set(dir ${PROJECT_BINARY_DIR}/host_operations)
  file(CONFIGURE OUTPUT ${dir}/expand.c CONTENT [[
#include "host_operations.h"
#define VELMORA_LISTED(library, name) library name
set(VELMORA_HOST_OPERATION_TABLE VELMORA_HOST_OPERATIONS(VELMORA_LISTED))
]])
  execute_process(COMMAND ${CMAKE_C_COMPILER} -E -P -I${PROJECT_SOURCE_DIR}/host ${dir}/expand.c
                  OUTPUT_FILE ${dir}/operations.cmake RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "velmora: host/host_operations.h does not expand with ${CMAKE_C_COMPILER}")
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/host/host_operations.h)
  include(${dir}/operations.cmake)
  set(libraries libmx libmex libmwblas)
  foreach(library ${libraries})
    set(operations_${library} "")
  endforeach()
  while(VELMORA_HOST_OPERATION_TABLE)
    list(POP_FRONT VELMORA_HOST_OPERATION_TABLE library name)
    if(NOT library IN_LIST libraries)
      message(FATAL_ERROR "velmora: host/host_operations.h: ${name} of no host library (${library})")
    endif()
    list(APPEND operations_${library} ${name})
  endwhile()
  set(VELMORA_HOST_LIBRARY_NAMES ${libraries} PARENT_SCOPE)
  foreach(library ${libraries})
    set(VELMORA_HOST_OPERATIONS_${library} ${operations_${library}} PARENT_SCOPE)
  endforeach()
endfunction()

velmora_host_operations()
if(NOT VELMORA_HOST_LIBRARIES)
  return()
endif()
message(STATUS "velmora: host operations: libmx ${VELMORA_HOST_OPERATIONS_libmx}; "
               "libmex ${VELMORA_HOST_OPERATIONS_libmex}; libmwblas ${VELMORA_HOST_OPERATIONS_libmwblas}")

# The names each library exports to a plug-in: on Windows libmwblas exports
# the BLAS routines by their plain names, on Linux by their Fortran names.
set(VELMORA_LIBRARY_OPERATIONS_libmx ${VELMORA_HOST_OPERATIONS_libmx})
set(VELMORA_LIBRARY_OPERATIONS_libmex ${VELMORA_HOST_OPERATIONS_libmex})
if(VELMORA_WINDOWS)
  set(VELMORA_LIBRARY_OPERATIONS_libmwblas ${VELMORA_HOST_OPERATIONS_libmwblas})
else()
  list(TRANSFORM VELMORA_HOST_OPERATIONS_libmwblas APPEND _
       OUTPUT_VARIABLE VELMORA_LIBRARY_OPERATIONS_libmwblas)
endif()

# ---- what a plug-in links in place of a host --------------------------------

# velmora_macos_stub(<library> <install name> <symbol>...): imports/<library>.tbd,
# a text stub (TBD v4) of the dynamic library <install name> exporting the
# Mach-O symbols <symbol>... (a C name with its leading underscore).
function(velmora_macos_stub library install_name)
  list(JOIN ARGN ", " symbols)
  file(CONFIGURE OUTPUT ${VELMORA_IMPORT_DIR}/${library}.tbd CONTENT
"--- !tapi-tbd
tbd-version:     4
targets:         [ ${VELMORA_TBD_TARGET} ]
install-name:    '${install_name}'
current-version: 1
exports:
  - targets:     [ ${VELMORA_TBD_TARGET} ]
    symbols:     [ ${symbols} ]
...
" @ONLY)
endfunction()

# The import libraries, in imports/: on Windows from module definition files
# (dlltool); on macOS text stubs; on Linux shared objects named as MATLAB's (SONAME libmx.so, ...)
# that define each name as an empty function, for the link only.
set(VELMORA_IMPORT_DIR ${PROJECT_BINARY_DIR}/imports)
set(import_libraries "")
foreach(library ${VELMORA_HOST_LIBRARY_NAMES})
  set(names ${VELMORA_LIBRARY_OPERATIONS_${library}})
  if(VELMORA_WINDOWS)
    list(JOIN names "\n" lines)
    file(CONFIGURE OUTPUT ${VELMORA_IMPORT_DIR}/${library}.def
         CONTENT "LIBRARY ${library}.dll\nEXPORTS\n${lines}\n" @ONLY)
    add_custom_command(OUTPUT ${VELMORA_IMPORT_DIR}/${library}.dll.a
      COMMAND ${CMAKE_DLLTOOL} -d ${VELMORA_IMPORT_DIR}/${library}.def
              -l ${VELMORA_IMPORT_DIR}/${library}.dll.a -D ${library}.dll
      DEPENDS ${VELMORA_IMPORT_DIR}/${library}.def
      COMMENT "Import library ${library}.dll.a from the host header")
    list(APPEND import_libraries ${VELMORA_IMPORT_DIR}/${library}.dll.a)
  elseif(VELMORA_MACOS)
    list(TRANSFORM names PREPEND _ OUTPUT_VARIABLE symbols)
    velmora_macos_stub(${library} @rpath/${library}.dylib ${symbols})
    list(APPEND import_libraries ${VELMORA_IMPORT_DIR}/${library}.tbd)
  else()
    list(TRANSFORM names APPEND "(void) {}" OUTPUT_VARIABLE lines)
    list(TRANSFORM lines PREPEND "void ")
    list(JOIN lines "\n" lines)
    file(CONFIGURE OUTPUT ${VELMORA_IMPORT_DIR}/${library}.c
         CONTENT "/* Written by cmake/VelmoraMatlabLibraries.cmake: the names ${library}.so\n   exports to a plug-in, for the link only. */\n${lines}\n" @ONLY)
    string(REGEX REPLACE "^lib" "" short ${library})
    add_library(velmora_import_${short} SHARED ${VELMORA_IMPORT_DIR}/${library}.c)
    set_target_properties(velmora_import_${short} PROPERTIES
      OUTPUT_NAME ${short} LIBRARY_OUTPUT_DIRECTORY ${VELMORA_IMPORT_DIR})
    list(APPEND import_libraries velmora_import_${short})
  endif()
endforeach()

add_library(velmora_mex_imports INTERFACE)
if(VELMORA_MACOS)
  # As on Linux, the BLAS shim as an archive: only a plug-in that calls a
  # BLAS routine takes it in, and only that one keeps libmwblas
  # (-dead_strip_dylibs, cmake/VelmoraMacos.cmake).
  velmora_macos_stub(libSystem /usr/lib/libSystem.B.dylib ${VELMORA_LIBSYSTEM_ALLOWED})
  target_link_libraries(velmora_mex_imports INTERFACE velmora_matlab_blas_shim ${import_libraries}
                        ${VELMORA_IMPORT_DIR}/libSystem.tbd)
elseif(VELMORA_WINDOWS)
  add_custom_target(velmora_import_libraries DEPENDS ${import_libraries})
  add_dependencies(velmora_mex_imports velmora_import_libraries)
  # Statically, the C++ and GCC runtimes (no libstdc++-6.dll, libgcc_s_*.dll
  # or libwinpthread-1.dll, which a MATLAB installation does not have).
  target_link_libraries(velmora_mex_imports INTERFACE ${import_libraries})
  target_link_options(velmora_mex_imports INTERFACE -static -static-libgcc -static-libstdc++)
else()
  # velmora_matlab_blas_shim (host/CMakeLists.txt): the BLAS names on
  # libmwblas's Fortran names, as an archive, so that only a plug-in that
  # calls a BLAS routine takes it in, and only that one needs libmwblas.so
  # (--as-needed, as with an import library on Windows).
  target_link_libraries(velmora_mex_imports INTERFACE velmora_matlab_blas_shim ${import_libraries})
  target_link_options(velmora_mex_imports INTERFACE -Wl,--as-needed)
  # The C and C++ runtime a MATLAB installation has, besides its own three.
  set(VELMORA_ALLOWED_NEEDED libmx.so libmex.so libmwblas.so
      libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6)
endif()
