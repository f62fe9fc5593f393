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

# No Octave or MATLAB for Windows here. The benchmarks are built on request
# only: the drawn calls of every plug-in, for Wine to run beside the Linux
# files (scripts/run-benchmarks.sh, bench/CMakeLists.txt).
set(VELMORA_OCTAVE OFF CACHE BOOL "No Octave plug-ins in a Windows build" FORCE)
option(VELMORA_WINDOWS_BENCHMARKS "Build the drawn-call benchmarks, to run under Wine" OFF)
set(VELMORA_BENCHMARKS ${VELMORA_WINDOWS_BENCHMARKS} CACHE BOOL "Benchmarks in a Windows build" FORCE)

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

# The DLLs a plug-in may import from: the host's three and Windows' own. Its
# checks (velmora_add_binary_checks, verify/tests) read its PE file.
set(VELMORA_ALLOWED_DLLS libmx.dll libmex.dll libmwblas.dll KERNEL32.dll msvcrt.dll)
