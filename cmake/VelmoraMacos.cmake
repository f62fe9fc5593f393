# macOS builds (cmake/toolchains/x86_64-apple-macos.cmake, arm64-apple-macos.cmake):
# every plug-in as a MEX file of MATLAB's form, a Mach-O bundle,
# <name>.mexmaci64 for Intel Macs or <name>.mexmaca64 for Apple silicon.
#
# A plug-in imports the host operations from @rpath/libmx.dylib (mx...) and
# @rpath/libmex.dylib (mex...), its BLAS routines from @rpath/libmwblas.dylib
# (the page products only) and a few C library functions from
# /usr/lib/libSystem.B.dylib, by their names, through text stubs (.tbd) the
# build writes (cmake/VelmoraMatlabLibraries.cmake). It exports _mexFunction
# (and _mexfilerequiredapiversion where it has one) and nothing else.
#
# Nothing in such a tree runs: it holds the plug-ins, their help and the
# checks of each file (read on this machine by llvm-objdump and
# verify/macos/). The suites run the files in a Linux tree of their own with
# the Mach-O loader (docs/macos.md, scripts/build-macos.sh).
#
# Include before the plug-in directories; outside macOS it only names the
# plug-ins' ending in such a suite tree.

# The two platforms, by processor (as Darwin and as Linux name it): the MEX
# file's ending and Mach-O's CPU type (the minimum macOS is the toolchain's).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(VELMORA_MACOS_PLATFORM maci64)
  set(VELMORA_MACHO_CPU X86_64)
  set(VELMORA_MACHO_ARCH x86_64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(arm64|aarch64)$")
  set(VELMORA_MACOS_PLATFORM maca64)
  set(VELMORA_MACHO_CPU ARM64)
  set(VELMORA_MACHO_ARCH arm64)
endif()

set(VELMORA_MACOS FALSE)
# VELMORA_MACOS_FILES: this tree's plug-in files are macOS files, built here
# or run here by the suites.
set(VELMORA_MACOS_FILES FALSE)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  # A Linux tree that runs the suites on a macOS tree's files
  # (scripts/build-macos.sh): its embedded host opens plug-ins with the
  # Mach-O loader (VELMORA_MACHO_PLUGINS, verify/macho/) under this
  # processor's MEX file name, from the directory VELMORA_PLUGIN_DIR names
  # when the suites run (the macOS tree's plugins/).
  # run-program.sh runs one of the tree's programs as its tests do (under
  # the cross-compiling emulator, where there is one), for the scripts.
  # VELMORA_MACOS_TREE, where given, is the macOS tree whose files the suites
  # run: VELMORA_MACOS_MISBEHAVING is then its build of the suites' own
  # misbehaving plug-in (below).
  set(VELMORA_MACOS_TREE "" CACHE PATH "The macOS tree whose MEX files this tree's suites run")
  if(VELMORA_MACHO_PLUGINS AND VELMORA_MACOS_PLATFORM)
    set(VELMORA_MACOS_FILES TRUE)
    set(VELMORA_PLUGIN_SUFFIX .mex${VELMORA_MACOS_PLATFORM})
    if(VELMORA_MACOS_TREE)
      set(VELMORA_MACOS_MISBEHAVING
          ${VELMORA_MACOS_TREE}/fixtures/misbehaving${VELMORA_PLUGIN_SUFFIX})
    endif()
    set(emulator "")
    foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
      string(APPEND emulator "'${word}' ")
    endforeach()
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/run-program.sh
         CONTENT "# Written by cmake/VelmoraMacos.cmake.\nexec @emulator@\"$@\"\n" @ONLY)
  endif()
  return()
endif()
set(VELMORA_MACOS TRUE)
set(VELMORA_MACOS_FILES TRUE)
if(NOT VELMORA_MACOS_PLATFORM)
  message(FATAL_ERROR "velmora: macOS builds are for x86_64 or arm64, not ${CMAKE_SYSTEM_PROCESSOR}")
endif()
set(VELMORA_PLUGIN_SUFFIX .mex${VELMORA_MACOS_PLATFORM})
# The stubs' target, as text-based stubs name it.
set(VELMORA_TBD_TARGET ${VELMORA_MACHO_ARCH}-macos)

# What this tree is for: the MEX files and their checks. The suites, the
# Octave plug-ins and the benchmarks are built for Linux.
set(VELMORA_OCTAVE OFF CACHE BOOL "No Octave plug-ins in a macOS build" FORCE)
set(VELMORA_BENCHMARKS OFF CACHE BOOL "No benchmarks in a macOS build" FORCE)
set(VELMORA_TESTS OFF CACHE BOOL "The suites run the macOS files in a Linux tree" FORCE)
# The embedded host's configure step looks for Linux's 64-bit BLAS below a
# multiarch directory a Darwin tree has not; nothing of verify/ is built here
# (below), so the reference BLAS's name stands in.
set(VELMORA_BLAS64_REFERENCE blas64 CACHE FILEPATH "Not used in a macOS build")

# The system library's names a plug-in may import, and no other: those the
# plug-ins call (the raise path's snprintf and strchr, host/failure.h), the
# stack protector's guard and handler (on by default for Darwin) and the
# lazy binder of ld64's stubs. A plug-in that calls anything else fails to
# link (the stub lists only these) and fails its check: a name is added
# here when a plug-in truly needs it.
set(VELMORA_LIBSYSTEM_ALLOWED
    _snprintf _strchr
    ___stack_chk_guard ___stack_chk_fail
    dyld_stub_binder)

# Link options of every plug-in: a bundle, exporting only what
# velmora_macos_exports lists; search paths of the host libraries given by
# the host at run time (@rpath); the host libraries a plug-in calls nothing
# of left out (-dead_strip_dylibs: libmwblas only for the page products);
# code no export reaches removed.
set(VELMORA_MACOS_LINK_OPTIONS -nostdlib -Wl,-dead_strip -Wl,-dead_strip_dylibs)

# velmora_macos_exports(<target> <file>): the exported-symbols list of
# <target>, written to <file>: _mexFunction and, where a source defines it,
# _mexfilerequiredapiversion.
function(velmora_macos_exports target file)
  get_target_property(names ${target} VELMORA_PLUGIN_EXPORTS)
  list(TRANSFORM names PREPEND _)
  list(JOIN names "\n" lines)
  file(CONFIGURE OUTPUT ${file} CONTENT "${lines}\n" @ONLY)
endfunction()

# ---- the checks of every MEX file --------------------------------------------

# Once every plug-in is registered, the checks of each file, under the names
# the other builds give theirs:
#   exports.<target>                  verify/macos/check_macho.sh: a bundle of
#     this CPU type, exactly the exports named, only the four libraries
#     (libmwblas exactly when it calls a BLAS routine), every imported name
#     in its library's list, the minimum macOS version;
#   no_fused_multiply_add.<target>    verify/tests/check_no_fma.sh, reading the
#     Mach-O code with llvm-objdump;
#   code_signature.<target>           (arm64) verify/macos/check_code_signature.py:
#     the ad-hoc signature's page hashes match the file.
function(velmora_add_macos_checks)
  set(dir ${PROJECT_BINARY_DIR}/macos-checks)
  # The names each library may give a plug-in, one "<library> <name>" a line.
  set(lines "")
  foreach(library ${VELMORA_HOST_LIBRARY_NAMES})
    foreach(name ${VELMORA_LIBRARY_OPERATIONS_${library}})
      string(APPEND lines "${library} _${name}\n")
    endforeach()
  endforeach()
  foreach(name ${VELMORA_LIBSYSTEM_ALLOWED})
    string(APPEND lines "libSystem ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/imports.txt CONTENT "${lines}" @ONLY)
  # check_no_fma.sh disassembles with objdump: here that is llvm-objdump,
  # which reads Mach-O code of both processors.
  file(MAKE_DIRECTORY ${dir}/bin)
  foreach(name objdump aarch64-linux-gnu-objdump)
    file(CREATE_LINK ${CMAKE_OBJDUMP} ${dir}/bin/${name} SYMBOLIC)
  endforeach()
  set(checks ${PROJECT_SOURCE_DIR}/verify/macos)
  foreach(target ${VELMORA_PLUGINS})
    get_target_property(exports ${target} VELMORA_MACOS_EXPORTS_FILE)
    add_test(NAME exports.${target}
             COMMAND sh ${checks}/check_macho.sh ${CMAKE_OBJDUMP} $<TARGET_FILE:${target}>
                     ${VELMORA_MACHO_CPU} ${CMAKE_OSX_DEPLOYMENT_TARGET} ${exports} ${dir}/imports.txt)
    add_test(NAME no_fused_multiply_add.${target}
             COMMAND sh ${PROJECT_SOURCE_DIR}/verify/tests/check_no_fma.sh
                     --arch ${VELMORA_MACHO_ARCH} $<TARGET_FILE:${target}>)
    set_tests_properties(no_fused_multiply_add.${target} PROPERTIES
                         ENVIRONMENT_MODIFICATION PATH=path_list_prepend:${dir}/bin)
    if(VELMORA_MACHO_ARCH STREQUAL "arm64")
      add_test(NAME code_signature.${target}
               COMMAND python3 ${checks}/check_code_signature.py $<TARGET_FILE:${target}>)
    endif()
  endforeach()
endfunction()

# What verifies and demonstrates is built for Linux: every folder that
# registers no plug-in is left out of this tree's default target (its
# plug-ins and their help are what it builds).
function(velmora_macos_leave_out_verification)
  set(registering "")
  foreach(target ${VELMORA_PLUGINS})
    get_target_property(folder ${target} SOURCE_DIR)
    list(APPEND registering ${folder})
  endforeach()
  get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    if(NOT folder IN_LIST registering)
      set_property(DIRECTORY ${folder} PROPERTY EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()
endfunction()

# The suites' plug-in that breaks the host's rules on purpose
# (verify/tests/fixtures/), as a bundle like the others, for a suite tree's
# host tests: fixtures/misbehaving<suffix>, not a registered plug-in.
function(velmora_add_macos_misbehaving)
  velmora_plugin_module(velmora_misbehaving NAME misbehaving DIR ${PROJECT_BINARY_DIR}/fixtures
                        SUFFIX ${VELMORA_PLUGIN_SUFFIX} LINK velmora_mex_imports
                        SOURCES ${PROJECT_SOURCE_DIR}/verify/tests/fixtures/misbehaving.cpp)
  set_target_properties(velmora_misbehaving PROPERTIES VELMORA_PLUGIN_EXPORTS mexFunction)
endfunction()

enable_testing()
cmake_language(DEFER CALL velmora_add_macos_misbehaving)
cmake_language(DEFER CALL velmora_add_macos_checks)
cmake_language(DEFER CALL velmora_macos_leave_out_verification)
