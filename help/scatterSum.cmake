# Fills in help/scatterSum.m.in (see cmake/VelmoraHelp.cmake): the in-place
# paragraph's target and assignment, and the worked example, which the
# release notes show as the first call.
set(TARGET a)
set(ASSIGNMENT "a = scatterSum(a, ...)")
set(EXAMPLE_CALL "a = scatterSum([0 0], uint32([2 2 1]), [1.5 2.5 4], uint32([1 2 3]))")
set(EXAMPLE_RESULT "% a = [4 4]")
set(help_examples "${EXAMPLE_CALL}" "${EXAMPLE_RESULT}")
