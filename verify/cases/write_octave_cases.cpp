// Writes the case tables as an Octave function, caseTable.m, for the Octave
// suite (casesTest.m): every case Octave can express, its inputs as Octave
// expressions and what the family's reference says the call gives (the
// outputs, or the refusal). Octave cannot express data the host cannot
// produce, two inputs that are one array (Octave shares every input with the
// caller and copies before it writes), a sparse array with room for more
// values than it holds or with stored zeros, a huge array, or an array of no
// elements whose dimensions Octave cannot hold (a dimension, or a product of
// the leading ones, beyond its index type).
//   write_octave_cases <path of caseTable.m>
#include "array_form.h"
#include "case_table.h"
#include "catalogue.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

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
std::optional<std::string> octaveCase(const cases::Case& c) {
    if (c.sameArray) return std::nullopt;
    const cases::CaseInputs in = cases::inputsOf(c);
    std::string inputs;
    for (size_t k = 0; k < in.held.size(); ++k) {
        const std::optional<std::string> e = expressionOf(cases::formOf(in.held[k]));
        if (!e) return std::nullopt;
        inputs += (k ? ", " : "") + *e;
    }
    const reference::Prediction p =
        reference::pluginReference(c.file).predict(reference::inputsOf(c.nlhs, in.pointers));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_octave_cases <caseTable.m>\n";
        return 2;
    }
    std::ostringstream body;
    size_t written = 0, left = 0;
    for (const cases::Case& c : cases::allCases()) {
        if (const std::optional<std::string> line = octaveCase(c)) {
            body << *line;
            ++written;
        } else {
            ++left;
        }
    }
    std::ofstream out(argv[1]);
    out << "function cases = caseTable()\n"
           "  % cases = caseTable(): the plug-ins' cases that Octave can express, written\n"
           "  % by the build from the case tables (verify/cases/): each with its inputs\n"
           "  % and either the outputs the call gives (bounds: per output, [] for bit\n"
           "  % for bit, else per element a bound, -1 for bit for bit, NaN for not\n"
           "  % compared; Inf for the dimensions only) or its refusal (the plug-in's\n"
           "  % identifier and text, which Octave puts after \"<plug-in>: \").\n"
           "  % "
        << written << " cases; " << left
        << " more that Octave cannot express run in the GoogleTest suites only.\n"
           "  cases = struct(\"name\", {}, \"file\", {}, \"plugin\", {}, \"nlhs\", {}, \"inputs\", {},\n"
           "                 \"outputs\", {}, \"bounds\", {}, \"identifier\", {}, \"message\", {},\n"
           "                 \"refused\", {}, \"printed\", {}, \"helpExample\", {});\n"
        << body.str() << "end\n";
    out.close();
    if (!out) {
        std::cerr << "write_octave_cases: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
