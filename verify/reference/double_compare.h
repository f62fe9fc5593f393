// Comparing results of double arithmetic bit for bit, in the tests and the
// fuzzers alike.
#ifndef VELMORA_TESTS_DOUBLE_COMPARE_H
#define VELMORA_TESTS_DOUBLE_COMPARE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::testing {

// Two doubles agree bit for bit (0 and -0 differ), any NaN matching any NaN:
// the payload a NaN carries through an addition depends on which operand the
// compiler put first, which the order of operations does not fix.
inline bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameDouble(a[i], b[i])) return false;
    return true;
}

// Two data blocks read as doubles agree as sameDouble says; bytes past the
// last whole double agree exactly.
inline bool sameBytesAsDoubles(const std::vector<unsigned char>& a, const unsigned char* b,
                               size_t bBytes) {
    if (a.size() != bBytes) return false;
    // Empty blocks may have no address at all: nothing to compare.
    if (bBytes == 0) return true;
    if (std::memcmp(a.data(), b, bBytes) == 0) return true;
    const size_t whole = a.size() / sizeof(double) * sizeof(double);
    for (size_t i = 0; i < whole; i += sizeof(double)) {
        double x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (!sameDouble(x, y)) return false;
    }
    return std::memcmp(a.data() + whole, b + whole, a.size() - whole) == 0;
}

// The values with every digit, for failure messages.
inline std::string show(const std::vector<double>& v) {
    std::string s;
    char buffer[32];
    for (double x : v) {
        std::snprintf(buffer, sizeof buffer, "%.17g ", x);
        s += buffer;
    }
    return s;
}

}  // namespace velmora::testing

#endif
