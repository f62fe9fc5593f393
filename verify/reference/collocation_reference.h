// collocationResidual by a plain loop: the checks in the gateway's order,
// then every defect and sum in the fixed order of operations,
//   S(:, k) = F(:, k + 1) + F(:, k)
//   D(:, k) = (X(:, k + 1) - X(:, k)) - S(:, k) * h(k).
#ifndef VELMORA_COLLOCATION_REFERENCE_H
#define VELMORA_COLLOCATION_REFERENCE_H

#include "collocation_failures.h"
#include "plugin_reference.h"
#include "prediction.h"
#include "random_values.h"

namespace velmora::reference {

// The one build of collocationResidual.
struct Collocation {};

inline Prediction predict(const Inputs& c, Collocation) {
    namespace catalogue = velmora::collocation;
    const std::set<std::string> creation = {catalogue::kOutOfMemory[0].message,
                                            catalogue::kOutOfMemory[1].message};
    const auto refuse = [&](const Failure& f) {
        Prediction p = Prediction::raises(raised(f));
        p.creationMessages = creation;
        return p;
    };
    if (c.size() != 3) return refuse(catalogue::kArgumentCount);
    const Input &X = c[0], &F = c[1], &h = c[2];
    const size_t n = X.rows, N = X.columns, m = h.rows * h.columns;
    if (F.rows != n) return refuse(catalogue::kDerivativeRows);
    if (F.columns != N) return refuse(catalogue::kDerivativeColumns);
    // m + 1 may wrap to 0 = N: the data test of the step sizes refuses that.
    if (N != m + 1) return refuse(catalogue::kStepCount);
    // A count that does not fit is more than any data holds.
    const size_t states = saturatedProduct(n, N);
    const size_t reads[3] = {states, states, m};
    for (int i = 0; i < 3; ++i) {
        const Input& in = c[i];
        if (!in.elementData) return refuse(catalogue::kNotElementData[i]);
        if (!in.holds(reads[i], sizeof(double))) return refuse(catalogue::kShortData[i]);
        if (in.unavailable) return refuse(catalogue::kUnavailable[i]);
    }

    Prediction p;
    p.creationMessages = creation;
    std::vector<double> D(n * (N - 1)), S(n * (N - 1));
    for (size_t k = 0; k + 1 < N; ++k)
        for (size_t i = 0; i < n; ++i) {
            const double s = F.value(i + (k + 1) * n) + F.value(i + k * n);
            S[i + k * n] = s;
            const double difference = X.value(i + (k + 1) * n) - X.value(i + k * n);
            const double product = s * h.value(k);
            D[i + k * n] = difference - product;
        }
    // The defects go to slot 1 even when no output is asked for; the sums
    // only when two are.
    p.outputs.push_back(exactDoubles({n, N - 1}, D));
    if (c.nlhs >= 2) p.outputs.push_back(exactDoubles({n, N - 1}, S));
    return p;
}

// A trajectory of about `size` values: 1 to 8 states (none for size 0) at as
// many time steps as fill the size, their derivatives, and the step sizes
// as a row or a column.
inline std::vector<Value> randomCollocationCall(std::mt19937_64& g, size_t size) {
    const size_t n = size == 0 ? 0 : draw::between(g, 1, std::min<size_t>(size, 8));
    const size_t N = size == 0 ? draw::between(g, 1, 3) : std::max<size_t>(1, size / n);
    const Dims steps = draw::oneIn(g, 2) ? Dims{1, N - 1} : Dims{N - 1, 1};
    return {Value::doubles({n, N}, draw::values(g, n * N)),
            Value::doubles({n, N}, draw::values(g, n * N)),
            Value::doubles(steps, draw::values(g, N - 1))};
}

// collocationResidual as the generic sweeps see it.
inline std::vector<PluginReference> collocationReferences() {
    namespace catalogue = velmora::collocation;
    using Values = std::vector<Value>;
    PluginReference r;
    r.file = "collocationResidual";
    r.predict = predictorOf(Collocation{});
    r.operands = {Operand::values, Operand::values, Operand::values};
    r.nlhs = 2;
    r.samples = {
        [] {
            return Values{Value::doubles({2, 2}, {0, 1, 1, 2}), Value::doubles({2, 2}, {1, 0, 2, -1}),
                          Value::row({0.5})};
        },
        // One state at one time step, no step sizes: states and states dot 1 x 1.
        [] { return Values{Value::scalar(1), Value::scalar(2), Value::doubles({0, 0})}; }};
    r.refusal = [](int input, Unreadable why) {
        return raised(why == Unreadable::unavailable ? catalogue::kUnavailable[input - 1]
                                                     : catalogue::kNotElementData[input - 1]);
    };
    r.creationFailures = {raised(catalogue::kOutOfMemory[0]), raised(catalogue::kOutOfMemory[1])};
    // The defects and the sums, header and data block each.
    r.allocation = {2,
                    [] {
                        return Values{Value::doubles({2, 3}, {0, 1, 1, 1, 3, 0}),
                                      Value::doubles({2, 3}, {1, 0, 2, -1, 2, 0.5}),
                                      Value::row({0.5, 0.25})};
                    },
                    false, false, 4};
    // Defects of 40 x 2 doubles.
    r.oversized = OversizedCall{2,
                                [] {
                                    const std::vector<double> ones(120, 1.0);
                                    return Values{Value::doubles({40, 3}, ones),
                                                  Value::doubles({40, 3}, ones), Value::row({1, 1})};
                                },
                                raised(catalogue::kOutOfMemory[0])};
    r.random = randomCollocationCall;
    return {r};
}

}  // namespace velmora::reference

#endif
