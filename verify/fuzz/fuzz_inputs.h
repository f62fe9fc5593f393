// Host arrays made from fuzzer bytes: the fuzzer picks each input's class,
// complexity, storage, shape and contents, biased toward what a plug-in
// expects (real doubles, uint32 positions, ascending grids) and toward the
// values that sit on its edges (0, 2^32 - 1, NaN, +-Inf, subnormals, huge
// dimensions over little data).
#ifndef VELMORA_FUZZ_INPUTS_H
#define VELMORA_FUZZ_INPUTS_H

#include "array_form.h"
#include "embedded_host.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::fuzz {

using embedded::Dims;
using embedded::Value;

// The fuzzer's bytes read front to back, as a string of choices; past the
// end every byte reads as 0. The encoder at the end of this header writes
// calls in this form (the seeds, from the case tables).
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // One of 0 .. count - 1 (count at most 256), from one byte.
    unsigned pick(unsigned count) { return byte() % count; }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{byte()} << (8 * i);
        return v;
    }
    uint64_t u64() { return u32() | uint64_t{u32()} << 32; }
    double f64() {
        const uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void read(unsigned char* into, size_t count) {
        for (size_t i = 0; i < count && at_ < size_; ++i) into[i] = byte();
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What an input is meant to be, which only biases the choice.
enum class Role { values, list, grid, any };

// Largest data block an input gets (larger shapes are folded down).
constexpr size_t kMaxInputBytes = size_t{1} << 16;

// The dimensions past 15 a choice byte from 224 on picks, by byte % 10 (in a
// 32-bit process they wrap to what its size type holds).
inline constexpr uint64_t kHugeDimensions[10] = {
    uint64_t{1} << 32, (uint64_t{1} << 32) - 1, (uint64_t{1} << 32) + 1, uint64_t{1} << 31,
    uint64_t{1} << 16, (uint64_t{1} << 16) + 1, uint64_t{1} << 62,       uint64_t{1} << 63,
    UINT64_MAX,        16};

inline mwSize pickDimension(Bytes& in) {
    const uint8_t s = in.byte();
    if (s < 224) return s % 16;
    return static_cast<mwSize>(kHugeDimensions[s % 10]);
}

inline double pickDouble(Bytes& in) {
    switch (in.pick(20)) {
        case 0: return 0.0;
        case 1: return -0.0;
        case 2: return 1.0;
        case 3: return -1.0;
        case 4: return std::numeric_limits<double>::quiet_NaN();
        case 5: return std::numeric_limits<double>::infinity();
        case 6: return -std::numeric_limits<double>::infinity();
        case 7: return std::numeric_limits<double>::denorm_min();
        case 8: return -std::numeric_limits<double>::min() / 3;  // subnormal
        case 9: return 9007199254740992.0;                          // 2^53
        case 10: return 1e308;
        case 11: return std::numeric_limits<double>::max();
        case 12: return 1e16;
        case 13: return 1.0 / 3.0;
        case 14: return in.f64();
        case 15: return static_cast<int16_t>(in.u32()) / 16.0;
        default: return (static_cast<int>(in.pick(17)) - 8) * 0.5;
    }
}

inline uint32_t pickPosition(Bytes& in) {
    switch (in.pick(10)) {
        case 0: return 0;
        case 1: return UINT32_MAX;
        case 2: return uint32_t{1} << 31;
        case 3: return (uint32_t{1} << 31) - 1;
        case 4: return in.u32();
        default: return 1 + in.pick(8);
    }
}

// Arrays that hold no element data, and numeric ones whose data the host
// cannot produce.
enum class Hostile { none, cell, structure, functionHandle, object, unavailable };

// A class, its complexity and whether it is sparse.
struct Kind {
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    Hostile hostile = Hostile::none;
    bool longGrid = false;  // a grid of a few thousand nodes (makeLongGrid)
};

inline Kind pickKind(Bytes& in, Role role) {
    static const mxClassID others[] = {mxSINGLE_CLASS, mxINT8_CLASS,  mxUINT8_CLASS,
                                       mxINT16_CLASS,  mxUINT16_CLASS, mxINT32_CLASS,
                                       mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS,
                                       mxLOGICAL_CLASS, mxDOUBLE_CLASS};
    const uint8_t s = in.byte();
    const mxClassID usual = role == Role::list ? mxUINT32_CLASS : mxDOUBLE_CLASS;
    if (s >= 168 && s < 176 && role == Role::grid)
        return {mxDOUBLE_CLASS, false, false, Hostile::none, true};
    if (s < 176) return {usual, false, false};
    if (s < 190) return {mxDOUBLE_CLASS, false, true};
    if (s < 196) {
        static const Hostile hostile[] = {Hostile::cell,   Hostile::structure,
                                          Hostile::functionHandle, Hostile::object,
                                          Hostile::unavailable, Hostile::unavailable};
        return {usual, false, false, hostile[s - 190]};
    }
    if (s < 212) return {mxDOUBLE_CLASS, true, false};
    const mxClassID c = others[s % (sizeof others / sizeof others[0])];
    const bool complex = c != mxLOGICAL_CLASS && (s & 1) && s > 240;
    return {c, complex, false};
}

// Bytes of `count` elements of class `c`, or 0 when it does not fit the limit.
inline size_t boundedBytes(const Dims& dims, size_t width) {
    size_t count = 1;
    for (mwSize d : dims) {
        if (d == 0) return 0;
        if (__builtin_mul_overflow(count, d, &count)) return SIZE_MAX;
    }
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, width, &bytes)) return SIZE_MAX;
    return bytes;
}

inline size_t classWidth(mxClassID c) {
    switch (c) {
        case mxLOGICAL_CLASS:
        case mxINT8_CLASS:
        case mxUINT8_CLASS: return 1;
        case mxINT16_CLASS:
        case mxUINT16_CLASS: return 2;
        case mxSINGLE_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS: return 4;
        default: return 8;
    }
}

// Fills the real data of `v` (raw bytes) element by element.
inline void fill(Bytes& in, Value& v, Role role) {
    unsigned char* data = static_cast<unsigned char*>(v.data());
    const size_t bytes = v.dataBytes();
    const mxClassID c = v.classId();
    const unsigned mode = in.pick(4);
    if (c == mxDOUBLE_CLASS) {
        const size_t count = bytes / sizeof(double);
        // Ascending sequences for grids (mode 0 and 1), repeated values (mode 2).
        double x = static_cast<int>(in.pick(9)) - 4;
        const double repeated = pickDouble(in);
        for (size_t i = 0; i < count; ++i) {
            double d;
            if (role == Role::grid && mode <= 1) {
                static const double steps[] = {1.0, 0.5, 2.0, 1e-300, 1e17, 0.0, 3.0};
                d = x;
                x += in.pick(10) < 8 ? steps[in.pick(7)] : pickDouble(in);
            } else if (mode == 2) {
                d = repeated;
            } else {
                d = pickDouble(in);
            }
            std::memcpy(data + i * sizeof(double), &d, sizeof d);
        }
        return;
    }
    if (c == mxUINT32_CLASS || c == mxINT32_CLASS) {
        const size_t count = bytes / sizeof(uint32_t);
        const uint32_t repeated = pickPosition(in);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = mode == 2 ? repeated : pickPosition(in);
            std::memcpy(data + i * sizeof(uint32_t), &p, sizeof p);
        }
        return;
    }
    in.read(data, bytes);
}

// A hostile array of the picked dimensions. Data the host cannot produce may
// have any dimensions whose element count fits, even huge ones (nothing is
// allocated); a cell's or struct's are folded as data arrays are.
inline Value makeHostile(Bytes& in, const Kind& kind) {
    if (kind.hostile == Hostile::functionHandle) return Value::functionHandle();
    if (kind.hostile == Hostile::object) return Value::object();
    Dims dims(in.pick(5));
    for (mwSize& d : dims) d = pickDimension(in);
    const bool unavailable = kind.hostile == Hostile::unavailable;
    const size_t width = unavailable ? classWidth(kind.classId) : sizeof(void*);
    const size_t bytes = boundedBytes(dims, width);
    if (unavailable && (dims.empty() || bytes == 0)) dims.assign({1, 1});
    if (bytes == SIZE_MAX || (!unavailable && bytes > kMaxInputBytes / 8))
        for (mwSize& d : dims) d = d % 6 + (unavailable ? 1 : 0);
    if (unavailable) return Value::unavailable(kind.classId, dims);
    if (kind.hostile == Hostile::cell) return Value::cell(dims);
    return Value::structure(dims, 1 + in.pick(3));
}

// A grid long enough for the lookup to walk it in lanes side by side: a few
// thousand nodes ascending by steps a small generator draws (seeded by the
// fuzzer), with equal distances (steps alike, midpoints), rounded ties (a
// rare jump to 1e17, past which small steps round away) and, as the fuzzer
// chooses, a rare NaN or step back.
inline Value makeLongGrid(Bytes& in) {
    uint64_t state = in.u64();
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    const size_t nodes = 257 + in.u32() % 3840;
    Value v = Value::numeric(mxDOUBLE_CLASS, in.pick(2) ? Dims{1, nodes} : Dims{nodes, 1});
    const bool disorder = in.pick(4) == 0;
    static const double steps[] = {1.0, 0.5, 2.0, 0.25, 3.0, 0.75, 1.5, 1.0 / 3.0};
    double x = static_cast<int>(in.pick(9)) - 4, scale = 1, *g = v.pr();
    for (size_t k = 0; k < nodes; ++k) {
        const uint64_t r = next();
        g[k] = x;
        x += steps[r % 8] * scale;
        // Past 1e17 the steps grow to 16 or more, a unit in the last place or
        // more: the grid still ascends, its distances to small nodes round alike.
        if (r % 4096 == 7) x += 1e17, scale = 64;
        if (disorder && r % 512 == 9) g[k] = std::numeric_limits<double>::quiet_NaN();
        if (disorder && r % 512 == 10) x -= 40;
    }
    return v;
}

// One input array, never null: shapes the host cannot make, or larger than
// kMaxInputBytes, are folded into small ones.
inline Value makeInput(Bytes& in, Role role) {
    const Kind kind = pickKind(in, role);
    if (kind.hostile != Hostile::none) return makeHostile(in, kind);
    Value v;
    if (kind.longGrid) return makeLongGrid(in);
    if (kind.sparse) {
        const mwSize rows = pickDimension(in), columns = pickDimension(in);
        const mwSize capacity = in.pick(17);
        v = Value::sparse(rows, columns, capacity);
        if (!v) v = Value::sparse(rows % 7, columns % 7, capacity);
    } else {
        Dims dims(in.pick(5));
        for (mwSize& d : dims) d = pickDimension(in);
        if (boundedBytes(dims, classWidth(kind.classId)) > kMaxInputBytes)
            for (mwSize& d : dims) d %= 7;  // at most 6^4 elements
        v = Value::numeric(kind.classId, dims, kind.complex);
    }
    if (!v) v = Value::doubles({0, 0});
    fill(in, v, role);
    return v;
}

// One call read from the fuzzer's bytes: the output count, the inputs (input
// 1 possibly a shared-data copy of `original`, one input possibly passed
// twice) and after how many more allocations the host's start failing.
struct ReadCall {
    int nlhs = 0;
    std::vector<std::unique_ptr<Value>> held;
    std::unique_ptr<Value> original;
    std::vector<const Value*> inputs;
    std::optional<size_t> failAfter;
};

// The plug-in's usual call: its input and output counts, what each input is.
struct CallShape {
    int inputs = 0;
    int outputs = 0;
    std::vector<Role> roles;
};

// Call bytes: the output count (a byte below 160 gives the plug-in's own,
// 160 + n gives n of 0 .. 3), the input count (below 216 the plug-in's own,
// 216 + n gives n of 0 .. 8), flags (low two bits 0: input 1 shares its data;
// next two 0: one input passed twice, its two picks after the inputs; high
// four all set: allocations fail, the count of successes after that), then
// each input.
inline ReadCall readCall(Bytes& in, const CallShape& shape) {
    ReadCall c;
    const uint8_t shapeByte = in.byte();
    c.nlhs = shapeByte < 160 ? shape.outputs : shapeByte % 4;
    const uint8_t countByte = in.byte();
    const int nrhs = countByte < 216 ? shape.inputs : countByte % 9;
    const uint8_t flags = in.byte();
    for (int i = 0; i < nrhs; ++i) {
        const Role role = i < static_cast<int>(shape.roles.size()) ? shape.roles[i] : Role::any;
        if (i == 0 && (flags & 3) == 0) {
            c.original = std::make_unique<Value>(makeInput(in, role));
            c.held.push_back(std::make_unique<Value>(*c.original));
        } else {
            c.held.push_back(std::make_unique<Value>(makeInput(in, role)));
        }
        c.inputs.push_back(c.held.back().get());
    }
    if ((flags & 12) == 0 && nrhs >= 2) {
        const int from = in.pick(nrhs);
        const int to = in.pick(nrhs);
        c.inputs[to] = c.inputs[from];
    }
    if ((flags & 0xF0) == 0xF0) c.failAfter = in.pick(4);
    return c;
}

// ---- the encoder: bytes that read back as a given call ----------------------

namespace encoding {

using cases::ArrayForm;
using cases::Storage;

inline std::optional<uint8_t> dimensionByte(mwSize d) {
    if (d <= 15) return static_cast<uint8_t>(d);
    // 230 + k picks kHugeDimensions[k].
    for (uint8_t k = 0; k < 10; ++k)
        if (static_cast<mwSize>(kHugeDimensions[k]) == d) return static_cast<uint8_t>(230 + k);
    return std::nullopt;
}

inline bool appendDims(std::vector<uint8_t>& out, const embedded::Dims& dims) {
    if (dims.size() > 4) return false;
    out.push_back(static_cast<uint8_t>(dims.size()));
    for (mwSize d : dims) {
        const std::optional<uint8_t> b = dimensionByte(d);
        if (!b) return false;
        out.push_back(*b);
    }
    return true;
}

// The kind byte of an explicit class (pickKind's table), real or complex.
inline std::optional<uint8_t> classByte(mxClassID c, bool complex) {
    static const mxClassID others[] = {mxSINGLE_CLASS, mxINT8_CLASS,  mxUINT8_CLASS,
                                       mxINT16_CLASS,  mxUINT16_CLASS, mxINT32_CLASS,
                                       mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS,
                                       mxLOGICAL_CLASS, mxDOUBLE_CLASS};
    if (c == mxDOUBLE_CLASS && complex) return 196;
    for (unsigned s = 212; s < 256; ++s) {
        const bool readsComplex = (s & 1) && s > 240 && c != mxLOGICAL_CLASS;
        if (others[s % 11] == c && readsComplex == complex) return static_cast<uint8_t>(s);
    }
    return std::nullopt;
}

// Element data as fill() reads it: mode 3 (element by element), doubles and
// 32-bit positions each behind the choice that reads them whole.
inline void appendData(std::vector<uint8_t>& out, mxClassID c,
                       const std::vector<unsigned char>& bytes) {
    out.push_back(3);
    if (c == mxDOUBLE_CLASS) {
        out.push_back(0);  // start of a grid's steps, unused
        out.push_back(0);  // the repeated value, unused: 0.0
        for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
            out.push_back(14);
            out.insert(out.end(), bytes.begin() + k, bytes.begin() + k + 8);
        }
    } else if (c == mxUINT32_CLASS || c == mxINT32_CLASS) {
        out.push_back(0);  // the repeated position, unused: 0
        for (size_t k = 0; k + 4 <= bytes.size(); k += 4) {
            out.push_back(4);
            out.insert(out.end(), bytes.begin() + k, bytes.begin() + k + 4);
        }
    } else {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
}

inline bool foldedAway(const embedded::Dims& dims, size_t width, size_t limit) {
    const size_t bytes = boundedBytes(dims, width);
    return bytes == SIZE_MAX || bytes > limit;
}

}  // namespace encoding

// The bytes makeInput reads back as the array `f` for an input of `role`, or
// none where its grammar cannot say it (data larger than it folds, a
// dimension it has no byte for, nonzero imaginary parts).
inline std::optional<std::vector<uint8_t>> encodeInput(const cases::ArrayForm& f, Role role) {
    using namespace encoding;
    std::vector<uint8_t> out;
    switch (f.storage) {
        case Storage::functionHandle: return std::vector<uint8_t>{192};
        case Storage::object: return std::vector<uint8_t>{193};
        case Storage::cell:
        case Storage::structure:
            out.push_back(f.storage == Storage::cell ? 190 : 191);
            if (!appendDims(out, f.dims) || foldedAway(f.dims, sizeof(void*), kMaxInputBytes / 8))
                return std::nullopt;
            if (f.storage == Storage::structure) {
                if (f.fields < 1 || f.fields > 3) return std::nullopt;
                out.push_back(static_cast<uint8_t>(f.fields - 1));
            }
            return out;
        case Storage::unavailable: {
            const mxClassID usual = role == Role::list ? mxUINT32_CLASS : mxDOUBLE_CLASS;
            if (f.classId != usual || f.complex || f.dims.empty()) return std::nullopt;
            out.push_back(194);
            if (!appendDims(out, f.dims) || boundedBytes(f.dims, classWidth(usual)) == SIZE_MAX ||
                boundedBytes(f.dims, classWidth(usual)) == 0)
                return std::nullopt;
            return out;
        }
        case Storage::sparse: {
            if (f.dims.size() != 2 || f.bytes.size() > 16 * sizeof(double)) return std::nullopt;
            if (!Value::sparse(f.dims[0], f.dims[1], f.bytes.size() / sizeof(double)))
                return std::nullopt;
            const std::optional<uint8_t> rows = dimensionByte(f.dims[0]);
            const std::optional<uint8_t> columns = dimensionByte(f.dims[1]);
            if (!rows || !columns) return std::nullopt;
            out.insert(out.end(), {180, *rows, *columns,
                                   static_cast<uint8_t>(f.bytes.size() / sizeof(double))});
            appendData(out, mxDOUBLE_CLASS, f.bytes);
            return out;
        }
        case Storage::numeric: break;
    }
    const std::optional<uint8_t> kind = classByte(f.classId, f.complex);
    if (!kind || classWidth(f.classId) == 0) return std::nullopt;
    out.push_back(*kind);
    if (!appendDims(out, f.dims) || foldedAway(f.dims, classWidth(f.classId), kMaxInputBytes))
        return std::nullopt;
    appendData(out, f.classId, f.bytes);
    return out;
}

// The bytes readCall reads back as a call of `nlhs` outputs on `inputs`
// (input 1 sharing its data where `sharesInputOne`, the pair `sameArray`
// passed as one array, allocations failing after `failAfter` successes), or
// none where an input cannot be said.
inline std::optional<std::vector<uint8_t>> encodeCall(
    int nlhs, const std::vector<cases::ArrayForm>& inputs, const std::vector<Role>& roles,
    bool sharesInputOne, std::optional<std::pair<int, int>> sameArray,
    std::optional<size_t> failAfter) {
    if (nlhs < 0 || nlhs > 3 || inputs.size() > 8 || (failAfter && *failAfter > 3))
        return std::nullopt;
    std::vector<uint8_t> out = {static_cast<uint8_t>(160 + nlhs),
                                static_cast<uint8_t>(216 + inputs.size()),
                                static_cast<uint8_t>((sharesInputOne ? 0 : 3) |
                                                     (sameArray ? 0 : 12) |
                                                     (failAfter ? 0xF0 : 0))};
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Role role = i < roles.size() ? roles[i] : Role::any;
        const std::optional<std::vector<uint8_t>> bytes = encodeInput(inputs[i], role);
        if (!bytes) return std::nullopt;
        out.insert(out.end(), bytes->begin(), bytes->end());
    }
    if (sameArray) {
        if (inputs.size() < 2) return std::nullopt;
        out.push_back(static_cast<uint8_t>(sameArray->first));
        out.push_back(static_cast<uint8_t>(sameArray->second));
    }
    if (failAfter) out.push_back(static_cast<uint8_t>(*failAfter));
    return out;
}

}  // namespace velmora::fuzz

#endif
