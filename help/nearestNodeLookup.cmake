# Fills in help/nearestNodeLookup.m.in for one build of the lookup (see
# cmake/VelmoraHelp.cmake). What a build is comes from the code, not from here:
# the definition VELMORA_GRID_BUILD_<X> of the plug-in selects the traits
# of grids/grid_builds.h (kGridBuilds), which the help facts program hands
# over as help_grid_bits_<X>, help_grid_ascent_<X> and
# help_grid_message_alone_<X>: the width of the counts, whether the grids are
# tested for ascent and how errors are raised; which builds exist, their
# folders and which one is the default build (the one outside the folders)
# come from the plug-ins the grids family adds. This file holds only the
# words: each build's name and the phrase for each trait.

# The failures quoted below.
set(help_script_failures kArgumentCount kNotAscending kNotDouble)
if(help_collecting)
  return()
endif()

# The build each plug-in's definitions select: its X of VELMORA_GRID_BUILD_<X>.
function(_lookup_build out definitions)
  string(REPLACE "," ";" definitions "${definitions}")
  set(builds "")
  foreach(definition ${definitions})
    if(definition MATCHES "^VELMORA_GRID_BUILD_([A-Z0-9]+)$")
      list(APPEND builds ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(LENGTH builds count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "velmora: help of nearestNodeLookup: definitions \"${definitions}\" "
                        "select no single VELMORA_GRID_BUILD_<X>")
  endif()
  set(${out} ${builds} PARENT_SCOPE)
endfunction()

# The traits of every build.
foreach(build ${help_grid_builds})
  set(bits_${build} ${help_grid_bits_${build}})
  set(ascent_${build} ${help_grid_ascent_${build}})
  if(help_grid_message_alone_${build})
    set(style_${build} messageAlone)
  else()
    set(style_${build} identifierAndMessage)
  endif()
endforeach()

# The words.
set(title_WIN64 "64-bit Windows")
set(title_WIN32 "32-bit Windows")
set(title_MACOS "macOS")
set(ascent_phrase_true "both grids tested for strict ascent")
set(ascent_phrase_false "no ascent test")
set(style_phrase_messageAlone "messages without identifier")
velmora_help_failure(invalid_input FAILURE_ID "${help_family}" kArgumentCount)
set(style_phrase_identifierAndMessage "errors with the identifier ${invalid_input}")
# Each build's refusal in the default build's self-test, by whether it tests
# for ascent: a call it refuses, and the failure (with its input) it raises.
set(refusal_call_true "{[0 1 1 2], 1}")
set(refusal_true kNotAscending 1)
set(refusal_call_false "{[0 1], single(1)}")
set(refusal_false kNotDouble 2)

# This build, the default build, and the folders of the others.
_lookup_build(this "${help_definitions}")
set(default "")
set(folders "")
foreach(plugin ${help_plugins})
  get_target_property(folder ${plugin} VELMORA_PLUGIN_FOLDER)
  get_target_property(definitions ${plugin} VELMORA_PLUGIN_DEFINITIONS)
  if(folder STREQUAL ".")
    set(folder "")
  endif()
  _lookup_build(build "${definitions}")
  if(NOT DEFINED bits_${build} OR NOT DEFINED title_${build}
     OR NOT DEFINED style_phrase_${style_${build}})
    message(FATAL_ERROR "velmora: help of nearestNodeLookup: build ${build} has no traits in "
                        "grids/grid_builds.h (kGridBuilds), or help/nearestNodeLookup.cmake no words for it "
                        "(its name, raise style ${style_${build}})")
  endif()
  if(folder)
    list(APPEND folders ${folder})
    set(build_of_${folder} ${build})
  else()
    set(default ${build})
  endif()
endforeach()
if(NOT default)
  message(FATAL_ERROR "velmora: help of nearestNodeLookup: no default build (one outside the folders)")
endif()

set(is_default ON)
if(help_dir)
  set(is_default OFF)
endif()
set(identifier OFF)
if(style_${this} STREQUAL identifierAndMessage)
  set(identifier ON)
endif()
set(narrow OFF)
if(bits_${this} LESS 64)
  set(narrow ON)
endif()
velmora_help_condition(DEFAULT ${is_default})
velmora_help_condition(ASCENT_TEST ${ascent_${this}})
velmora_help_condition(DEFAULT_TESTS_ASCENT ${ascent_${default}})
velmora_help_condition(IDENTIFIER ${identifier})
velmora_help_condition(NARROW_COUNTS ${narrow})
set(COUNT_BITS ${bits_${this}})

# The paragraph that says which build this is and where the others are.
string(CONCAT traits "${bits_${this}}-bit counts, ${ascent_phrase_${ascent_${this}}}, "
       "${style_phrase_${style_${this}}}")
set(reach "addpath(fullfile(fileparts(which(\"${help_name}\")), ")
if(help_dir)
  set(same "")
  if(this STREQUAL default)
    set(same ", which behaves the same")
  endif()
  string(CONCAT paragraph "This is the ${title_${this}} build (${traits}), in the folder "
         "${help_dir}/ beside the default build${same}; reach it with ${reach}\"${help_dir}\")).")
else()
  set(same "")
  set(others "")
  foreach(folder ${folders})
    if(build_of_${folder} STREQUAL default)
      set(same ", and also in the folder ${folder}/ beside it")
    else()
      list(APPEND others ${folder})
    endif()
  endforeach()
  list(POP_FRONT others first)
  set(in "${first}/")
  set(or "")
  foreach(folder ${others})
    string(APPEND or " or \"${folder}\"")
    set(in "${in}, ${folder}/")
  endforeach()
  string(REGEX REPLACE ", ([^,]*)$" " and \\1" in "${in}")
  string(REGEX REPLACE "^ or " "" or "${or}")
  string(CONCAT paragraph "This is the ${title_${this}} build (${traits}): the default build, "
         "found by name after pkg load velmora or addpath of the plug-in folder${same}. The "
         "builds in ${in} are reached with ${reach}\"${first}\")) (or ${or}); help there "
         "tells how they differ.")
endif()
velmora_help_wrap(BUILD_PARAGRAPH "${paragraph}" "   ")

# The default build's self-test calls every build: rows of {folder,
# identifier, call, message}, the first two columns each padded to one width.
set(folder_cells "")
set(id_cells "")
set(calls "")
foreach(folder "" ${folders})
  set(build ${default})
  if(folder)
    set(build ${build_of_${folder}})
  endif()
  set(refusal ${refusal_${ascent_${build}}})
  set(id "")
  if(style_${build} STREQUAL identifierAndMessage)
    list(GET refusal 0 failure)
    velmora_help_failure(id FAILURE_ID "${help_family}" ${failure})
  endif()
  velmora_help_failure(message FAILURE "${help_family}" ${refusal})
  list(APPEND folder_cells "\"${folder}\", ")
  list(APPEND id_cells "\"${id}\", ")
  list(APPEND calls "${refusal_call_${ascent_${build}}}, ${message}")
endforeach()
velmora_help_pad(folder_cells ${folder_cells})
velmora_help_pad(id_cells ${id_cells})
set(rows "")
foreach(folder_cell id_cell call IN ZIP_LISTS folder_cells id_cells calls)
  list(APPEND rows "${folder_cell}${id_cell}${call}")
endforeach()
string(JOIN "\n%!           " SELF_TEST_BUILDS ${rows})
