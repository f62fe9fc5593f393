// The index-list plug-ins by plain loops: each check in the gateways'
// order, then the pairs one by one, every position read at the moment its
// pair needs it and every operation rounded on its own.
#ifndef VELMORA_SCATTER_REFERENCE_H
#define VELMORA_SCATTER_REFERENCE_H

#include "plugin_reference.h"
#include "prediction.h"
#include "random_values.h"
#include "scatter_failures.h"
#include "scatter_members.h"

#include <array>
#include <string>

namespace velmora::reference {

// A member's name, inputs, in-place or copy and update are its entry in
// scatter_members.h; only the arithmetic of the updates is written here.
using scatter::Member;
using scatter::Update;

// The member of that name, or null.
inline const Member* scatterMemberNamed(const std::string& name) {
    for (const Member& m : scatter::kMembers)
        if (name == m.name) return &m;
    return nullptr;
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

inline Prediction predict(const Inputs& c, Update update) {
    namespace catalogue = velmora::scatter;
    using detail::bound32;
    using detail::count64;
    const Member& member = scatter::memberOf(update);
    const auto refuse = [](const Failure& f) { return Prediction::raises(raised(f)); };
    const auto refuseInput = [](const Failure& f, int input) {
        return Prediction::raises(raised(f, input));
    };
    Prediction p;
    if (c.size() != static_cast<size_t>(member.inputs)) p = refuse(catalogue::kArgumentCount);
    if (!p.failure) {
        const uint64_t n = count64(c[1]);
        for (int input : member.counted)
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
        for (int input : member.values)
            reads.push_back({input, bound32(c[input - 1]), sizeof(double), catalogue::kShortValues});
        for (int input : member.lists)
            reads.push_back({input, count64(c[input - 1]), sizeof(uint32_t), catalogue::kShortList});
        if (member.weights)
            reads.push_back({member.weights, count64(c[1]), sizeof(double), catalogue::kShortValues});
        for (const Read& read : reads) {
            const Input& in = c[read.input - 1];
            if (!in.elementData) p = refuseInput(catalogue::kNotElementData, read.input);
            else if (!in.holds(read.count, read.width)) p = refuseInput(read.tooFewBytes, read.input);
            else if (in.unavailable) p = refuseInput(catalogue::kUnavailable, read.input);
            if (p.failure) break;
        }
    }
    p.creationMessages = {catalogue::kOutOfMemory.message};
    if (p.failure) return p;

    // The updates; an input that is input 1 itself is read from the target
    // as updated so far.
    const bool inPlace = member.inPlace;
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
    const auto& V = member.values;
    const size_t lookups = V.size;
    for (uint64_t k = 0; k < n && !failed; ++k) {
        std::array<uint32_t, 3> q{};
        for (size_t l = 0; l < lookups; ++l) {
            raw[l] = positionAt(member.lists[l], k);
            q[l] = raw[l] - 1u;
        }
        for (size_t l = 0; l < lookups && !failed; ++l)
            if (q[l] >= bound32(c[V[l] - 1])) failed = true;
        if (failed) break;
        double t;
        std::memcpy(&t, target.data() + size_t{q[0]} * sizeof t, sizeof t);
        switch (update) {
            case Update::sum: store(q[0], valueAt(V[1], q[1]) + t); break;
            case Update::increment: store(q[0], t + 1.0); break;
            case Update::decrement: store(q[0], t - 1.0); break;
            case Update::sumScaled: {
                const double product = valueAt(V[1], q[1]) * valueAt(member.weights, k);
                store(q[0], product + t);
                break;
            }
            case Update::deductProduct: {
                const double product = valueAt(V[2], q[2]) * valueAt(V[1], q[1]);
                store(q[0], t - product);
                break;
            }
            case Update::deductScaledProduct: {
                const double product = valueAt(V[2], q[2]) * valueAt(V[1], q[1]);
                const double scaled = product * valueAt(member.weights, k);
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
        if (update == Update::deductProduct) {
            // Positions and bounds printed as the signed ints they are read as;
            // the line break before ", indh" is part of the fixed text.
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

// A call of `pairs` pairs for `member`: value arrays (the
// target too) of a few to a few hundred elements, now and then a matrix, the
// positions drawn within them, and in one call in three one position, at a
// random pair of a random list, 0 or past the end of its array.
inline std::vector<Value> randomScatterCall(const Member& member, std::mt19937_64& g,
                                            size_t pairs) {
    std::vector<Value> in(member.inputs);
    std::vector<size_t> lengths(member.inputs + 1, 0);
    for (int input : member.values) {
        size_t length = draw::between(g, 1, draw::oneIn(g, 4) ? 8 : 300);
        Dims dims{1, length};
        if (draw::oneIn(g, 4)) {
            const size_t rows = draw::between(g, 1, 8);
            dims = {rows, (length + rows - 1) / rows};
            length = dims[0] * dims[1];
        }
        lengths[input] = length;
        in[input - 1] = Value::doubles(dims, draw::values(g, length));
    }
    std::vector<std::vector<uint32_t>> lists;
    for (int input : member.values) {
        std::vector<uint32_t> positions(pairs);
        for (uint32_t& q : positions) q = static_cast<uint32_t>(draw::between(g, 1, lengths[input]));
        lists.push_back(std::move(positions));
    }
    if (pairs > 0 && draw::oneIn(g, 3)) {
        const size_t l = draw::between(g, 0, lists.size() - 1);
        const size_t past = lengths[member.values[l]] + 1;
        const uint32_t stray[] = {0u, static_cast<uint32_t>(past), 0xFFFFFFFFu};
        lists[l][draw::between(g, 0, pairs - 1)] = stray[draw::between(g, 0, 2)];
    }
    for (size_t l = 0; l < lists.size(); ++l)
        in[member.lists[l] - 1] = Value::uint32Row(lists[l]);
    if (member.weights) in[member.weights - 1] = Value::row(draw::values(g, pairs));
    return in;
}

// The members as the generic sweeps see them.
inline std::vector<PluginReference> scatterReferences() {
    namespace catalogue = velmora::scatter;
    using Values = std::vector<Value>;
    const auto list = [](std::vector<uint32_t> p) { return Value::uint32Row(p); };
    // Each member's hand-worked calls.
    struct Calls {
        Update update;
        MakeCall sample;
        int allocationNlhs;
        MakeCall allocationCall;
    };
    const Calls members[] = {
        {Update::sum,
         [=] { return Values{Value::row({1, 2}), list({2}), Value::row({5, 6}), list({1})}; }, 1,
         [=] { return Values{Value::row({1, 2}), list({2, 1}), Value::row({5, 6}), list({1, 2})}; }},
        {Update::increment, [=] { return Values{Value::row({1, 2}), list({2})}; }, 1,
         [=] { return Values{Value::row({1, 2}), list({2, 2})}; }},
        {Update::decrement, [=] { return Values{Value::row({1, 2}), list({1})}; }, 0,
         [=] { return Values{Value::row({1, 2}), list({1})}; }},
        {Update::sumScaled,
         [=] {
             return Values{Value::row({1, 1}), list({1}), Value::row({10, 20}), list({2}),
                           Value::row({0.5})};
         },
         1,
         [=] {
             return Values{Value::row({1, 1}), list({1, 2}), Value::row({10, 20}), list({2, 1}),
                           Value::row({0.5, 2})};
         }},
        {Update::deductProduct,
         [=] {
             return Values{Value::row({10, 1}), list({1}), Value::row({2, 3}), list({2}),
                           Value::row({0.5, 4}), list({1})};
         },
         1,
         [=] {
             return Values{Value::row({10}), list({1, 1}), Value::row({2, 3}), list({1, 2}),
                           Value::row({0.5, 4}), list({2, 1})};
         }},
        {Update::deductScaledProduct,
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
    for (const Calls& m : members) {
        const Member& member = scatter::memberOf(m.update);
        const bool inPlace = member.inPlace;
        PluginReference r;
        r.file = member.name;
        r.predict = predictorOf(m.update);
        r.operands.assign(member.inputs, Operand::values);
        for (int input : member.lists) r.operands[input - 1] = Operand::positions;
        r.nlhs = 1;
        r.samples = {m.sample};
        r.refusal = [](int input, Unreadable why) {
            return raised(why == Unreadable::unavailable ? catalogue::kUnavailable
                                                         : catalogue::kNotElementData,
                          input);
        };
        r.creationFailures = {raised(catalogue::kOutOfMemory)};
        r.allocation = {m.allocationNlhs, m.allocationCall, true, inPlace, 2};
        if (!inPlace) {
            // A target of 100 doubles, one pair.
            r.oversized = OversizedCall{
                1,
                [=] {
                    return Values{Value::row(std::vector<double>(100, 1.0)), list({1}),
                                  Value::row({2}), list({1}), Value::row({0.5})};
                },
                raised(catalogue::kOutOfMemory)};
        }
        r.random = [&member](std::mt19937_64& g, size_t pairs) {
            return randomScatterCall(member, g, pairs);
        };
        all.push_back(std::move(r));
    }
    return all;
}

}  // namespace velmora::reference

#endif
