// Writes what the Octave suite knows of the plug-ins from what the build
// knows, as two Octave functions beside each other:
//
// caseTable.m (casesTest.m): every case Octave can express, its inputs as
// Octave expressions and what the family's reference says the call gives (the
// outputs, or the refusal). Octave cannot express data the host cannot
// produce, two inputs that are one array (Octave shares every input with the
// caller and copies before it writes), a sparse array with room for more
// values than it holds or with stored zeros, a huge array, or an array of no
// elements whose dimensions Octave cannot hold (a dimension, or a product of
// the leading ones, beyond its index type).
//
// pluginFacts.m (the scripts across the families, through pluginEntries.m):
// one element per plug-in name of the plug-in list, in the list's order, with
// the facts of its default build: its family, its outputs, its help example's
// inputs, the identifiers its failures carry, the refusal of each input that
// holds no element data, the refusal of one output too many, whether it
// updates a private copy of input 1, and a call that applies no pair.
//
// Before it writes them, it checks the rules every plug-in of the list must
// meet (brokenRules, below): each broken one is printed, naming the plug-in
// and the rule, and it writes nothing and fails, which stops the build.
//
//   write_octave_cases <caseTable.m> <pluginFacts.m>
#include "array_form.h"
#include "case_seed.h"
#include "case_table.h"
#include "catalogue.h"
#include "plugin_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using cases::ArrayForm;
using cases::Storage;

const char* octaveClass(mxClassID c) {
    switch (c) {
        case mxDOUBLE_CLASS: return "double";
        case mxSINGLE_CLASS: return "single";
        case mxINT8_CLASS: return "int8";
        case mxUINT8_CLASS: return "uint8";
        case mxINT16_CLASS: return "int16";
        case mxUINT16_CLASS: return "uint16";
        case mxINT32_CLASS: return "int32";
        case mxUINT32_CLASS: return "uint32";
        case mxINT64_CLASS: return "int64";
        case mxUINT64_CLASS: return "uint64";
        case mxLOGICAL_CLASS: return "logical";
        case mxCHAR_CLASS: return "char";
        default: return nullptr;
    }
}

std::string dimsOf(const embedded::Dims& dims) {
    std::string s = "[";
    for (size_t k = 0; k < dims.size(); ++k) s += (k ? " " : "") + std::to_string(dims[k]);
    if (dims.size() < 2) s += dims.empty() ? "1 1" : " 1";
    return s + "]";
}

// The bytes as a uint8 row literal.
std::string byteRow(const std::vector<unsigned char>& bytes) {
    std::string s = "uint8([";
    for (size_t k = 0; k < bytes.size(); ++k) s += (k ? " " : "") + std::to_string(bytes[k]);
    return s + "])";
}

// The elements of `bytes` read as class `c`, as a column.
std::string elementsOf(const std::vector<unsigned char>& bytes, mxClassID c) {
    if (c == mxLOGICAL_CLASS) return "logical(" + byteRow(bytes) + "(:))";
    if (c == mxCHAR_CLASS) return "char(typecast(" + byteRow(bytes) + ", \"uint16\")(:))";
    if (c == mxUINT8_CLASS) return byteRow(bytes) + "(:)";
    return std::string("typecast(") + byteRow(bytes) + ", \"" + octaveClass(c) + "\")(:)";
}

constexpr double kLargestElements = 1 << 24;

double elementCount(const embedded::Dims& dims) {
    double n = 1;
    for (mwSize d : dims) n *= static_cast<double>(d);
    return n;
}

// Octave's index type: no dimension, and no running product of the
// dimensions from the first, may pass it, even in an array of no elements.
bool octaveHoldsDimensions(const embedded::Dims& dims) {
    constexpr uint64_t kLargestIndex = std::numeric_limits<int64_t>::max();
    uint64_t product = 1;
    for (mwSize d : dims) {
        if (d > kLargestIndex || __builtin_mul_overflow(product, uint64_t{d}, &product) ||
            product > kLargestIndex)
            return false;
    }
    return true;
}

// An Octave expression that makes the array, or none.
std::optional<std::string> expressionOf(const ArrayForm& f) {
    if (elementCount(f.dims) > kLargestElements) return std::nullopt;
    if (!octaveHoldsDimensions(f.dims)) return std::nullopt;
    // Octave drops trailing singleton dimensions past the second.
    if (f.dims.size() > 2 && f.dims.back() == 1) return std::nullopt;
    const std::string dims = dimsOf(f.dims);
    switch (f.storage) {
        case Storage::cell: return "cell(" + dims + ")";
        case Storage::structure: {
            std::string fields;
            for (size_t k = 0; k < std::max<size_t>(f.fields, 1); ++k)
                fields += (k ? ", " : "") + std::string("\"f") + std::to_string(k + 1) + "\", 0";
            return "repmat(struct(" + fields + "), " + dims + ")";
        }
        case Storage::functionHandle: return std::string("@sin");
        case Storage::object: return std::string("hostileObject()");
        case Storage::unavailable: return std::nullopt;
        case Storage::sparse: {
            const size_t stored = f.bytes.size() / sizeof(double);
            if (stored > elementCount(f.dims) || f.dims.size() != 2) return std::nullopt;
            for (size_t k = 0; k < stored; ++k) {
                double d;
                std::memcpy(&d, f.bytes.data() + k * sizeof d, sizeof d);
                if (d == 0) return std::nullopt;  // Octave keeps no stored zero
            }
            // The stored values at the first positions in column-major order.
            return "sparse(mod(0:" + std::to_string(stored) + " - 1, " +
                   std::to_string(f.dims[0]) + ") + 1, floor((0:" + std::to_string(stored) +
                   " - 1) / " + std::to_string(f.dims[0]) + ") + 1, " +
                   elementsOf(f.bytes, mxDOUBLE_CLASS) + ", " + std::to_string(f.dims[0]) + ", " +
                   std::to_string(f.dims[1]) + ")";
        }
        case Storage::numeric: break;
    }
    if (!octaveClass(f.classId)) return std::nullopt;
    const std::string real = "reshape(" + elementsOf(f.bytes, f.classId) + ", " + dims + ")";
    // complex() last: Octave narrows a complex array of zero imaginary parts
    // to a real one whenever an operation such as reshape makes it anew.
    if (f.complex)
        return "complex(" + real + ", zeros(" + dims + ", \"" + octaveClass(f.classId) + "\"))";
    return real;
}

std::string quoted(const std::string& text) {
    std::string s = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') s += '\\';
        if (ch == '\n') {
            s += "\\n";
            continue;
        }
        s += ch;
    }
    return s + "\"";
}

std::string doubleText(long double v) {
    const double d = static_cast<double>(v);
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Inf" : "-Inf";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// The case as one Octave statement appending it to `cases`, or none where
// Octave cannot express it.
// The case's inputs as Octave expressions separated by commas, or none where
// Octave cannot express them.
std::optional<std::string> octaveInputs(const cases::Case& c, const cases::CaseInputs& in) {
    if (c.sameArray) return std::nullopt;
    std::string inputs;
    for (size_t k = 0; k < in.held.size(); ++k) {
        const std::optional<std::string> e = expressionOf(cases::formOf(in.held[k]));
        if (!e) return std::nullopt;
        inputs += (k ? ", " : "") + *e;
    }
    return inputs;
}

reference::Prediction predictionOf(const cases::Case& c, const cases::CaseInputs& in, int nlhs) {
    return reference::pluginReference(c.file).predict(reference::inputsOf(nlhs, in.pointers));
}

std::optional<std::string> octaveCase(const cases::Case& c) {
    const cases::CaseInputs in = cases::inputsOf(c);
    const std::optional<std::string> expressed = octaveInputs(c, in);
    if (!expressed) return std::nullopt;
    const std::string& inputs = *expressed;
    const reference::Prediction p = predictionOf(c, in, c.nlhs);
    std::string outputs, bounds;
    for (size_t k = 0; k < p.outputs.size(); ++k) {
        const reference::ExpectedArray& e = p.outputs[k];
        ArrayForm form;
        form.classId = e.classId;
        // Written real: the references hold real parts only, and Octave hands
        // a result of zero imaginary parts back to its caller real.
        form.complex = false;
        form.dims = e.dims;
        std::string tolerance = "[]";
        if (!e.valuesPredicted) {
            tolerance = "Inf";
            form.bytes.assign(static_cast<size_t>(elementCount(e.dims)) * sizeof(double), 0);
        } else if (!e.bounded.empty()) {
            // Within a bound (NaN: not compared; -1: bit for bit).
            tolerance = "[";
            for (size_t i = 0; i < e.bounded.size(); ++i) {
                const reference::Bounded& b = e.bounded[i];
                const double value = static_cast<double>(b.value);
                const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
                form.bytes.insert(form.bytes.end(), bytes, bytes + sizeof value);
                tolerance += (i ? " " : "") +
                             (!b.compared ? std::string("NaN")
                                          : b.exact ? std::string("-1") : doubleText(b.tolerance));
            }
            tolerance += "]";
        } else {
            form.bytes = e.bytes;
        }
        const std::optional<std::string> expression = expressionOf(form);
        if (!expression) return std::nullopt;
        outputs += (k ? ", " : "") + *expression;
        bounds += (k ? ", " : "") + tolerance;
    }
    std::ostringstream s;
    s << "  cases(end + 1) = struct(\"name\", " << quoted(c.name) << ", \"file\", "
      << quoted(c.file) << ", \"plugin\", " << quoted(cases::pluginNameOf(c.file))
      << ", \"nlhs\", " << c.nlhs << ", \"inputs\", {{" << inputs << "}}, \"outputs\", {{"
      << outputs << "}}, \"bounds\", {{" << bounds << "}}, \"identifier\", "
      << quoted(p.failure ? p.failure->identifier : "") << ", \"message\", "
      << quoted(p.failure ? p.failure->message : "") << ", \"refused\", "
      << (p.failure ? "true" : "false") << ", \"printed\", " << quoted(p.printed)
      << ", \"helpExample\", " << (c.helpExample ? "true" : "false") << ");\n";
    return s.str();
}

// Output 1 of the prediction is `v` bit for bit: an array of its class,
// dimensions and data.
bool outputOneIs(const reference::Prediction& p, const embedded::Value& v) {
    if (p.failure || p.outputs.empty()) return false;
    const reference::ExpectedArray& e = p.outputs[0];
    if (!e.valuesPredicted || !e.bounded.empty() || e.classId != v.classId() || e.dims != v.dims())
        return false;
    return e.bytes.size() == v.dataBytes() &&
           (e.bytes.empty() || std::memcmp(e.bytes.data(), v.data(), e.bytes.size()) == 0);
}

// A 2 x 3 target of values any arithmetic would change the bits of (-0, a
// signalling NaN with a payload) beside ordinary ones: a call that gives it
// back bit for bit applied nothing to it.
embedded::Value untouchedTarget() {
    const uint64_t signalling = 0x7FF0000000000005;
    double nan;
    std::memcpy(&nan, &signalling, sizeof nan);
    return embedded::Value::doubles({2, 3}, std::vector<double>{-0.0, nan, 3.5, -7, 1e300, 0.25});
}

// The case gives back input 1 untouched, whatever input 1 holds: a call with
// nothing to apply, which a caller can hand a target of its own.
bool givesInputOneBack(const cases::Case& c) {
    const cases::CaseInputs in = cases::inputsOf(c);
    if (in.held.empty() || !outputOneIs(predictionOf(c, in, c.nlhs), in.held[0])) return false;
    std::vector<embedded::Value> held = c.make();
    held[0] = untouchedTarget();
    std::vector<const embedded::Value*> pointers;
    for (const embedded::Value& v : held) pointers.push_back(&v);
    const reference::Prediction p =
        reference::pluginReference(c.file).predict(reference::inputsOf(c.nlhs, pointers));
    return outputOneIs(p, held[0]);
}

// The first case of `own` that Octave can express (one of `expressible`) and
// that gives input 1 back untouched: a call that applies no pair.
const cases::Case* noPairCase(const std::vector<const cases::Case*>& own,
                              const std::set<const cases::Case*>& expressible) {
    for (const cases::Case* c : own)
        if (expressible.count(c) && givesInputOneBack(*c)) return c;
    return nullptr;
}

// The cases of `own` that are its help example.
std::vector<const cases::Case*> helpExamples(const std::vector<const cases::Case*>& own) {
    std::vector<const cases::Case*> examples;
    for (const cases::Case* c : own)
        if (c->helpExample) examples.push_back(c);
    return examples;
}

// ---- What every plug-in of the list must have ------------------------------
//
// The rules a plug-in meets before the suites can test it, all here: each
// broken one is named with the plug-in, and stops the build. `files`: the
// plug-in's builds as the list names them.
//   help example    one case of its default build, which Octave can express,
//                   accepted with its outputs and refused with one output
//                   more (its help text, helpTest and the facts of every
//                   Octave script start from it)
//   no-pair case    a plug-in that updates a private copy of input 1 has a
//                   case of its default build, which Octave can express,
//                   that applies no pair and gives input 1 back untouched
//                   (copiesTest, the leak run, the package and build-script
//                   tests call it)
//   fuzz seed       every build has a case the fuzz harness can read
//   benchmark call  every build's reference entry draws calls (the rows that
//                   measure every plug-in file, bench/drawn_calls.cpp)
std::vector<std::string> brokenRules(const std::string& name, const std::vector<std::string>& files,
                                     const std::set<const cases::Case*>& expressible) {
    std::vector<std::string> broken;
    const auto rule = [&](const std::string& which, const std::string& why) {
        broken.push_back("plug-in " + name + ": rule \"" + which + "\": " + why);
    };
    const reference::PluginReference& r = reference::pluginReference(name);
    const std::vector<const cases::Case*> own = cases::casesOf(name);

    const std::vector<const cases::Case*> examples = helpExamples(own);
    if (examples.size() != 1) {
        rule("help example", std::to_string(examples.size()) +
                                 " cases of its default build are its help example, not one "
                                 "(helpExample in its family's table, verify/cases/)");
    } else {
        const cases::Case& example = *examples[0];
        const cases::CaseInputs in = cases::inputsOf(example);
        if (!octaveInputs(example, in))
            rule("help example", "Octave cannot express its help example " + example.name);
        else if (predictionOf(example, in, r.nlhs).failure)
            rule("help example", "its help example " + example.name + " is refused with its outputs");
        else if (!predictionOf(example, in, r.nlhs + 1).failure)
            rule("help example",
                 "its help example " + example.name + " succeeds with one output too many");
    }

    if (r.allocation.unsharesInputOne && !noPairCase(own, expressible))
        rule("no-pair case", "it updates a private copy of input 1, but no case of its default "
                             "build that Octave can express applies no pair and gives input 1 "
                             "back: add one to its family's table (verify/cases/)");

    for (const std::string& file : files) {
        const std::vector<const cases::Case*> built = cases::casesOf(file);
        if (std::none_of(built.begin(), built.end(),
                         [](const cases::Case* c) { return fuzz::seedOf(*c).has_value(); }))
            rule("fuzz seed", "no case of its build " + file +
                                  " is one the fuzz harness can read (verify/fuzz/fuzz_inputs.h): "
                                  "add one to its family's table (verify/cases/)");
        if (!reference::pluginReference(file).random)
            rule("benchmark call", "the reference entry of its build " + file +
                                       " draws no calls, so no benchmark measures it: give it a "
                                       "random-call maker in its family's reference "
                                       "(verify/reference/)");
    }
    return broken;
}

std::string cellOf(const std::vector<std::string>& expressions) {
    std::string s = "{";
    for (size_t k = 0; k < expressions.size(); ++k) s += (k ? ", " : "") + expressions[k];
    return s + "}";
}

// One statement appending the facts of plug-in `name` (its default build, of
// family `family`) to `facts`. `expressible`: the cases caseTable.m holds.
std::string pluginFacts(const std::string& name, const std::string& family,
                        const std::set<const cases::Case*>& expressible) {
    const reference::PluginReference& r = reference::pluginReference(name);
    const std::vector<const cases::Case*> own = cases::casesOf(name);

    // The rules hold (brokenRules): one help example, accepted, refused with
    // one output too many.
    const cases::Case& example = *helpExamples(own).at(0);
    const cases::CaseInputs exampleInputs = cases::inputsOf(example);
    const std::string valid = *octaveInputs(example, exampleInputs);
    const reference::Prediction tooMany = predictionOf(example, exampleInputs, r.nlhs + 1);

    // Every identifier a failure of this build may carry.
    std::set<std::string> identifiers = {tooMany.failure->identifier};
    for (const cases::Case* c : own) {
        const reference::Prediction p = predictionOf(*c, cases::inputsOf(*c), c->nlhs);
        if (p.failure) identifiers.insert(p.failure->identifier);
    }
    std::vector<std::string> refusals;
    for (int input = 1; input <= static_cast<int>(r.operands.size()); ++input) {
        const reference::Raised opaque = r.refusal(input, reference::Unreadable::noElementData);
        identifiers.insert(opaque.identifier);
        identifiers.insert(r.refusal(input, reference::Unreadable::unavailable).identifier);
        refusals.push_back(quoted(name + ": " + opaque.message));
    }
    for (const reference::Raised& f : r.creationFailures) identifiers.insert(f.identifier);
    if (r.oversized) identifiers.insert(r.oversized->refusal.identifier);
    std::vector<std::string> identifierTexts;
    for (const std::string& id : identifiers) identifierTexts.push_back(quoted(id));

    // The first case that gives input 1 back untouched.
    std::string emptyUpdate = "{}";
    if (const cases::Case* c = noPairCase(own, expressible))
        emptyUpdate = "{" + *octaveInputs(*c, cases::inputsOf(*c)) + "}";

    std::ostringstream s;
    s << "  facts(end + 1) = struct(\"name\", " << quoted(name) << ", \"family\", " << quoted(family)
      << ", \"outputs\", " << r.nlhs << ", \"valid\", {{" << valid << "}}, \"identifiers\", {"
      << cellOf(identifierTexts) << "}, \"refusals\", {" << cellOf(refusals)
      << "}, \"tooManyOutputs\", {"
      << cellOf({quoted(tooMany.failure->identifier), quoted(name + ": " + tooMany.failure->message)})
      << "}, \"copiesInputOne\", " << (r.allocation.unsharesInputOne ? "true" : "false")
      << ", \"emptyUpdate\", {" << emptyUpdate << "});\n";
    return s.str();
}

// Writes `text` to `path`; false when it cannot.
bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    out.close();
    if (!out) std::cerr << "write_octave_cases: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_octave_cases <caseTable.m> <pluginFacts.m>\n";
        return 2;
    }
    try {
        std::ostringstream body;
        std::set<const cases::Case*> expressible;
        size_t left = 0;
        for (const cases::Case& c : cases::allCases()) {
            if (const std::optional<std::string> line = octaveCase(c)) {
                body << *line;
                expressible.insert(&c);
            } else {
                ++left;
            }
        }
        std::ostringstream table;
        table << "function cases = caseTable()\n"
                 "  % cases = caseTable(): the plug-ins' cases that Octave can express, written\n"
                 "  % by the build from the case tables (verify/cases/): each with its inputs\n"
                 "  % and either the outputs the call gives (bounds: per output, [] for bit\n"
                 "  % for bit, else per element a bound, -1 for bit for bit, NaN for not\n"
                 "  % compared; Inf for the dimensions only) or its refusal (the plug-in's\n"
                 "  % identifier and text, which Octave puts after \"<plug-in>: \").\n"
                 "  % "
              << expressible.size() << " cases; " << left
              << " more that Octave cannot express run in the GoogleTest suites only.\n"
                 "  cases = struct(\"name\", {}, \"file\", {}, \"plugin\", {}, \"nlhs\", {}, \"inputs\", {},\n"
                 "                 \"outputs\", {}, \"bounds\", {}, \"identifier\", {}, \"message\", {},\n"
                 "                 \"refused\", {}, \"printed\", {}, \"helpExample\", {});\n"
              << body.str() << "end\n";

        // The names in the order the list first names them, each with its
        // family and its builds.
        struct Named {
            std::string name, family;
            std::vector<std::string> files;
        };
        std::vector<Named> named;
        for (const registry::ListedPlugin& p : registry::registeredPlugins()) {
            auto it = std::find_if(named.begin(), named.end(),
                                   [&](const Named& n) { return n.name == p.name; });
            if (it == named.end()) it = named.insert(named.end(), Named{p.name, p.family, {}});
            it->files.push_back(p.file());
        }
        bool holds = true;
        for (const Named& n : named)
            for (const std::string& broken : brokenRules(n.name, n.files, expressible)) {
                std::cerr << "write_octave_cases: " << broken << "\n";
                holds = false;
            }
        if (!holds) return 1;

        // One element per name.
        std::ostringstream facts;
        for (const Named& n : named) facts << pluginFacts(n.name, n.family, expressible);
        const std::string factsText =
            "function facts = pluginFacts()\n"
            "  % facts = pluginFacts(): what the Octave suite knows of every plug-in of the\n"
            "  % build's plug-in list, one element per name in the list's order, written by\n"
            "  % the build (write_octave_cases) from the list, the references\n"
            "  % (verify/reference/) and the case tables (verify/cases/), of the plug-in's\n"
            "  % default build. Fields:\n"
            "  %   name, family    as the plug-in list names them\n"
            "  %   outputs         the outputs it gives\n"
            "  %   valid           the inputs of its help example, which it accepts\n"
            "  %   identifiers     every identifier its failures may carry (\"\" for none)\n"
            "  %   refusals        per input, the message refusing it when it holds no\n"
            "  %                   element data (a cell, a struct, ...) and the others are valid\n"
            "  %   tooManyOutputs  {identifier, message}: the one error of `valid` asked for\n"
            "  %                   one output more than it gives\n"
            "  %   copiesInputOne  it updates a private copy of input 1\n"
            "  %   emptyUpdate     inputs of a call that gives input 1 back untouched, whatever\n"
            "  %                   it holds (no pair to apply); {} for none\n"
            "  facts = struct(\"name\", {}, \"family\", {}, \"outputs\", {}, \"valid\", {}, \"identifiers\", {},\n"
            "                 \"refusals\", {}, \"tooManyOutputs\", {}, \"copiesInputOne\", {}, \"emptyUpdate\", {});\n" +
            facts.str() + "end\n";
        if (!writeFile(argv[1], table.str()) || !writeFile(argv[2], factsText)) return 1;
    } catch (const std::exception& e) {
        std::cerr << "write_octave_cases: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
