/* What a plug-in uses of its host: the array handle, the size type, the class
 * ids, the gateway, the array, error and console operations, and the four BLAS
 * routines by their plain names.
 *
 * Plug-ins include this header and the standard library only. Which host
 * stands behind these declarations (the embedded host, GNU Octave, MATLAB) is
 * decided by the build, never by the plug-in. */
#ifndef VELMORA_MEX_HOST_H
#define VELMORA_MEX_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "float_evaluation.h"

#ifdef __cplusplus
#define VELMORA_EXTERN_C extern "C"
#else
#include <stdbool.h>
#define VELMORA_EXTERN_C
#endif

#if defined(_WIN32)
#define VELMORA_EXPORT __declspec(dllexport)
#else
#define VELMORA_EXPORT __attribute__((visibility("default")))
#endif

/* The host's array, opaque to plug-ins. */
typedef struct mxArray_tag mxArray;

/* Sizes and counts are unsigned and pointer-wide (32-bit in a 32-bit build). */
typedef size_t mwSize;
typedef size_t mwIndex;

typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxVOID_CLASS,
    mxDOUBLE_CLASS, /* 6 */
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS, /* 13 */
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

#ifdef VELMORA_HOST_OCTAVE
/* Under Octave the exported mexFunction is the binding's (host/octave): it
 * hands the plug-in's gateway its own copy of the input array (so input 1
 * can be replaced by a private duplicate) and at least as many output slots
 * as any plug-in fills, then calls it. The plug-in's gateway is therefore
 * compiled under another name, velmoraGateway, which the binding declares
 * and calls; the plug-in's source is the same for every host. */
#define mexFunction velmoraGateway
#endif

/* The gateway: called once per script-level call with the requested output
 * count, exactly max(nlhs, 1) output slots, the input count and the inputs. */
VELMORA_EXTERN_C VELMORA_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                 const mxArray* prhs[]);

/* Second export of some plug-ins: release code and interface version. */
VELMORA_EXTERN_C VELMORA_EXPORT void mexfilerequiredapiversion(unsigned int* release,
                                                               unsigned int* interfaceVersion);

/* Errors end the call and never return. */
#include "raise_operations.h"
VELMORA_EXTERN_C int mexPrintf(const char* format, ...);

/* Array queries. */
VELMORA_EXTERN_C size_t mxGetM(const mxArray* array);
VELMORA_EXTERN_C size_t mxGetN(const mxArray* array);
VELMORA_EXTERN_C const mwSize* mxGetDimensions_730(const mxArray* array);
VELMORA_EXTERN_C mwSize mxGetNumberOfDimensions_730(const mxArray* array);
VELMORA_EXTERN_C size_t mxGetNumberOfElements(const mxArray* array);
VELMORA_EXTERN_C size_t mxGetElementSize(const mxArray* array);
VELMORA_EXTERN_C mxClassID mxGetClassID(const mxArray* array);
VELMORA_EXTERN_C bool mxIsDouble(const mxArray* array);
/* Storage tests: numeric (double, single, integer), char and logical arrays
 * hold their elements as data; any other class (cell, struct, function
 * handle, object) does not, and its data must never be asked for. */
VELMORA_EXTERN_C bool mxIsNumeric(const mxArray* array);
VELMORA_EXTERN_C bool mxIsChar(const mxArray* array);
VELMORA_EXTERN_C bool mxIsLogical(const mxArray* array);
VELMORA_EXTERN_C bool mxIsComplex(const mxArray* array);
VELMORA_EXTERN_C bool mxIsSparse(const mxArray* array);
VELMORA_EXTERN_C mwSize mxGetNzmax(const mxArray* array);
/* May be null for an empty array; null for a non-empty one whose data the
 * host cannot produce (an input it cannot expand into memory). */
VELMORA_EXTERN_C double* mxGetPr(const mxArray* array);
VELMORA_EXTERN_C void* mxGetData(const mxArray* array);

/* Array creation: null when the array cannot be made. */
VELMORA_EXTERN_C mxArray* mxCreateDoubleMatrix_730(mwSize rows, mwSize columns,
                                                   mxComplexity complexity);
VELMORA_EXTERN_C mxArray* mxCreateNumericArray_730(mwSize ndim, const mwSize* dims,
                                                   mxClassID classId,
                                                   mxComplexity complexity);
VELMORA_EXTERN_C mxArray* mxDuplicateArray(const mxArray* array);

/* In-place work: after mxUnshareArray the array's data is its own and may be
 * written; mxCreateSharedDataCopy gives a new array on the same data. */
VELMORA_EXTERN_C int mxUnshareArray(mxArray* array, int noDeepCopy);
VELMORA_EXTERN_C mxArray* mxCreateSharedDataCopy(const mxArray* array);

/* Working memory for one call: released by the host when the call ends, also
 * when it ends early. mxMalloc returns null when the block cannot be had. */
VELMORA_EXTERN_C void* mxMalloc(size_t bytes);
VELMORA_EXTERN_C void mxFree(void* block);

/* BLAS: dsymm, dgemm, dger and daxpy by their plain names, 64-bit
 * integers (blasInt), reference interface, no string lengths. */
#include "blas_routines.h"

/* The list of the operations by library (host_operations.h) names only what
 * is declared here: a name it lists that this header does not declare fails
 * every C++ compile. */
#include "host_operations.h"
#ifdef __cplusplus
#define VELMORA_DECLARED_OPERATION(library, name) static_assert(sizeof(&::name) != 0, #name);
VELMORA_HOST_OPERATIONS(VELMORA_DECLARED_OPERATION)
#undef VELMORA_DECLARED_OPERATION
#endif

#endif
