# Fills in help/scatterDeductScaledProduct.m.in (see
# cmake/VelmoraHelp.cmake): the in-place paragraph's target and assignment.
set(TARGET g)
set(ASSIGNMENT "g = scatterDeductScaledProduct(g, ...)")
