# How a plug-in is built: one shared library per plug-in, exporting its
# gateway (and mexfilerequiredapiversion where it has one) and nothing else,
# with floating-point contraction off so no product and sum are ever fused.

set(VELMORA_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)
# The registry: the global property VELMORA_PLUGINS lists every plug-in
# target in the order they are added, VELMORA_FAMILIES every family (in the
# order their folders are added) and VELMORA_FAMILY_TITLE_<family> its title.
# The top-level CMakeLists.txt copies VELMORA_PLUGINS into a variable of the
# same name once the families are added, for the folders after them.
set_property(GLOBAL PROPERTY VELMORA_PLUGINS "")
set_property(GLOBAL PROPERTY VELMORA_FAMILIES "")
# The file name ending of a plug-in for the embedded host: a shared object,
# or a MEX file of MATLAB's form (.mexw64, .mexw32, .mexa64), which
# cmake/VelmoraWindows.cmake and cmake/VelmoraMatlabLibraries.cmake set.
if(NOT DEFINED VELMORA_PLUGIN_SUFFIX)
  set(VELMORA_PLUGIN_SUFFIX .so)
endif()
# Every compiler builtin the sources use has a portable fallback
# (host/portable.h); this option compiles the fallbacks everywhere, as a
# compiler without the builtins (MSVC) would.
option(VELMORA_PORTABLE_FALLBACKS "Use the portable fallbacks of every compiler builtin" OFF)
if(VELMORA_PORTABLE_FALLBACKS)
  add_compile_definitions(VELMORA_PORTABLE_FALLBACKS)
endif()
# Options of every kernel and gateway, whichever build compiles them.
set(VELMORA_KERNEL_COMPILE_OPTIONS -ffp-contract=off -fno-fast-math -Wall -Wextra)
# What a plug-in exports (relative to the source tree).
set(VELMORA_EXPORT_MAP cmake/plugin.map)

# Sanitizer builds (each in a build directory of its own). VELMORA_SANITIZE
# instruments the plug-ins, the embedded host and the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, any report ending the
# program; VELMORA_FUZZ_COVERAGE adds libFuzzer's coverage instrumentation
# (clang), so a fuzzer sees the branches of the plug-ins it loads.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_FUZZ_COVERAGE "Instrument for libFuzzer coverage (clang only)" OFF)

# velmora_sanitize(<target> [PUBLIC_LINK]): the sanitizer flags of this build
# on <target>. PUBLIC_LINK also links whatever links <target> with the
# sanitizer runtimes (the embedded host, which every test, benchmark and demo
# links).
function(velmora_sanitize target)
  cmake_parse_arguments(ARG "PUBLIC_LINK" "" "" ${ARGN})
  set(flags "")
  if(VELMORA_FUZZ_COVERAGE)
    list(APPEND flags -fsanitize=fuzzer-no-link)
  endif()
  if(VELMORA_SANITIZE)
    list(APPEND flags -fsanitize=address,undefined -fno-sanitize-recover=all
         -fno-omit-frame-pointer)
  endif()
  if(NOT flags)
    return()
  endif()
  set(link_flags ${flags})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # One shared runtime for the program and the plug-ins it loads, found
    # where the compiler keeps it.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(runtime_dir "${runtime}" DIRECTORY)
    list(APPEND link_flags -shared-libsan -Wl,-rpath,${runtime_dir})
  endif()
  target_compile_options(${target} PRIVATE ${flags})
  if(ARG_PUBLIC_LINK)
    target_link_options(${target} PUBLIC ${link_flags})
  else()
    target_link_options(${target} PRIVATE ${link_flags})
  endif()
endfunction()

# Compile options every kernel and gateway gets.
function(velmora_kernel_options target)
  target_compile_features(${target} PRIVATE cxx_std_17)
  target_compile_options(${target} PRIVATE ${VELMORA_KERNEL_COMPILE_OPTIONS})
  if(VELMORA_ARCH)
    target_compile_options(${target} PRIVATE -march=${VELMORA_ARCH})
  endif()
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  velmora_sanitize(${target})
endfunction()

# velmora_plugin_module(<target> NAME <name> DIR <dir> SUFFIX <suffix>
#                       LINK <library>... SOURCES <src>... DEFINITIONS <def>...)
# One plug-in library for one host: <dir>/<name><suffix>, linked to that
# host's binding, exporting only what the export map names.
function(velmora_plugin_module target)
  cmake_parse_arguments(ARG "" "NAME;DIR;SUFFIX" "LINK;SOURCES;DEFINITIONS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  velmora_kernel_options(${target})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
  target_link_libraries(${target} PRIVATE velmora_host_interface ${ARG_LINK})
  if(VELMORA_WINDOWS)
    # A PE file exports what the sources mark __declspec(dllexport)
    # (mex_host.h): the gateway and mexfilerequiredapiversion.
    set_target_properties(${target} PROPERTIES
      PREFIX "" SUFFIX ${ARG_SUFFIX} OUTPUT_NAME ${ARG_NAME}
      LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR})
    return()
  endif()
  if(VELMORA_MACOS)
    # A Mach-O bundle exports what its exported-symbols list names
    # (cmake/VelmoraMacos.cmake); ld64 refuses any undefined name no stub
    # gives.
    set(exports ${PROJECT_BINARY_DIR}/macos-exports/${target}.txt)
    set_target_properties(${target} PROPERTIES
      PREFIX "" SUFFIX ${ARG_SUFFIX} OUTPUT_NAME ${ARG_NAME}
      LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR} VELMORA_MACOS_EXPORTS_FILE ${exports})
    target_link_options(${target} PRIVATE ${VELMORA_MACOS_LINK_OPTIONS}
                        -Wl,-exported_symbols_list,${exports})
    # Written once the registry knows whether the plug-in has an interface
    # version (the arguments of a deferred call are read when it runs).
    cmake_language(EVAL CODE
      "cmake_language(DEFER CALL velmora_macos_exports [[${target}]] [[${exports}]])")
    return()
  endif()
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/${VELMORA_EXPORT_MAP} -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ${ARG_SUFFIX} OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_DIR}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/${VELMORA_EXPORT_MAP})
  if(VELMORA_HOST_LIBRARIES)
    # A MEX file for MATLAB on Linux finds libmx.so and the others already
    # loaded by the host, never by a path of this build (the link-time
    # stand-ins in imports/).
    set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  endif()
endfunction()

# velmora_plugin_help: each plug-in's help file and the index of them all.
include(VelmoraHelp)

# velmora_plugin_family(<title> CATALOGUE <header>): the plug-ins this folder
# adds are a family named by the folder (scatter, pages, ...), with <title>
# as the package's index and description name it ("Index-list updates"), and
# <header> of the folder its message catalogue, whose failures (in namespace
# velmora::<family>) the help texts quote (cmake/VelmoraHelp.cmake).
function(velmora_plugin_family title)
  cmake_parse_arguments(ARG "" "CATALOGUE" "" ${ARGN})
  if(NOT ARG_CATALOGUE)
    message(FATAL_ERROR "velmora: family ${CMAKE_CURRENT_SOURCE_DIR}: no CATALOGUE")
  endif()
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_property(GLOBAL APPEND PROPERTY VELMORA_FAMILIES ${family})
  set_property(GLOBAL PROPERTY VELMORA_FAMILY_TITLE_${family} "${title}")
  set_property(GLOBAL PROPERTY VELMORA_FAMILY_CATALOGUE_${family}
               ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CATALOGUE})
endfunction()

# velmora_add_plugin(<name> [API_VERSION] SUMMARY <summary> SOURCES <src>...
#                    [DEFINITIONS <def>...] [SUBDIR <dir>])
# Builds plug-in <name> for the embedded host into plugins/[<dir>/]<name>.so,
# and for every other host this build knows (Octave, MATLAB) from the same
# sources. Its target is <name>, or <name>_<dir> for a build in a folder of
# its own (nearestNodeLookup_win64; a "/" in <dir> becomes "_"), as the
# generated plug-in lists name it too (cmake/VelmoraPackage.cmake).
# SUMMARY: what it does, in one sentence: the first line of its help
# (%<NAME> <summary>) and its entry in the index of the plug-ins.
# API_VERSION: it reports its interface version (one of its sources defines
# mexfilerequiredapiversion, which it then exports too; its export check
# fails when the two disagree). The folder that adds it has named its family
# (velmora_plugin_family).
function(velmora_add_plugin name)
  cmake_parse_arguments(ARG "API_VERSION" "SUBDIR;SUMMARY" "SOURCES;DEFINITIONS" ${ARGN})
  if(NOT ARG_SUMMARY)
    message(FATAL_ERROR "velmora: plug-in ${name}: no SUMMARY (the first line of its help)")
  endif()
  set(target ${name})
  set(folder .)
  set(file ${name})
  if(ARG_SUBDIR)
    string(REPLACE "/" "_" target_folder ${ARG_SUBDIR})
    set(target ${name}_${target_folder})
    set(folder ${ARG_SUBDIR})
    set(file ${ARG_SUBDIR}/${name})
  endif()
  # The embedded host's build links the host itself; a build of MATLAB's MEX
  # files links the import libraries of MATLAB's libraries, as a MEX file
  # for MATLAB does.
  set(host_link velmora_embedded)
  if(VELMORA_HOST_LIBRARIES)
    set(host_link velmora_mex_imports)
  endif()
  velmora_plugin_module(${target} NAME ${name} DIR ${VELMORA_PLUGIN_DIR}/${ARG_SUBDIR}
                        SUFFIX ${VELMORA_PLUGIN_SUFFIX} LINK ${host_link}
                        SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  # The registry: VELMORA_PLUGINS lists every plug-in target, and each
  # target says which plug-in it is, where it lies below the plug-in
  # directory (its folder, "." for none, and its file there), which family
  # it belongs to (the folder that registers it: scatter, pages, ...),
  # whether it reports its interface version, what it exports, its summary,
  # and its definitions and sources (relative to the source tree). Whatever
  # must know every plug-in reads it from here: the CMake code directly, everything else through the
  # plug-in lists written from it (velmora_write_plugin_list).
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(titled GLOBAL PROPERTY VELMORA_FAMILY_TITLE_${family} SET)
  if(NOT titled)
    message(FATAL_ERROR "velmora: plug-in ${name}: its folder ${family}/ names no family "
                        "title (velmora_plugin_family(<title>) before it)")
  endif()
  set(sources "")
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND sources ${source})
  endforeach()
  # What the plug-in exports, by the names its sources give them.
  set(exports mexFunction)
  if(ARG_API_VERSION)
    list(APPEND exports mexfilerequiredapiversion)
  endif()
  set_target_properties(${target} PROPERTIES VELMORA_API_VERSION "${ARG_API_VERSION}"
                        VELMORA_PLUGIN_EXPORTS "${exports}"
                        VELMORA_PLUGIN_NAME ${name} VELMORA_PLUGIN_FOLDER ${folder}
                        VELMORA_PLUGIN_FILE ${file} VELMORA_PLUGIN_FAMILY ${family}
                        VELMORA_PLUGIN_DEFINITIONS "${ARG_DEFINITIONS}"
                        VELMORA_PLUGIN_SOURCES "${sources}"
                        VELMORA_PLUGIN_SUMMARY "${ARG_SUMMARY}")
  set_property(GLOBAL APPEND PROPERTY VELMORA_PLUGINS ${target})
  velmora_plugin_help(${name} "${ARG_SUBDIR}" help)

  if(COMMAND velmora_add_octave_plugin)
    velmora_add_octave_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  if(COMMAND velmora_add_matlab_plugin)
    velmora_add_matlab_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
endfunction()
