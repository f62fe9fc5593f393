# Windows builds (MinGW-w64, cmake/toolchains/): every plug-in as a MEX file
# of MATLAB's form, <name>.mexw64 or, for 32-bit Windows, <name>.mexw32.
#
# A plug-in imports the host operations from libmx.dll (mx...) and libmex.dll
# (mex...) and its BLAS routines from libmwblas.dll, by the names the host
# header declares, through import libraries made from that header
# (cmake/VelmoraMatlabLibraries.cmake, shared with MATLAB's Linux build). It
# carries its own C and C++ runtime (linked statically), so beyond those
# three it needs only Windows' own DLLs, and it exports mexFunction (and mexfilerequiredapiversion where it has one),
# undecorated on both targets.
#
# The embedded host is built as those three DLLs (verify/embedded/), the
# suites run under Wine (scripts/wine-run.sh, CMake's cross-compiling
# emulator) and load the MEX files with LoadLibrary.
#
# Include before the plug-in directories; does nothing outside Windows.

set(VELMORA_WINDOWS FALSE)
if(NOT WIN32)
  return()
endif()
if(NOT MINGW)
  message(FATAL_ERROR "velmora: Windows builds use MinGW-w64 (cmake/toolchains/)")
endif()
set(VELMORA_WINDOWS TRUE)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(VELMORA_PLUGIN_SUFFIX .mexw64)
  set(VELMORA_WINDOWS_PLATFORM win64)
  set(VELMORA_PE_MACHINE "x86-64")
  set(VELMORA_PE_FORMAT pei-x86-64)
else()
  set(VELMORA_PLUGIN_SUFFIX .mexw32)
  set(VELMORA_WINDOWS_PLATFORM win32)
  set(VELMORA_PE_MACHINE "i386")
  set(VELMORA_PE_FORMAT pei-i386)
endif()

# No Octave or MATLAB for Windows here; the benchmarks are measured on Linux.
set(VELMORA_OCTAVE OFF CACHE BOOL "No Octave plug-ins in a Windows build" FORCE)
set(VELMORA_BENCHMARKS OFF CACHE BOOL "No benchmarks in a Windows build" FORCE)

# GoogleTest from Debian's sources (/usr/src/googletest), compiled for this
# target: cmake/windows/FindGTest.cmake answers find_package(GTest).
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)

# The C library's printf family as C99 has it (%zu, truncation), as on Linux,
# not the older one of msvcrt.dll.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# Programs and DLLs side by side in bin/, so that the test programs find the
# host DLLs and the plug-ins find them once loaded.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# Every test program runs under Wine, in a Windows process.
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
find_program(VELMORA_WINE NAMES wine REQUIRED)

# The C++ runtime DLLs of this compiler, for the programs that verify (the
# test programs and the embedded host share one runtime, so an exception
# thrown in the host is caught in a test); the plug-ins link it statically.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE velmora_stdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE velmora_pthread_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(velmora_stdcxx_dir "${velmora_stdcxx_dll}" DIRECTORY)
get_filename_component(velmora_pthread_dir "${velmora_pthread_dll}" DIRECTORY)
set(VELMORA_WINE_DLL_PATH ${PROJECT_BINARY_DIR}/bin ${velmora_stdcxx_dir} ${velmora_pthread_dir})
list(JOIN VELMORA_WINE_DLL_PATH ":" velmora_wine_dll_path)
file(WRITE ${PROJECT_BINARY_DIR}/wine-dll-path.txt "${velmora_wine_dll_path}\n")

# The host operations, the import libraries made from the host header and
# what a plug-in links in place of a host (velmora_mex_imports): the
# machinery of every build of MATLAB's MEX files, in
# cmake/VelmoraMatlabLibraries.cmake.

# ---- the checks of every MEX file --------------------------------------------

# The export check of every plug-in (verify/tests: exports.<target>) reads an
# ELF dynamic symbol table; a PE file lists its exports in its export
# directory. In a Windows build the check of each plug-in is
# verify/windows/check_pe.sh instead, under the same name: machine type (file
# format), exactly the exports named, imports only from the host DLLs and
# Windows' own, no fused multiply-add, and no x87 arithmetic in the objects
# of its own sources. (The fused multiply-add check, check_no_fma.sh, reads
# PE files as they are.)
set(VELMORA_ALLOWED_DLLS libmx.dll libmex.dll libmwblas.dll KERNEL32.dll msvcrt.dll)
function(add_test)
  set(target "")
  if(ARGC GREATER 1 AND ARGV0 STREQUAL "NAME" AND ARGV1 MATCHES "^exports\\.(.+)$")
    set(target ${CMAKE_MATCH_1})
  endif()
  if(target AND TARGET ${target})
    get_target_property(api ${target} VELMORA_API_VERSION)
    set(exports mexFunction)
    if(api)
      list(APPEND exports mexfilerequiredapiversion)
    endif()
    list(JOIN exports "," exports)
    list(JOIN VELMORA_ALLOWED_DLLS "," dlls)
    _add_test(NAME ${ARGV1}
      COMMAND sh ${PROJECT_SOURCE_DIR}/verify/windows/check_pe.sh ${CMAKE_OBJDUMP}
              $<TARGET_FILE:${target}> ${VELMORA_PE_FORMAT} ${exports} ${dlls}
              $<TARGET_OBJECTS:${target}>)
    return()
  endif()
  _add_test(${ARGV})
endfunction()

# velmora_windows_suites_left_out(<suite>...): suites that are not built in
# this build, with their discovered tests removed from verify/tests.
function(velmora_windows_suites_left_out)
  set(dir ${PROJECT_SOURCE_DIR}/verify/tests)
  get_property(includes DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES)
  foreach(suite ${ARGN})
    set_target_properties(${suite} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    list(FILTER includes EXCLUDE REGEX "/${suite}\\[[0-9]+\\]_include\\.cmake$")
    message(STATUS "velmora: ${suite} is not built for ${VELMORA_WINDOWS_PLATFORM}")
  endforeach()
  set_property(DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES ${includes})
endfunction()

# velmora_windows_cases_left_out(<test>...): cases of the suites in
# verify/tests that state sizes of 2^32 and more, which a 32-bit process
# cannot hold (there the host refuses the array, or another check comes
# first): shown as disabled in this build, by their discovered names.
function(velmora_windows_cases_left_out)
  set(dir ${PROJECT_SOURCE_DIR}/verify/tests)
  set(script ${PROJECT_BINARY_DIR}/verify/tests/cases_left_out.cmake)
  set(names "")
  foreach(name ${ARGN})
    string(APPEND names " \"${name}\"")
  endforeach()
  file(WRITE ${script} "# Written by cmake/VelmoraWindows.cmake.\n"
       "foreach(name${names})\n"
       "  set_tests_properties(\"\${name}\" PROPERTIES DISABLED TRUE)\n"
       "endforeach()\n")
  set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
