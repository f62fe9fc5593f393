# The plug-in list: every plug-in with its folder, definitions and sources,
# and what every plug-in is compiled and linked with, written to
# build/velmora-plugins.txt for the Octave package (its Makefile) and the
# MATLAB build script, which read it instead of a list of their own.
#
# One entry per line, fields separated by spaces, paths relative to the
# source tree:
#   version <version>
#   compile-options <option>...   every source of a plug-in
#   kernel-options <option>...    the plug-ins' own sources
#   include <dir>...
#   export-map <file>
#   octave-definitions <definition>...
#   octave-binding <source>...
#   octave-binding-options <option>...
#   octave-libraries <library>...  besides Octave's own and its BLAS
#   matlab-blas-shim <source>
#   plugin <name> <folder> <reports its interface version: 0|1> <definitions,...|-> <source>...
#
# Help files come from build/help/[<folder>/]<name>.m (velmora_plugin_help).

# velmora_write_plugin_list(): call once, after every plug-in is added.
function(velmora_write_plugin_list)
  set(include_dirs "")
  get_target_property(dirs velmora_host_interface INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir ${dirs})
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND include_dirs ${dir})
  endforeach()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(NOT build_type)
    set(build_type RELEASE)
  endif()
  # As velmora_kernel_options sets them: C++17, hidden visibility (the
  # properties CXX_VISIBILITY_PRESET and VISIBILITY_INLINES_HIDDEN).
  separate_arguments(build_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  set(compile_options ${build_flags} -std=c++17 -fvisibility=hidden
      -fvisibility-inlines-hidden)
  get_property(entries GLOBAL PROPERTY VELMORA_PLUGIN_ENTRIES)
  # The list is complete from here on: the tests, benchmarks and fuzzers read
  # it, so a plug-in added later would be missed by them (velmora_add_plugin
  # refuses it).
  set_property(GLOBAL PROPERTY VELMORA_PLUGIN_LIST_WRITTEN ON)

  set(text "version ${PROJECT_VERSION}\n")
  foreach(pair "compile-options;compile_options" "kernel-options;VELMORA_KERNEL_COMPILE_OPTIONS"
               "include;include_dirs" "octave-definitions;VELMORA_OCTAVE_DEFINITIONS"
               "octave-binding;VELMORA_OCTAVE_BINDING_SOURCES"
               "octave-binding-options;VELMORA_OCTAVE_BINDING_OPTIONS"
               "octave-libraries;CMAKE_DL_LIBS" "matlab-blas-shim;VELMORA_MATLAB_BLAS_SHIM")
    list(GET pair 0 key)
    list(GET pair 1 variable)
    list(JOIN ${variable} " " value)
    string(APPEND text "${key} ${value}\n")
  endforeach()
  string(APPEND text "export-map ${VELMORA_EXPORT_MAP}\n")
  foreach(entry ${entries})
    string(APPEND text "${entry}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/velmora-plugins.txt CONTENT "${text}" @ONLY)
  # Building it brings the list and the help files up to date (CMake's
  # configure step runs again when an input has changed) and does nothing else.
  add_custom_target(velmora_plugin_list)
endfunction()
