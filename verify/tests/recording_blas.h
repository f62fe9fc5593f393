// A BLAS for tests that records every call (the routine, every argument,
// every address as the data block it lies in and the offset into it) and then
// forwards the call to the BLAS that was in use, so results stay right.
#ifndef VELMORA_RECORDING_BLAS_H
#define VELMORA_RECORDING_BLAS_H

#include "embedded_host.h"

#include <ostream>
#include <string>
#include <vector>

namespace velmora::testing {

// One argument as the routine received it: an option letter, an integer or a
// scalar read through its address, or the address of a matrix or vector.
struct BlasArgument {
    enum class Kind { option, integer, scalar, array };
    Kind kind = Kind::integer;
    char option = 0;
    blasInt integer = 0;
    double scalar = 0;
    embedded::Location where;  // where the address points (scalars too)
};

struct BlasCall {
    std::string routine;
    std::vector<BlasArgument> arguments;
};

// "dsymm(R, L, 5, 3, 1, #7+3, 6, #8+0, 5, 0, #9+5, 10)": addresses as data
// block id and offset in doubles, working memory as "scratch+offset", a
// scalar that lies in a data block with its place after '@'.
std::string describe(const BlasArgument& argument);
std::string describe(const BlasCall& call);
void PrintTo(const BlasCall& call, std::ostream* out);

// Expected arguments, for comparing with what was recorded.
BlasArgument option(char letter);
BlasArgument integer(blasInt value);
BlasArgument scalar(double value);
// The element `index` (in doubles) of an array's data, as an address and as
// a scalar read from there.
BlasArgument element(const embedded::Value& array, size_t index);
BlasArgument scalarAt(const embedded::Value& array, size_t index);
// An address `index` doubles into call-scoped working memory.
BlasArgument scratch(size_t index);
BlasCall call(std::string routine, std::vector<BlasArgument> arguments);

// Installs the recording BLAS for its lifetime, then puts back the BLAS that
// was in use before.
class RecordingBlas {
public:
    RecordingBlas();
    ~RecordingBlas();
    RecordingBlas(const RecordingBlas&) = delete;
    RecordingBlas& operator=(const RecordingBlas&) = delete;

    const std::vector<BlasCall>& calls() const;
    void clear();

private:
    embedded::BlasTable previous_;
};

}  // namespace velmora::testing

#endif
