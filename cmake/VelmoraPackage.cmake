# The plug-in list: every plug-in with its folder, definitions, family and
# sources, the families' titles, and what every plug-in is compiled and
# linked with, written from the registry (velmora_add_plugin) into
# build/registry/, once per language that needs it, each in that language's
# own syntax, so that no consumer reads a format of ours:
#   plugin_list.h        C++: velmora::registry::registeredPlugins() (the
#                        sweeps, the demo, the fuzz seeds, the benchmarks)
#   plugin_list.json     Python, through its json module (the benchmark
#                        coverage check)
#   velmoraPluginList.m  Octave and MATLAB, a script that sets velmoraBuild
#                        (the build's facts) and velmoraPlugins (a struct per
#                        plug-in): the Octave suite, the package's
#                        buildVelmora.m
#   plugins.mk           make: the package's Makefile includes it
#   plugin-list.sh       bash, sourced (registry/plugin-list.sh reads its
#                        arrays): the package, release, fuzz and benchmark
#                        scripts
# The package takes plugins.mk and velmoraPluginList.m along
# (scripts/make-octave-package.sh). Paths are relative to the source tree;
# help files come from build/help/[<folder>/]<name>.m (velmora_plugin_help).
set(VELMORA_PLUGIN_LIST_DIR ${PROJECT_BINARY_DIR}/registry)
set(VELMORA_PLUGIN_LIST_HEADER ${VELMORA_PLUGIN_LIST_DIR}/plugin_list.h)
set(VELMORA_PLUGIN_LIST_JSON ${VELMORA_PLUGIN_LIST_DIR}/plugin_list.json)
set(VELMORA_PLUGIN_LIST_SHELL ${VELMORA_PLUGIN_LIST_DIR}/plugin-list.sh)
set(VELMORA_PLUGIN_LIST_MAKE ${VELMORA_PLUGIN_LIST_DIR}/plugins.mk)
# The Octave suite and benchmarks find it through the environment variable
# of the same name.
set(VELMORA_PLUGIN_LIST ${VELMORA_PLUGIN_LIST_DIR}/velmoraPluginList.m)

# _velmora_quote(<out> <language> <value>): <value> as a literal string of
# <language> (cxx, shell, matlab).
function(_velmora_quote out language value)
  if(language STREQUAL "cxx")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(value "\"${value}\"")
  elseif(language STREQUAL "shell")
    string(REPLACE "'" "'\\''" value "${value}")
    set(value "'${value}'")
  elseif(language STREQUAL "matlab")
    string(REPLACE "'" "''" value "${value}")
    set(value "'${value}'")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# _velmora_quote_list(<out> <language> <separator> <value>...): each value
# quoted, joined by <separator>.
function(_velmora_quote_list out language separator)
  set(quoted "")
  foreach(value ${ARGN})
    _velmora_quote(value ${language} "${value}")
    list(APPEND quoted "${value}")
  endforeach()
  list(JOIN quoted "${separator}" quoted)
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

# velmora_write_plugin_list(): writes the lists from the registry as it
# stands; the top-level CMakeLists.txt defers it to its own end, when every
# plug-in is added. A file is written only when its text changes.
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
  set(export_map ${VELMORA_EXPORT_MAP})
  # The build's facts: key (the makefile's variable in upper case), variable.
  set(facts "compile_options;compile_options" "kernel_options;VELMORA_KERNEL_COMPILE_OPTIONS"
            "include;include_dirs" "octave_definitions;VELMORA_OCTAVE_DEFINITIONS"
            "octave_binding;VELMORA_OCTAVE_BINDING_SOURCES"
            "octave_binding_options;VELMORA_OCTAVE_BINDING_OPTIONS"
            "octave_libraries;CMAKE_DL_LIBS" "matlab_blas_shim;VELMORA_MATLAB_BLAS_SHIM"
            "export_map;export_map")
  get_property(plugins GLOBAL PROPERTY VELMORA_PLUGINS)
  get_property(families GLOBAL PROPERTY VELMORA_FAMILIES)
  set(titles "")
  foreach(family ${families})
    get_property(title GLOBAL PROPERTY VELMORA_FAMILY_TITLE_${family})
    list(APPEND titles "${title}")
  endforeach()
  set(names "")
  foreach(plugin ${plugins})
    get_target_property(name ${plugin} VELMORA_PLUGIN_NAME)
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(LENGTH names plugin_count)

  set(written "the build (cmake/VelmoraPackage.cmake) from the registry")
  set(cxx "")
  set(shell "# Written by ${written}. Do not edit.\n"
            "# Sourced, it sets the arrays that registry/plugin-list.sh reads.\n")
  string(JOIN "" shell ${shell})
  set(matlab "% Written by ${written}. Do not edit.\n"
             "% Run as a script, it sets velmoraBuild, the build's facts, and\n"
             "% velmoraPlugins, one element per plug-in build in the order they are added.\n")
  string(JOIN "" matlab ${matlab})
  set(make "# Written by ${written}. Do not edit.\n")
  set(json "{}")

  _velmora_quote(version shell "${PROJECT_VERSION}")
  string(APPEND shell "velmora_version=${version}\nvelmora_plugin_count=${plugin_count}\n")
  _velmora_quote_list(value shell " " ${families})
  string(APPEND shell "velmora_families=(${value})\n")
  _velmora_quote_list(value shell " " ${titles})
  string(APPEND shell "velmora_family_titles=(${value})\n")
  _velmora_quote(version matlab "${PROJECT_VERSION}")
  string(APPEND matlab "velmoraBuild = struct('version', ${version}, 'plugin_count', ${plugin_count});\n")
  _velmora_quote_list(value matlab ", " ${families})
  string(APPEND matlab "velmoraBuild.families = {${value}};\n")
  _velmora_quote_list(value matlab ", " ${titles})
  string(APPEND matlab "velmoraBuild.family_titles = {${value}};\n")
  string(APPEND make "VERSION := ${PROJECT_VERSION}\n")
  string(JSON json SET "${json}" version "\"${PROJECT_VERSION}\"")
  list(LENGTH facts count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    list(GET facts ${index} key)
    math(EXPR index "${index} + 1")
    list(GET facts ${index} variable)
    set(values ${${variable}})
    _velmora_quote_list(value shell " " ${values})
    string(APPEND shell "velmora_${key}=(${value})\n")
    _velmora_quote_list(value matlab ", " ${values})
    string(APPEND matlab "velmoraBuild.${key} = {${value}};\n")
    string(TOUPPER ${key} upper)
    list(JOIN values " " value)
    string(APPEND make "${upper} := ${value}\n")
  endforeach()

  string(APPEND matlab "velmoraPlugins = struct('name', {}, 'folder', {}, 'family', {}, 'api', {}, ...\n"
                       "                        'definitions', {}, 'sources', {});\n")
  set(targets "")
  set(json_plugins "[]")
  set(shell_fields name folder file api definitions family sources)
  foreach(field ${shell_fields})
    set(shell_${field} "")
  endforeach()
  set(index 0)
  foreach(plugin ${plugins})
    foreach(field name folder file family definitions sources)
      string(TOUPPER ${field} property)
      get_target_property(${field} ${plugin} VELMORA_PLUGIN_${property})
    endforeach()
    if(NOT definitions)
      set(definitions "")
    endif()
    get_target_property(api ${plugin} VELMORA_API_VERSION)
    if(api)
      set(api true)
      set(api_bit 1)
    else()
      set(api false)
      set(api_bit 0)
    endif()
    # C++
    _velmora_quote_list(cxx_definitions cxx ", " ${definitions})
    _velmora_quote_list(cxx_strings cxx ", " ${name} ${folder})
    _velmora_quote(cxx_family cxx ${family})
    string(APPEND cxx "        {${cxx_strings}, ${api}, {${cxx_definitions}}, ${cxx_family}},\n")
    # bash: one array per field, an element per plug-in; lists as words.
    list(JOIN definitions " " definition_words)
    list(JOIN sources " " source_words)
    foreach(field name folder file family)
      _velmora_quote(value shell "${${field}}")
      list(APPEND shell_${field} "${value}")
    endforeach()
    _velmora_quote(value shell "${definition_words}")
    list(APPEND shell_definitions "${value}")
    _velmora_quote(value shell "${source_words}")
    list(APPEND shell_sources "${value}")
    list(APPEND shell_api ${api_bit})
    list(APPEND targets ${plugin})
    # Octave and MATLAB
    math(EXPR index "${index} + 1")
    _velmora_quote(m_name matlab ${name})
    _velmora_quote(m_folder matlab ${folder})
    _velmora_quote(m_family matlab ${family})
    _velmora_quote_list(m_definitions matlab ", " ${definitions})
    _velmora_quote_list(m_sources matlab ", " ${sources})
    string(APPEND matlab "velmoraPlugins(${index}) = struct('name', ${m_name}, 'folder', ${m_folder}, ...\n"
                         "  'family', ${m_family}, 'api', ${api}, ...\n"
                         "  'definitions', {{${m_definitions}}}, 'sources', {{${m_sources}}});\n")
    # make
    string(APPEND make "${plugin}_NAME := ${name}\n${plugin}_FOLDER := ${folder}\n"
                       "${plugin}_DEFINITIONS := ${definition_words}\n"
                       "${plugin}_SOURCES := ${source_words}\n")
    # JSON
    set(entry "{}")
    foreach(field name folder file family)
      string(JSON entry SET "${entry}" ${field} "\"${${field}}\"")
    endforeach()
    string(JSON entry SET "${entry}" target "\"${plugin}\"")
    string(JSON entry SET "${entry}" api ${api})
    foreach(field definitions sources)
      set(array "[]")
      set(position 0)
      foreach(value ${${field}})
        string(JSON array SET "${array}" ${position} "\"${value}\"")
        math(EXPR position "${position} + 1")
      endforeach()
      string(JSON entry SET "${entry}" ${field} "${array}")
    endforeach()
    math(EXPR position "${index} - 1")
    string(JSON json_plugins SET "${json_plugins}" ${position} "${entry}")
  endforeach()
  string(JSON json SET "${json}" plugins "${json_plugins}")
  set(shell_target "")
  foreach(target ${targets})
    list(APPEND shell_target "'${target}'")
  endforeach()
  foreach(field target ${shell_fields})
    list(JOIN shell_${field} " " value)
    string(APPEND shell "velmora_plugin_${field}=(${value})\n")
  endforeach()
  list(JOIN targets " " targets)
  string(APPEND make "PLUGINS := ${targets}\n")
  set(PLUGIN_ENTRIES "${cxx}")
  set(template ${PROJECT_SOURCE_DIR}/registry/plugin_list.h.in)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} cxx)
  string(CONFIGURE "${cxx}" cxx @ONLY)

  foreach(pair "HEADER;cxx" "JSON;json" "SHELL;shell" "MAKE;make" ";matlab")
    list(GET pair 0 suffix)
    list(GET pair 1 language)
    set(text "${${language}}")
    if(suffix)
      set(suffix _${suffix})
    endif()
    # Filled in once: the texts are taken as they stand.
    file(CONFIGURE OUTPUT ${VELMORA_PLUGIN_LIST${suffix}} CONTENT "@text@" @ONLY)
  endforeach()
  # Building it brings the lists and the help files up to date (CMake's
  # configure step runs again when an input has changed) and does nothing else.
  add_custom_target(velmora_plugin_list)
endfunction()
