# Fills in help/scatterStep.m.in for one of the plug-ins built from
# scatter/scatterStep.cpp (see cmake/VelmoraHelp.cmake): the definition that
# picks the step picks the words and the example.
if("VELMORA_SCATTER_INCREMENT" IN_LIST help_definitions)
  set(STEP_VERB "adds 1.0 to")
  set(EXAMPLE_CALL "@NAME@([2^53 0], uint32([1 1 1 2]))")
  set(EXAMPLE_RESULT "[2^53 1]")
  set(EXAMPLE_NOTE "2^53 + 1 rounds back to 2^53 each time, unlike 2^53 + 3")
elseif("VELMORA_SCATTER_DECREMENT" IN_LIST help_definitions)
  set(STEP_VERB "subtracts 1.0 from")
  set(EXAMPLE_CALL "@NAME@([5 0], uint32([1 1]))")
  set(EXAMPLE_RESULT "[3 0]")
  set(EXAMPLE_NOTE "position 1 is named twice")
else()
  message(FATAL_ERROR "velmora: help of ${help_name}: no step among the definitions "
                      "\"${help_definitions}\"")
endif()
set(NAME ${help_name})
string(CONFIGURE "${EXAMPLE_CALL}" EXAMPLE_CALL @ONLY)
# The in-place paragraph's target and assignment.
set(TARGET a)
set(ASSIGNMENT "a = ${help_name}(a, ia)")
# The others built from the same source.
set(SIBLINGS "")
foreach(plugin ${help_plugins})
  get_target_property(sibling ${plugin} VELMORA_PLUGIN_NAME)
  if(NOT sibling STREQUAL help_name)
    list(APPEND SIBLINGS ${sibling})
  endif()
endforeach()
list(JOIN SIBLINGS ", " SIBLINGS)
