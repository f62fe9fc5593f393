// The six index-list plug-ins by plain loops: each check in the gateways'
// order, then the pairs one by one, every position read at the moment its
// pair needs it and every operation rounded on its own.
#ifndef VELMORA_SCATTER_REFERENCE_H
#define VELMORA_SCATTER_REFERENCE_H

#include "plugin_reference.h"
#include "prediction.h"
#include "random_values.h"
#include "scatter_messages.h"

#include <array>
#include <string>

namespace velmora::reference {

enum class ScatterOp { sum, increment, decrement, sumScaled, deduct, deductScaled };

// The inputs of one member: how many, which are compared with input 2's
// element count, the (values, list) pairs in the order they are tested, and
// the weights (0: none).
struct ScatterShape {
    int inputs;
    std::vector<int> counted;
    std::vector<std::array<int, 2>> lookups;
    int weights;
    ScatterOp op;
};

inline ScatterShape scatterShape(ScatterOp op) {
    switch (op) {
        case ScatterOp::sum: return {4, {4}, {{{1, 2}}, {{3, 4}}}, 0, op};
        case ScatterOp::increment:
        case ScatterOp::decrement: return {2, {}, {{{1, 2}}}, 0, op};
        case ScatterOp::sumScaled: return {5, {4, 5}, {{{1, 2}}, {{3, 4}}}, 5, op};
        case ScatterOp::deduct: return {6, {4, 6}, {{{1, 2}}, {{3, 4}}, {{5, 6}}}, 0, op};
        case ScatterOp::deductScaled:
            return {7, {4, 5, 7}, {{{1, 2}}, {{3, 4}}, {{6, 7}}}, 5, op};
    }
    return {};
}

// The member of that name, if it is one.
inline std::optional<ScatterOp> scatterOpNamed(const std::string& name) {
    if (name == "scatterSum") return ScatterOp::sum;
    if (name == "scatterIncrement") return ScatterOp::increment;
    if (name == "scatterDecrement") return ScatterOp::decrement;
    if (name == "scatterSumScaled") return ScatterOp::sumScaled;
    if (name == "scatterDeductProduct") return ScatterOp::deduct;
    if (name == "scatterDeductScaledProduct") return ScatterOp::deductScaled;
    return std::nullopt;
}

namespace detail {

// Bounds are 32-bit: rows times columns modulo 2^32.
inline uint32_t bound32(const Input& in) {
    return static_cast<uint32_t>(in.rows) * static_cast<uint32_t>(in.columns);
}
inline uint64_t count64(const Input& in) {
    return static_cast<uint64_t>(in.rows) * static_cast<uint64_t>(in.columns);
}

}  // namespace detail

inline Prediction predict(const Inputs& c, ScatterOp op) {
    namespace catalogue = velmora::scatter;
    using detail::bound32;
    using detail::count64;
    const ScatterShape shape = scatterShape(op);
    const auto refuse = [](const Failure& f) { return Prediction::raises(raised(f)); };
    const auto refuseInput = [](const Failure& f, int input) {
        return Prediction::raises(raised(f, input));
    };
    Prediction p;
    if (c.size() != static_cast<size_t>(shape.inputs)) p = refuse(catalogue::kWrongArgumentCount);
    if (!p.failure) {
        const uint64_t n = count64(c[1]);
        for (int input : shape.counted)
            if (count64(c[input - 1]) != n) {
                p = refuse(catalogue::kCountMismatch);
                break;
            }
    }
    // The data tests, input by input: the value arrays in lookup order, then
    // the lists, then the weights; for each its class, its size, then whether
    // the host can produce its data.
    if (!p.failure) {
        struct Read {
            int input;
            uint64_t count;
            size_t width;
            const Failure& tooFewBytes;
        };
        std::vector<Read> reads;
        for (const auto& l : shape.lookups)
            reads.push_back({l[0], bound32(c[l[0] - 1]), sizeof(double), catalogue::kShortValues});
        for (const auto& l : shape.lookups)
            reads.push_back({l[1], count64(c[l[1] - 1]), sizeof(uint32_t), catalogue::kShortList});
        if (shape.weights)
            reads.push_back({shape.weights, count64(c[1]), sizeof(double), catalogue::kShortValues});
        for (const Read& read : reads) {
            const Input& in = c[read.input - 1];
            if (!in.elementData) p = refuseInput(catalogue::kNotElementData, read.input);
            else if (!in.holds(read.count, read.width)) p = refuseInput(read.tooFewBytes, read.input);
            else if (in.unavailable) p = refuseInput(catalogue::kUnavailable, read.input);
            if (p.failure) break;
        }
    }
    p.creationMessages = {catalogue::kCannotCreate.message};
    if (p.failure) return p;

    // The updates; an input that is input 1 itself is read from the target
    // as updated so far.
    const bool inPlace = op != ScatterOp::sumScaled;
    const uint64_t n = count64(c[1]);
    std::vector<unsigned char> target = c[0].bytes;
    auto buffer = [&](int input) -> const std::vector<unsigned char>& {
        if (inPlace && c.sameArray(input - 1, 0)) return target;
        return c[input - 1].bytes;
    };
    auto valueAt = [&](int input, size_t i) {
        double d;
        std::memcpy(&d, buffer(input).data() + i * sizeof d, sizeof d);
        return d;
    };
    auto positionAt = [&](int input, uint64_t k) {
        uint32_t q;
        std::memcpy(&q, buffer(input).data() + k * sizeof q, sizeof q);
        return q;
    };
    auto store = [&](size_t i, double d) { std::memcpy(target.data() + i * sizeof d, &d, sizeof d); };

    bool failed = false;
    std::array<uint32_t, 3> raw{};
    const auto& L = shape.lookups;
    for (uint64_t k = 0; k < n && !failed; ++k) {
        std::array<uint32_t, 3> q{};
        for (size_t l = 0; l < L.size(); ++l) {
            raw[l] = positionAt(L[l][1], k);
            q[l] = raw[l] - 1u;
        }
        for (size_t l = 0; l < L.size() && !failed; ++l)
            if (q[l] >= bound32(c[L[l][0] - 1])) failed = true;
        if (failed) break;
        double t;
        std::memcpy(&t, target.data() + size_t{q[0]} * sizeof t, sizeof t);
        switch (op) {
            case ScatterOp::sum: store(q[0], valueAt(L[1][0], q[1]) + t); break;
            case ScatterOp::increment: store(q[0], t + 1.0); break;
            case ScatterOp::decrement: store(q[0], t - 1.0); break;
            case ScatterOp::sumScaled: {
                const double product = valueAt(L[1][0], q[1]) * valueAt(shape.weights, k);
                store(q[0], product + t);
                break;
            }
            case ScatterOp::deduct: {
                const double product = valueAt(L[2][0], q[2]) * valueAt(L[1][0], q[1]);
                store(q[0], t - product);
                break;
            }
            case ScatterOp::deductScaled: {
                const double product = valueAt(L[2][0], q[2]) * valueAt(L[1][0], q[1]);
                const double scaled = product * valueAt(shape.weights, k);
                store(q[0], t - scaled);
                break;
            }
        }
    }

    // In place, input 1 (and any input that is input 1 itself) holds the
    // updates made, whether the call ends with a bounds failure or not.
    p.updated.resize(c.size());
    if (inPlace)
        for (size_t i = 0; i < c.size(); ++i)
            if (c.sameArray(i, 0)) p.updated[i] = target;
    if (failed) {
        p.failure = raised(catalogue::kOutOfBounds);
        // The copy is put into slot 1 before the loop.
        p.slotsFilled = inPlace ? 0 : 1;
        if (op == ScatterOp::deduct) {
            // Positions and bounds printed as the signed ints they are read as.
            const auto show = [](uint32_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
            char line[256];
            std::snprintf(line, sizeof line,
                          "indG = %i, numG = %i, indJ = %i, numJ = %i\n, indh = %i, numh = %i",
                          show(raw[0]), show(bound32(c[0])), show(raw[1]), show(bound32(c[2])),
                          show(raw[2]), show(bound32(c[4])));
            p.printed = line;
        }
        return p;
    }
    ExpectedArray out;
    out.dims = c[0].dims;
    out.classId = c[0].classId;
    out.realOnly = false;
    out.bytes = target;
    p.outputs.push_back(std::move(out));
    p.sharing = inPlace ? Sharing::sharesInputOne : Sharing::separate;
    return p;
}

// A call of `pairs` pairs for the member of `shape`: value arrays (the
// target too) of a few to a few hundred elements, now and then a matrix, the
// positions drawn within them, and in one call in three one position, at a
// random pair of a random list, 0 or past the end of its array.
inline std::vector<Value> randomScatterCall(const ScatterShape& shape, std::mt19937_64& g,
                                            size_t pairs) {
    std::vector<Value> in(shape.inputs);
    std::vector<size_t> lengths(shape.inputs + 1, 0);
    for (const auto& l : shape.lookups) {
        size_t length = draw::between(g, 1, draw::oneIn(g, 4) ? 8 : 300);
        Dims dims{1, length};
        if (draw::oneIn(g, 4)) {
            const size_t rows = draw::between(g, 1, 8);
            dims = {rows, (length + rows - 1) / rows};
            length = dims[0] * dims[1];
        }
        lengths[l[0]] = length;
        in[l[0] - 1] = Value::doubles(dims, draw::values(g, length));
    }
    std::vector<std::vector<uint32_t>> lists;
    for (const auto& l : shape.lookups) {
        std::vector<uint32_t> positions(pairs);
        for (uint32_t& q : positions) q = static_cast<uint32_t>(draw::between(g, 1, lengths[l[0]]));
        lists.push_back(std::move(positions));
    }
    if (pairs > 0 && draw::oneIn(g, 3)) {
        const size_t l = draw::between(g, 0, lists.size() - 1);
        const size_t past = lengths[shape.lookups[l][0]] + 1;
        const uint32_t stray[] = {0u, static_cast<uint32_t>(past), 0xFFFFFFFFu};
        lists[l][draw::between(g, 0, pairs - 1)] = stray[draw::between(g, 0, 2)];
    }
    for (size_t l = 0; l < lists.size(); ++l)
        in[shape.lookups[l][1] - 1] = Value::uint32Row(lists[l]);
    if (shape.weights) in[shape.weights - 1] = Value::row(draw::values(g, pairs));
    return in;
}

// The six members as the generic sweeps see them.
inline std::vector<PluginReference> scatterReferences() {
    namespace catalogue = velmora::scatter;
    using Values = std::vector<Value>;
    const auto list = [](std::vector<uint32_t> p) { return Value::uint32Row(p); };
    struct Member {
        const char* file;
        MakeCall sample;
        int allocationNlhs;
        MakeCall allocationCall;
    };
    const Member members[] = {
        {"scatterSum",
         [=] { return Values{Value::row({1, 2}), list({2}), Value::row({5, 6}), list({1})}; }, 1,
         [=] { return Values{Value::row({1, 2}), list({2, 1}), Value::row({5, 6}), list({1, 2})}; }},
        {"scatterIncrement", [=] { return Values{Value::row({1, 2}), list({2})}; }, 1,
         [=] { return Values{Value::row({1, 2}), list({2, 2})}; }},
        {"scatterDecrement", [=] { return Values{Value::row({1, 2}), list({1})}; }, 0,
         [=] { return Values{Value::row({1, 2}), list({1})}; }},
        {"scatterSumScaled",
         [=] {
             return Values{Value::row({1, 1}), list({1}), Value::row({10, 20}), list({2}),
                           Value::row({0.5})};
         },
         1,
         [=] {
             return Values{Value::row({1, 1}), list({1, 2}), Value::row({10, 20}), list({2, 1}),
                           Value::row({0.5, 2})};
         }},
        {"scatterDeductProduct",
         [=] {
             return Values{Value::row({10, 1}), list({1}), Value::row({2, 3}), list({2}),
                           Value::row({0.5, 4}), list({1})};
         },
         1,
         [=] {
             return Values{Value::row({10}), list({1, 1}), Value::row({2, 3}), list({1, 2}),
                           Value::row({0.5, 4}), list({2, 1})};
         }},
        {"scatterDeductScaledProduct",
         [=] {
             return Values{Value::row({10, 1}), list({2}), Value::row({2, 3}), list({1}),
                           Value::row({0.5}), Value::row({4, 5}), list({2})};
         },
         1,
         [=] {
             return Values{Value::row({10}), list({1}), Value::row({2}), list({1}),
                           Value::row({0.5}), Value::row({4}), list({1})};
         }},
    };
    std::vector<PluginReference> all;
    for (const Member& m : members) {
        const ScatterOp op = *scatterOpNamed(m.file);
        const ScatterShape shape = scatterShape(op);
        // Only scatterSumScaled leaves its target alone and writes a copy.
        const bool inPlace = op != ScatterOp::sumScaled;
        PluginReference r;
        r.file = m.file;
        r.predict = predictorOf(op);
        r.operands.assign(shape.inputs, Operand::values);
        for (const auto& l : shape.lookups) r.operands[l[1] - 1] = Operand::positions;
        r.nlhs = 1;
        r.samples = {m.sample};
        r.refusal = [](int input, Unreadable why) {
            return raised(why == Unreadable::unavailable ? catalogue::kUnavailable
                                                         : catalogue::kNotElementData,
                          input);
        };
        r.creationFailures = {raised(catalogue::kCannotCreate)};
        r.allocation = {m.allocationNlhs, m.allocationCall, true, inPlace, 2};
        if (!inPlace) {
            // A target of 100 doubles, one pair.
            r.oversized = OversizedCall{
                1,
                [=] {
                    return Values{Value::row(std::vector<double>(100, 1.0)), list({1}),
                                  Value::row({2}), list({1}), Value::row({0.5})};
                },
                raised(catalogue::kCannotCreate)};
        }
        r.random = [shape](std::mt19937_64& g, size_t pairs) {
            return randomScatterCall(shape, g, pairs);
        };
        all.push_back(std::move(r));
    }
    return all;
}

}  // namespace velmora::reference

#endif
