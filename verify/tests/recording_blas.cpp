/*
 * Records the BLAS calls made while a RecordingBlas object lives, without changing what they
 * compute. The constructor installs a table whose routines log their arguments and then forward to
 * the table that was current before; the destructor puts that table back. The routines are free
 * functions, so they share one static recorder, and only one recording can be active at a time.
 * The public helpers build arguments by hand in the same form as the recorded ones, and describe()
 * turns either into readable text.
 */
#include "recording_blas.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace velmora::testing {
namespace {

using embedded::BlasTable;
using embedded::locate;
using embedded::Location;

struct Recorder {
    bool active = false;
    BlasTable forward;
    std::vector<BlasCall> calls;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

// BLAS takes its arguments by address, so both the letter and the place it was passed from are
// kept. Only the first character is read.
BlasArgument recordOption(const char* address) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::option;
    a.option = *address;
    a.where = locate(address);
    return a;
}

BlasArgument recordInteger(const blasInt* address) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::integer;
    a.integer = *address;
    a.where = locate(address);
    return a;
}

// The value is copied at the time of the call, so later writes to that address do not alter the
// record.
BlasArgument recordScalar(const double* address) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::scalar;
    a.scalar = *address;
    a.where = locate(address);
    return a;
}

// Only the location is kept; the array's contents are neither read nor copied.
BlasArgument recordArray(const void* address) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::array;
    a.where = locate(address);
    return a;
}

void record(const char* routine, std::vector<BlasArgument> arguments) {
    recorder().calls.push_back(BlasCall{routine, std::move(arguments)});
}

// Logs before forwarding, as the other routines here do, so scalars are noted as the caller passed
// them even if the routine overwrites that memory. The string lengths are passed on but not
// recorded.
void recordingDsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS) {
    record("dsymm", {recordOption(side), recordOption(uplo), recordInteger(m), recordInteger(n),
                     recordScalar(alpha), recordArray(a), recordInteger(lda), recordArray(b),
                     recordInteger(ldb), recordScalar(beta), recordArray(c), recordInteger(ldc)});
    recorder().forward.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, sideLength,
                             uploLength);
}

void recordingDgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS) {
    record("dgemm", {recordOption(transa), recordOption(transb), recordInteger(m),
                     recordInteger(n), recordInteger(k), recordScalar(alpha), recordArray(a),
                     recordInteger(lda), recordArray(b), recordInteger(ldb), recordScalar(beta),
                     recordArray(c), recordInteger(ldc)});
    recorder().forward.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc,
                             transaLength, transbLength);
}

void recordingDger(VELMORA_DGER_PARAMETERS(blasInt)) {
    record("dger", {recordInteger(m), recordInteger(n), recordScalar(alpha), recordArray(x),
                    recordInteger(incx), recordArray(y), recordInteger(incy), recordArray(a),
                    recordInteger(lda)});
    recorder().forward.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

void recordingDaxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    record("daxpy", {recordInteger(n), recordScalar(da), recordArray(dx), recordInteger(incx),
                     recordArray(dy), recordInteger(incy)});
    recorder().forward.daxpy(n, da, dx, incx, dy, incy);
}

// Writes a location as block and offset, counted in doubles where it divides evenly. With 8-byte
// doubles, 16 bytes into block 3 gives "#3+2", while 12 bytes gives "#3+12bytes".
std::string place(const Location& where) {
    if (!where.found) return "?";
    std::ostringstream text;
    if (where.workingMemory)
        text << "scratch";
    else
        text << '#' << where.blockId;
    if (where.offsetBytes % static_cast<ptrdiff_t>(sizeof(double)) == 0)
        text << '+' << where.offsetBytes / static_cast<ptrdiff_t>(sizeof(double));
    else
        text << '+' << where.offsetBytes << "bytes";
    return text.str();
}

// The index counts doubles and is stored as bytes, which place() divides back.
Location inBlock(const embedded::Value& array, size_t index) {
    Location where;
    where.found = true;
    where.blockId = array.dataBlockId();
    where.offsetBytes = static_cast<ptrdiff_t>(index * sizeof(double));
    return where;
}

}  // namespace

std::string describe(const BlasArgument& argument) {
    std::ostringstream text;
    switch (argument.kind) {
        case BlasArgument::Kind::option: text << argument.option; break;
        case BlasArgument::Kind::integer: text << argument.integer; break;
        case BlasArgument::Kind::scalar:
            // Seventeen significant digits are enough to tell any two different doubles apart.
            text.precision(17);
            text << argument.scalar;
            if (argument.where.found) text << '@' << place(argument.where);
            break;
        case BlasArgument::Kind::array: text << place(argument.where); break;
    }
    return text.str();
}

std::string describe(const BlasCall& call) {
    std::string text = call.routine + "(";
    for (size_t i = 0; i < call.arguments.size(); ++i)
        text += (i ? ", " : "") + describe(call.arguments[i]);
    return text + ")";
}

// GoogleTest finds this overload by argument type and uses it to print calls in failure messages.
void PrintTo(const BlasCall& call, std::ostream* out) { *out << describe(call); }

BlasArgument option(char letter) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::option;
    a.option = letter;
    return a;
}

BlasArgument integer(blasInt value) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::integer;
    a.integer = value;
    return a;
}

BlasArgument scalar(double value) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::scalar;
    a.scalar = value;
    return a;
}

BlasArgument element(const embedded::Value& array, size_t index) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::array;
    a.where = inBlock(array, index);
    return a;
}

// Reads the element now, so build the expectation while the array still holds the value the call
// will see. The index is not checked.
BlasArgument scalarAt(const embedded::Value& array, size_t index) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::scalar;
    a.scalar = array.pr()[index];
    a.where = inBlock(array, index);
    return a;
}

// Working memory has no block id to set; the index alone places the element.
BlasArgument scratch(size_t index) {
    BlasArgument a;
    a.kind = BlasArgument::Kind::array;
    a.where.found = true;
    a.where.workingMemory = true;
    a.where.offsetBytes = static_cast<ptrdiff_t>(index * sizeof(double));
    return a;
}

BlasCall call(std::string routine, std::vector<BlasArgument> arguments) {
    return BlasCall{std::move(routine), std::move(arguments)};
}

RecordingBlas::RecordingBlas() : previous_(embedded::currentBlas()) {
    Recorder& r = recorder();
    // Throws before anything is changed, so the recording already running keeps its calls and its
    // table.
    if (r.active) throw std::logic_error("a recording BLAS is already installed");
    r.active = true;
    // The routines forward to this saved table; looking up the current one instead would lead them
    // back to themselves.
    r.forward = previous_;
    r.calls.clear();
    BlasTable table;
    table.name = "recording(" + previous_.name + ")";
    table.dsymm = recordingDsymm;
    table.dgemm = recordingDgemm;
    table.dger = recordingDger;
    table.daxpy = recordingDaxpy;
    embedded::useBlas(table);
}

RecordingBlas::~RecordingBlas() {
    embedded::useBlas(previous_);
    recorder().active = false;
    recorder().calls.clear();
}

// Refers to the live list: further calls extend it, and clear() or the destructor empties it. Copy
// it to keep the calls longer.
const std::vector<BlasCall>& RecordingBlas::calls() const { return recorder().calls; }

void RecordingBlas::clear() { recorder().calls.clear(); }

}  // namespace velmora::testing
