// The four BLAS routines as plain loops in the reference BLAS's order of
// operations, 64-bit integers, with the Fortran interface's trailing option
// lengths: the BLAS of a host built for a target with no packaged 64-bit
// BLAS (Windows). Only the options the reference BLAS accepts are taken
// ('L'/'R', 'U'/'L', 'N'/'T'/'C', either case); nothing is checked beyond
// what the page products pass.
#ifndef VELMORA_EMBEDDED_REFERENCE_BLAS_H
#define VELMORA_EMBEDDED_REFERENCE_BLAS_H

#include "blas_routines.h"

namespace velmora::embedded::reference {

void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS);
void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS);
void dger(VELMORA_DGER_PARAMETERS(blasInt));
void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt));

}  // namespace velmora::embedded::reference

#endif
