# Fills in help/scatterDeductProduct.m.in (see
# cmake/VelmoraHelp.cmake): the in-place paragraph's target and assignment.
set(TARGET g)
set(ASSIGNMENT "g = scatterDeductProduct(g, ...)")
