// The drawn calls' runner where Google Benchmark is not built (the Windows
// trees: Debian ships Google Benchmark for Linux only). It is the part of
// Google Benchmark's interface that drawn_calls.cpp and host_allocator.h use,
// so that one source measures every platform's files, and it writes the JSON
// fields bench/report.py and quick_report_test.sh read, under the same names:
//   benchmarks[]: name, run_name, run_type "iteration", family_index,
//   repetition_index, iterations, real_time and cpu_time (time_unit "ns"),
//   error_occurred and error_message, and each counter.
// Flags: --benchmark_filter=REGEX (a leading '-' leaves the matches out),
// --benchmark_repetitions=N, --benchmark_min_time=SECONDS,
// --benchmark_enable_random_interleaving=true|false, --benchmark_out=FILE,
// --benchmark_out_format=json, --benchmark_display_aggregates_only (taken,
// and every repetition printed).
//
// As Google Benchmark does, a case runs 1 iteration, then more, until one
// run of it lasts --benchmark_min_time; that run is the repetition's result.
#ifndef VELMORA_BENCH_RUNNER_BENCHMARK_H
#define VELMORA_BENCH_RUNNER_BENCHMARK_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

// Makes the compiler treat `value` as read, so that the work producing it is not removed as
// unused.
template <class T>
inline void DoNotOptimize(T const& value) {
    // The assembly text is empty, so no instruction is added. The operand forces the value into a
    // register or memory, and the "memory" clobber keeps pending stores from being dropped or
    // moved across this point.
    asm volatile("" : : "r,m"(value) : "memory");
}

class Counter {
public:
    // Each flag is one bit, so they combine with |, and kIsIterationInvariantRate is 3.
    enum Flags {
        kDefaults = 0,
        kIsRate = 1,
        kIsIterationInvariant = 2,
        kIsIterationInvariantRate = kIsRate | kIsIterationInvariant,
        kInvert = 4,
    };
    Counter(double value = 0, Flags flags = kDefaults) : value_(value), flags_(flags) {}
    // Its value for a run of `iterations` that took `seconds`.
    double finished(uint64_t iterations, double seconds) const {
        // The order matters: scale, divide, then invert. With the rate, invariant and invert flags
        // set, a value of 1000 over 50 iterations in 0.0001 s becomes 50000, then 5e8 per second,
        // then 2e-9 seconds per item.
        double v = value_;
        if (flags_ & kIsIterationInvariant) v *= static_cast<double>(iterations);
        if (flags_ & kIsRate) v /= seconds;
        if (flags_ & kInvert) v = 1 / v;
        return v;
    }

private:
    double value_;
    Flags flags_;
};

// The built-in | on these enumerators yields an int, which does not convert back to Flags by
// itself. This overload lets a combination go straight to Counter's constructor.
inline Counter::Flags operator|(Counter::Flags a, Counter::Flags b) {
    return static_cast<Counter::Flags>(static_cast<int>(a) | static_cast<int>(b));
}

// Times one run of a case through its range-for loop: begin() reads the clock, and the comparison
// that finds no iterations left reads it again. Setup before the loop and work after it stay
// outside the measured time.
class State {
    using Clock = std::chrono::steady_clock;

public:
    explicit State(uint64_t iterations) : iterations_(iterations) {}

    // The loop variable's type: never read, and no warning for it.
    struct __attribute__((unused)) Value {};
    struct Iterator {
        State* state;
        uint64_t left;
        // The argument is ignored, as the count in `left` alone decides. A range-for compares
        // before each pass, so the stop time is taken once, right after the last body.
        bool operator!=(const Iterator&) {
            if (left) return true;
            state->stop_ = Clock::now();
            return false;
        }
        void operator++() { --left; }
        Value operator*() const { return {}; }
    };
    Iterator begin() {
        start_ = Clock::now();
        return {this, iterations_};
    }
    Iterator end() { return {this, 0}; }

    // Only records the failure: the loop goes on unless the case leaves it, and a later message
    // replaces an earlier one.
    void SkipWithError(const char* message) {
        error_ = true;
        message_ = message;
    }
    uint64_t iterations() const { return iterations_; }
    // Meaningful only once the loop has run to its end, because that is where stop_ is set.
    double seconds() const { return std::chrono::duration<double>(stop_ - start_).count(); }
    bool error() const { return error_; }
    const std::string& message() const { return message_; }

    std::map<std::string, Counter> counters;

private:
    uint64_t iterations_;
    Clock::time_point start_{}, stop_{};
    bool error_ = false;
    std::string message_;
};

namespace runner {

struct Case {
    std::string name;
    std::function<void(State&)> run;
};

struct Options {
    std::string filter = ".";
    int repetitions = 1;
    double min_time = 0.5;
    bool interleave = false;
    std::string out;
};

// A function-local static is built on first use, so cases can be registered from static
// initializers in any file, whatever their order. A case's index here is also its family index.
inline std::vector<Case>& cases() {
    static std::vector<Case> registered;
    return registered;
}

inline Options& options() {
    static Options o;
    return o;
}

inline std::vector<std::string>& unrecognized() {
    static std::vector<std::string> arguments;
    return arguments;
}

// measure() leaves family and repetition for its caller to fill in. After an error, the
// iterations, time and counters keep their empty defaults.
struct Result {
    size_t family = 0;
    int repetition = 0;
    uint64_t iterations = 0;
    double ns = 0;
    bool error = false;
    std::string message;
    std::vector<std::pair<std::string, double>> counters;
};

// The expression may match anywhere in the name. For example, "-plugin/" drops the '-' and keeps
// just the names in which "plugin/" is not found.
inline bool selected(const std::string& name) {
    std::string filter = options().filter;
    bool negated = !filter.empty() && filter[0] == '-';
    if (negated) filter.erase(0, 1);
    bool match = std::regex_search(name, std::regex(filter, std::regex::extended));
    return match != negated;
}

// One repetition: more iterations until a run lasts min_time.
inline Result measure(const Case& c) {
    Result r;
    uint64_t iterations = 1;
    for (;;) {
        // A fresh State for every attempt, so that counters from a shorter run do not carry over.
        // The case's own setup runs again too.
        State state(iterations);
        c.run(state);
        double seconds = state.seconds();
        // Tested before the time, so a failing case returns at once instead of being repeated with
        // more iterations.
        if (state.error()) {
            r.error = true;
            r.message = state.message();
            return r;
        }
        const double min_time = options().min_time;
        // The iteration limit ends the search for bodies too quick to reach min_time.
        if (seconds >= min_time || iterations >= 1000000000) {
            r.iterations = iterations;
            r.ns = 1e9 * seconds / static_cast<double>(iterations);
            for (const auto& [name, counter] : state.counters)
                r.counters.emplace_back(name, counter.finished(iterations, seconds));
            return r;
        }
        // As Google Benchmark grows it: aim 40% past min_time, at most tenfold.
        double factor = seconds > 0 ? 1.4 * min_time / seconds : 10;
        // With min_time 0.5, one iteration of 0.01 s asks for a factor of 70 and gets 10. If those
        // 10 then take 0.1 s, the factor is 7, and 70 iterations should last about 0.7 s.
        factor = std::min(10.0, std::max(factor, 1.0));
        uint64_t next = static_cast<uint64_t>(std::ceil(static_cast<double>(iterations) * factor));
        // The count must rise on every pass, or the loop could repeat the same run without end.
        iterations = std::max(next, iterations + 1);
    }
}

inline std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            q += '\\';
            // Bytes of 0x80 and above are copied unchanged, so UTF-8 text survives. The cast in
            // the next test matters where char is signed: such bytes would be negative and pass
            // for control characters.
            q += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            q += escaped;
        } else {
            q += ch;
        }
    }
    return q + "\"";
}

inline std::string number(double v) {
    char text[40];
    // Seventeen significant digits are enough to read back exactly the same double.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline void writeJson(std::FILE* f, const std::vector<Result>& results) {
    std::fprintf(f, "{\n  \"context\": {\n    \"library\": \"velmora drawn-call runner\",\n");
    std::fprintf(f, "    \"min_time\": %s,\n    \"repetitions\": %d\n  },\n  \"benchmarks\": [",
                 number(options().min_time).c_str(), options().repetitions);
    // Written before each entry and given its comma only after the first, so the list has no
    // trailing comma and an empty one stays valid.
    const char* separator = "\n";
    for (const Result& r : results) {
        const std::string& name = cases()[r.family].name;
        std::fprintf(f, "%s    {\n      \"name\": %s,\n      \"run_name\": %s,\n", separator,
                     quoted(name).c_str(), quoted(name).c_str());
        std::fprintf(f, "      \"run_type\": \"iteration\",\n      \"family_index\": %zu,\n", r.family);
        std::fprintf(f, "      \"repetitions\": %d,\n      \"repetition_index\": %d,\n",
                     options().repetitions, r.repetition);
        // A failed repetition gets its message in place of times and counters.
        if (r.error) {
            std::fprintf(f, "      \"error_occurred\": true,\n      \"error_message\": %s\n    }",
                         quoted(r.message).c_str());
        } else {
            std::fprintf(f, "      \"iterations\": %llu,\n      \"real_time\": %s,\n",
                         static_cast<unsigned long long>(r.iterations), number(r.ns).c_str());
            // The wall-clock figure again: no processor time is measured here.
            std::fprintf(f, "      \"cpu_time\": %s,\n      \"time_unit\": \"ns\"", number(r.ns).c_str());
            for (const auto& [counter, value] : r.counters)
                std::fprintf(f, ",\n      %s: %s", quoted(counter).c_str(), number(value).c_str());
            std::fprintf(f, "\n    }");
        }
        separator = ",\n";
    }
    std::fprintf(f, "\n  ]\n}\n");
}

}  // namespace runner

template <class Function, class... Args>
inline int* RegisterBenchmark(const char* name, Function&& function, Args&&... args) {
    // The name, function and arguments are all copied into the case, so a caller may pass the
    // c_str() of a temporary string.
    runner::cases().push_back({name, [=](State& state) { function(state, args...); }});
    return nullptr;
}

// Takes the flags it knows out of argv in place and lowers *argc to match. It must run before
// RunSpecifiedBenchmarks, which reads the options set here.
inline void Initialize(int* argc, char** argv) {
    runner::Options& o = runner::options();
    auto value = [](const char* argument, const char* flag, std::string& into) {
        size_t n = std::strlen(flag);
        // The '=' must follow the flag directly, so "--benchmark_out" does not claim
        // "--benchmark_out_format=json". Equal first n characters also mean that argument[n] is
        // within the string.
        if (std::strncmp(argument, flag, n) != 0 || argument[n] != '=') return false;
        into = argument + n + 1;
        return true;
    };
    // Starts at 1 to keep the program name. It never passes i, so no argument is overwritten
    // before it is read.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* a = argv[i];
        std::string v;
        if (value(a, "--benchmark_filter", v)) o.filter = v;
        else if (value(a, "--benchmark_repetitions", v)) o.repetitions = std::max(1, std::atoi(v.c_str()));
        else if (value(a, "--benchmark_min_time", v)) o.min_time = std::atof(v.c_str());
        else if (value(a, "--benchmark_enable_random_interleaving", v)) o.interleave = v == "true";
        else if (value(a, "--benchmark_out", v)) o.out = v;
        else if (value(a, "--benchmark_out_format", v) && v == "json") continue;
        else if (std::strcmp(a, "--benchmark_display_aggregates_only=true") == 0) continue;
        else if (std::strcmp(a, "--benchmark_display_aggregates_only") == 0) continue;
        else argv[kept++] = argv[i];
    }
    for (int i = 1; i < kept; ++i) runner::unrecognized().push_back(argv[i]);
    *argc = kept;
}

// Expects argv as Initialize left it, where whatever follows the program name is unknown. True
// tells the caller that there was at least one.
inline bool ReportUnrecognizedArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::fprintf(stderr, "%s: unrecognized argument '%s'\n", argv[0], argv[i]);
    return argc > 1;
}

inline size_t RunSpecifiedBenchmarks() {
    using namespace runner;
    // Pairs of case index and repetition. Unshuffled, all repetitions of a case run back to back.
    std::vector<std::pair<size_t, int>> order;
    for (size_t c = 0; c < cases().size(); ++c)
        if (selected(cases()[c].name))
            for (int r = 0; r < options().repetitions; ++r) order.emplace_back(c, r);
    // Mixing the repetitions spreads slow changes in the machine's speed over all cases instead of
    // loading them onto a few.
    if (options().interleave) {
        std::mt19937 random(static_cast<unsigned>(std::time(nullptr)));
        std::shuffle(order.begin(), order.end(), random);
    }
    std::vector<Result> results;
    std::printf("%-60s %15s %12s\n", "Benchmark", "Time (ns)", "Iterations");
    for (const auto& [c, repetition] : order) {
        Result r = measure(cases()[c]);
        r.family = c;
        r.repetition = repetition;
        if (r.error)
            std::printf("%-60s ERROR: %s\n", cases()[c].name.c_str(), r.message.c_str());
        else
            std::printf("%-60s %15.0f %12llu\n", cases()[c].name.c_str(), r.ns,
                        static_cast<unsigned long long>(r.iterations));
        // Shows each line as soon as it is measured, even when the output goes to a pipe.
        std::fflush(stdout);
        results.push_back(std::move(r));
    }
    // The file is written once, after the last measurement, with entries in the order they ran.
    if (!options().out.empty()) {
        std::FILE* f = std::fopen(options().out.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", options().out.c_str());
            std::exit(1);
        }
        writeJson(f, results);
        std::fclose(f);
    }
    // Counts repetitions, failed ones included, and is 0 when the filter selects no case.
    return results.size();
}

inline void Shutdown() {}

}  // namespace benchmark

#endif
