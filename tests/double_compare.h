// Comparing results of double arithmetic bit for bit in tests.
#ifndef VELMORA_TESTS_DOUBLE_COMPARE_H
#define VELMORA_TESTS_DOUBLE_COMPARE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Bit-for-bit equality (0 and -0 differ), any NaN equal to any NaN.
inline bool sameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::isnan(a[i]) && std::isnan(b[i])) &&
            std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return false;
    return true;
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

#endif
