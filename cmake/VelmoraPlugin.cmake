# How a plug-in is built: one shared library per plug-in, exporting its
# gateway (and mexfilerequiredapiversion where it has one) and nothing else,
# with floating-point contraction off so no product and sum are ever fused.

set(VELMORA_PLUGIN_DIR ${PROJECT_BINARY_DIR}/plugins)
set(VELMORA_PLUGINS "" CACHE INTERNAL "Every plug-in target")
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

# velmora_source_defines(<source> <function> <out>): <out> is TRUE when
# <source> defines <function>, as a gateway defines mexFunction: a line that
# starts "void <function>(" or 'extern "C" void <function>('. CMake reads the
# source again whenever it changes.
function(velmora_source_defines source function out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^(extern \"C\"[ \t]+)?void[ \t]+${function}[ \t]*[(]")
  if(lines)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# velmora_add_plugin(<name> SOURCES <src>... [DEFINITIONS <def>...]
#                    [SUBDIR <dir>])
# Builds plug-in <name> for the embedded host into plugins/[<dir>/]<name>.so,
# and for every other host this build knows (Octave, MATLAB) from the same
# sources. Its target is <name>, or <name>_<dir> for a build in a folder of
# its own (nearestNodeLookup_win64; a "/" in <dir> becomes "_"), as the
# readers of the plug-in list name it too (verify/registry/). The plug-in
# reports its interface version (exports mexfilerequiredapiversion) when one
# of its sources defines that function.
function(velmora_add_plugin name)
  cmake_parse_arguments(ARG "" "SUBDIR" "SOURCES;DEFINITIONS" ${ARGN})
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
  # whether it reports its interface version, and its definitions and
  # sources (relative to the source tree). Whatever must know every plug-in
  # reads it from here: the CMake code directly, everything else through the
  # plug-in list written from it (velmora_write_plugin_list).
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(sources "")
  set(api_version FALSE)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    velmora_source_defines(${source} mexfilerequiredapiversion defines)
    if(defines)
      set(api_version TRUE)
    endif()
    set_property(DIRECTORY APPEND PROPERTY VELMORA_REGISTERED_SOURCES ${source})
    file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
    list(APPEND sources ${source})
  endforeach()
  set_target_properties(${target} PROPERTIES VELMORA_API_VERSION "${api_version}"
                        VELMORA_PLUGIN_NAME ${name} VELMORA_PLUGIN_FOLDER ${folder}
                        VELMORA_PLUGIN_FILE ${file} VELMORA_PLUGIN_FAMILY ${family}
                        VELMORA_PLUGIN_DEFINITIONS "${ARG_DEFINITIONS}"
                        VELMORA_PLUGIN_SOURCES "${sources}")
  set(VELMORA_PLUGINS ${VELMORA_PLUGINS} ${target} CACHE INTERNAL "Every plug-in target")
  velmora_plugin_help(${name} "${ARG_SUBDIR}" help SOURCES ${ARG_SOURCES}
                      DEFINITIONS ${ARG_DEFINITIONS})

  if(COMMAND velmora_add_octave_plugin)
    velmora_add_octave_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  if(COMMAND velmora_add_matlab_plugin)
    velmora_add_matlab_plugin(${name} TARGET ${target} SUBDIR "${ARG_SUBDIR}"
                              SOURCES ${ARG_SOURCES} DEFINITIONS ${ARG_DEFINITIONS})
  endif()
endfunction()

# velmora_add_gateways(): the rest of this folder's plug-ins. Each <name>.cpp
# here that defines mexFunction and that no velmora_add_plugin line above
# names is plug-in <name>, built from that one source, in the order of the
# file names. A source that builds more than one plug-in, or a plug-in of
# more than one source, has a velmora_add_plugin line of its own.
function(velmora_add_gateways)
  file(GLOB gateways CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(SORT gateways)
  get_property(registered DIRECTORY PROPERTY VELMORA_REGISTERED_SOURCES)
  foreach(source ${gateways})
    if(NOT source IN_LIST registered)
      velmora_source_defines(${source} mexFunction gateway)
      if(gateway)
        get_filename_component(name ${source} NAME_WE)
        velmora_add_plugin(${name} SOURCES ${source})
      endif()
    endif()
  endforeach()
endfunction()
