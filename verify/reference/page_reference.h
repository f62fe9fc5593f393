// The two page products by naive loops over the lower triangles: the checks
// in the gateways' order, then every element of the result with a bound on
// its rounding error scaled by the magnitudes it is formed from.
#ifndef VELMORA_PAGE_REFERENCE_H
#define VELMORA_PAGE_REFERENCE_H

#include "page_failures.h"
#include "page_members.h"
#include "plugin_reference.h"
#include "prediction.h"
#include "random_values.h"

#include <algorithm>
#include <limits>
#include <string>

namespace velmora::reference {

// A member's name, product and multiplier rule are its entry in
// page_members.h; only the arithmetic of the products is written here.
using pages::Product;

// The product of the member of that name, if it is one.
inline std::optional<Product> productNamed(const std::string& name) {
    for (const pages::Member& m : pages::kMembers)
        if (name == m.name) return m.product;
    return std::nullopt;
}

namespace detail {

// Pages of an input: its elements over those of one page (rows x columns).
inline size_t pageCountOf(const Input& in) {
    const size_t perPage = in.dims[0] * in.dims[1];
    return in.elements / (perPage == 0 ? 1 : perPage);
}

}  // namespace detail

// Products of more multiply-adds than this are not formed: the result's
// shape is predicted, its values are not.
constexpr double kLargestNaiveProduct = 1e6;

inline Prediction predict(const Inputs& c, Product product) {
    namespace catalogue = velmora::pages;
    // Which size of J must match the blocks; the arithmetic below is the
    // product's own.
    const bool rowsMatch = pages::memberOf(product).rule == pages::MultiplierRule::rowsMatchBlocks;
    const bool congruence = product == Product::congruence;
    const auto refuse = [](const Failure& f) { return Prediction::raises(raised(f)); };
    const auto withCreation = [](Prediction p) {
        p.creationMessages = {catalogue::kOutOfMemory.message};
        return p;
    };
    if (c.nlhs != 1 || c.size() != 2) return withCreation(refuse(catalogue::kArgumentCount));
    const Input& H = c[0];
    const Input& J = c[1];
    if (H.classId != mxDOUBLE_CLASS || J.classId != mxDOUBLE_CLASS)
        return withCreation(refuse(catalogue::kType));
    if (H.complex || J.complex) return withCreation(refuse(catalogue::kComplexity));
    if (H.sparse || J.sparse) return withCreation(refuse(catalogue::kStorage));
    const size_t rows = H.dims[0], n = H.dims[1];
    if (n == 0) return withCreation(refuse(catalogue::kDimensions));
    const size_t b = rows / n;
    const size_t k = rowsMatch ? J.dims[1] : J.dims[0];
    const size_t matched = rowsMatch ? J.dims[0] : J.dims[1];
    const size_t P = detail::pageCountOf(H);
    if (rows != b * n || matched != n) return withCreation(refuse(catalogue::kDimensions));
    // Every size handed to the BLAS must fit its 64-bit integers.
    size_t resultRows = 0;
    const size_t maxInt = static_cast<size_t>(std::numeric_limits<int64_t>::max());
    if (__builtin_mul_overflow(b, k, &resultRows) || rows > maxInt || n > maxInt || k > maxInt ||
        resultRows > maxInt)
        return withCreation(refuse(catalogue::kDimensions));
    if (detail::pageCountOf(J) != P) return withCreation(refuse(catalogue::kPageCount));
    if (H.unavailable || J.unavailable) return withCreation(refuse(catalogue::kUnavailable));
    const size_t columns = congruence ? k : n;
    size_t resultBytes = 0;
    // A result with no element holds no bytes, however large its other sizes.
    const bool emptyResult = resultRows == 0 || columns == 0 || P == 0;
    if (!emptyResult && (__builtin_mul_overflow(resultRows, columns, &resultBytes) ||
                         __builtin_mul_overflow(resultBytes, P, &resultBytes) ||
                         __builtin_mul_overflow(resultBytes, sizeof(double), &resultBytes) ||
                         resultBytes > c.allocationLimit))
        return withCreation(refuse(catalogue::kOutOfMemory));

    Prediction p = withCreation(Prediction{});
    ExpectedArray Y;
    Y.dims = {resultRows, columns, P};
    while (Y.dims.size() > 2 && Y.dims.back() == 1) Y.dims.pop_back();
    const double work = static_cast<double>(P) * b * k * columns * n * (congruence ? n : 1);
    if (work > kLargestNaiveProduct) {
        Y.valuesPredicted = false;
        p.outputs.push_back(std::move(Y));
        return p;
    }

    // Each element within 4 units of rounding per operation of its longest
    // chain (n for J * H, 2n for J' * H * J) times the sum of the magnitudes
    // of its terms, plus the absolute error gradual underflow may add. The
    // scalar path (1 x 1 blocks and multipliers) has its order fixed,
    // (J * J) * h added to the zero result, and is compared bit for bit. Not
    // compared: elements formed from a NaN or an infinity, or where a product
    // of two of its factors could overflow, since BLAS libraries differ there
    // (a zero ALPHA may skip a NaN, say, and the grouping of a triple product
    // is the library's).
    const long double eps = std::numeric_limits<double>::epsilon();
    const long double tiny = std::numeric_limits<double>::denorm_min();
    const double large = std::numeric_limits<double>::max() / 8;
    const long double chain = congruence ? 2.0L * n : n;
    Y.bounded.resize(resultRows * columns * P);
    auto h = [&](size_t page, size_t j, size_t a, size_t col) {
        if (a < col) std::swap(a, col);
        return H.value(page * rows * n + j * n + a + col * rows);
    };
    auto small = [&](double u, double v) { return std::fabs(u) * std::fabs(v) <= large; };
    for (size_t page = 0; page < P; ++page)
        for (size_t j = 0; j < b; ++j)
            for (size_t a = 0; a < k; ++a)
                for (size_t col = 0; col < columns; ++col) {
                    long double sum = 0, magnitude = 0, outer = 1;
                    bool comparable = true;
                    size_t at;
                    if (!congruence) {
                        // Y(a, col) = sum_l J(a, l) H(l, col)
                        for (size_t l = 0; l < n; ++l) {
                            const double jv = J.value(page * k * n + a + l * k);
                            const double hv = h(page, j, l, col);
                            comparable = comparable && std::isfinite(jv) && std::isfinite(hv) &&
                                         small(jv, hv);
                            sum += static_cast<long double>(jv) * hv;
                            magnitude += std::fabs(static_cast<long double>(jv) * hv);
                        }
                        at = page * resultRows * n + j * k + a + col * resultRows;
                    } else if (n == 1 && k == 1) {
                        at = page * b + j;
                        const double square = J.value(page) * J.value(page);
                        const double hv = H.value(page * b + j);
                        const double expected = 0.0 + square * hv;
                        Y.bounded[at] = {expected, 0, !(square == 0 && !std::isfinite(hv)), true};
                        continue;
                    } else {
                        // Y(a, col) = sum_l J(l, a) sum_q H(l, q) J(q, col)
                        for (size_t l = 0; l < n; ++l) {
                            const double jla = J.value(page * n * k + l + a * n);
                            comparable = comparable && std::isfinite(jla);
                            outer += std::fabs(jla);
                            long double inner = 0;
                            for (size_t q = 0; q < n; ++q) {
                                const double hv = h(page, j, l, q);
                                const double jqc = J.value(page * n * k + q + col * n);
                                comparable = comparable && std::isfinite(hv) &&
                                             std::isfinite(jqc) && small(jla, hv) &&
                                             small(hv, jqc) && small(jla, jqc);
                                const long double t = static_cast<long double>(jla) * hv * jqc;
                                sum += t;
                                magnitude += std::fabs(t);
                                inner += std::fabs(static_cast<long double>(hv) * jqc);
                            }
                            comparable = comparable && inner <= large;
                        }
                        at = page * resultRows * k + j * k + a + col * resultRows;
                    }
                    const long double tolerance =
                        4.0L * chain * eps * magnitude + (2 * n + 2) * tiny * outer;
                    Y.bounded[at] = {sum, tolerance, comparable && magnitude <= large};
                }
    p.outputs.push_back(std::move(Y));
    return p;
}

// A call of about `size` elements of H (at most 2000) for `product`: blocks
// of 1 to 5 rows, 1 to 4 blocks a page, as many pages as fill the size (none
// for size 0), each block symmetric, and multipliers of 1 to 5 rows
// (pagePremultiply) or columns (pageCongruence).
inline std::vector<Value> randomPageCall(Product product, std::mt19937_64& g, size_t size) {
    const size_t n = draw::between(g, 1, 5), b = draw::between(g, 1, 4), k = draw::between(g, 1, 5);
    const size_t rows = b * n, perPage = rows * n;
    const size_t pages = size == 0 ? 0 : std::max<size_t>(1, std::min<size_t>(size, 2000) / perPage);
    std::vector<double> h(perPage * pages);
    for (size_t page = 0; page < pages; ++page)
        for (size_t j = 0; j < b; ++j)
            for (size_t col = 0; col < n; ++col)
                for (size_t a = col; a < n; ++a) {
                    const double v = draw::value(g);
                    h[page * perPage + col * rows + j * n + a] = v;
                    h[page * perPage + a * rows + j * n + col] = v;
                }
    const Dims jPage = pages::memberOf(product).rule == pages::MultiplierRule::rowsMatchBlocks
                           ? Dims{n, k}
                           : Dims{k, n};
    const auto paged = [pages](Dims dims) {
        if (pages != 1) dims.push_back(pages);
        return dims;
    };
    return {Value::doubles(paged({rows, n}), h),
            Value::doubles(paged(jPage), draw::values(g, k * n * pages))};
}

// The two products as the generic sweeps see them.
inline std::vector<PluginReference> pageReferences() {
    namespace catalogue = velmora::pages;
    using Values = std::vector<Value>;
    const auto filled = [](Dims dims, double value) {
        size_t elements = 1;
        for (mwSize d : dims) elements *= d;
        return Value::doubles(dims, std::vector<double>(elements, value));
    };
    // The multipliers' dimensions for blocks 4 x 2 x 2 (samples), 6 x 3 x 2
    // (the allocation sweep) and 8 x 2 x 4 (a result of 128 doubles).
    struct Calls {
        Product product;
        Dims sample, swept, oversized;
        // The result alone, or (the general path of pageCongruence) the
        // result and then the scratch matrix.
        size_t allocations;
    };
    const Calls members[] = {
        {Product::premultiply, {3, 2, 2}, {5, 3, 2}, {8, 2, 4}, 2},
        {Product::congruence, {2, 3, 2}, {3, 2, 2}, {2, 8, 4}, 3},
    };
    std::vector<PluginReference> all;
    for (const Calls& m : members) {
        PluginReference r;
        r.file = pages::memberOf(m.product).name;
        r.predict = predictorOf(m.product);
        r.operands = {Operand::values, Operand::values};
        r.nlhs = 1;
        r.samples = {[=] { return Values{filled({4, 2, 2}, 1.0), filled(m.sample, 0.5)}; }};
        // The messages name no input.
        r.refusal = [](int, Unreadable why) {
            return raised(why == Unreadable::unavailable ? catalogue::kUnavailable
                                                         : catalogue::kType);
        };
        r.creationFailures = {raised(catalogue::kOutOfMemory)};
        r.allocation = {1, [=] { return Values{filled({6, 3, 2}, 1.0), filled(m.swept, 0.5)}; },
                        false, false, m.allocations};
        r.oversized = OversizedCall{
            1, [=] { return Values{filled({8, 2, 4}, 1.0), filled(m.oversized, 1.0)}; },
            raised(catalogue::kOutOfMemory)};
        const Product product = m.product;
        r.random = [product](std::mt19937_64& g, size_t size) {
            return randomPageCall(product, g, size);
        };
        all.push_back(std::move(r));
    }
    return all;
}

}  // namespace velmora::reference

#endif
