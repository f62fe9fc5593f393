/* The host operations a plug-in may call, each once, by the host library
 * that exports it to a MEX file: libmx (mx...), libmex (mex...) and libmwblas
 * (the four BLAS routines, by their plain names). X(<library>, <name>) per
 * operation, in the order mex_host.h declares them, which checks that it
 * declares every one. MATLAB's import libraries and link-time stand-ins are
 * made from this list (cmake/VelmoraMatlabLibraries.cmake expands it with
 * the preprocessor). */
#ifndef VELMORA_HOST_OPERATIONS_H
#define VELMORA_HOST_OPERATIONS_H

#define VELMORA_HOST_OPERATIONS(X)                                                 \
    X(libmex, mexErrMsgIdAndTxt)                                                   \
    X(libmex, mexErrMsgTxt)                                                        \
    X(libmex, mexPrintf)                                                           \
    X(libmx, mxGetM)                                                               \
    X(libmx, mxGetN)                                                               \
    X(libmx, mxGetDimensions_730)                                                  \
    X(libmx, mxGetNumberOfDimensions_730)                                          \
    X(libmx, mxGetNumberOfElements)                                                \
    X(libmx, mxGetElementSize)                                                     \
    X(libmx, mxGetClassID)                                                         \
    X(libmx, mxIsDouble)                                                           \
    X(libmx, mxIsNumeric)                                                          \
    X(libmx, mxIsChar)                                                             \
    X(libmx, mxIsLogical)                                                          \
    X(libmx, mxIsComplex)                                                          \
    X(libmx, mxIsSparse)                                                           \
    X(libmx, mxGetNzmax)                                                           \
    X(libmx, mxGetPr)                                                              \
    X(libmx, mxGetData)                                                            \
    X(libmx, mxCreateDoubleMatrix_730)                                             \
    X(libmx, mxCreateNumericArray_730)                                             \
    X(libmx, mxDuplicateArray)                                                     \
    X(libmx, mxUnshareArray)                                                       \
    X(libmx, mxCreateSharedDataCopy)                                               \
    X(libmx, mxMalloc)                                                             \
    X(libmx, mxFree)                                                               \
    X(libmwblas, dsymm)                                                            \
    X(libmwblas, dgemm)                                                            \
    X(libmwblas, dger)                                                             \
    X(libmwblas, daxpy)

#endif
