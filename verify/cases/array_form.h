// What an array of a case is, as the writers of the cases see it: the kind of
// storage, class, complexity, dimensions and data bytes. The Octave table
// (write_octave_cases.cpp) and the fuzz seeds (verify/fuzz/fuzz_inputs.h)
// write arrays from this one description.
#ifndef VELMORA_CASES_ARRAY_FORM_H
#define VELMORA_CASES_ARRAY_FORM_H

#include "embedded_host.h"

#include <cstring>
#include <vector>

namespace velmora::cases {

enum class Storage { numeric, sparse, cell, structure, functionHandle, object, unavailable };

struct ArrayForm {
    Storage storage = Storage::numeric;
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    embedded::Dims dims;
    // Numeric and sparse arrays: the real data (a sparse array's stored
    // values). The imaginary parts of a complex case are zero.
    std::vector<unsigned char> bytes;
    // A struct's fields per element (0 where it has no elements).
    size_t fields = 0;
};

inline ArrayForm formOf(const embedded::Value& v) {
    ArrayForm f;
    f.classId = v.classId();
    f.dims = v.dims();
    f.complex = mxIsComplex(v.get());
    switch (f.classId) {
        case mxCELL_CLASS: f.storage = Storage::cell; return f;
        case mxSTRUCT_CLASS:
            f.storage = Storage::structure;
            if (v.elements() > 0) f.fields = v.dataBytes() / (v.elements() * sizeof(void*));
            return f;
        case mxFUNCTION_CLASS: f.storage = Storage::functionHandle; return f;
        case mxUNKNOWN_CLASS: f.storage = Storage::object; return f;
        default: break;
    }
    if (mxIsSparse(v.get())) f.storage = Storage::sparse;
    if (!v.data() && v.elements() > 0) {
        f.storage = Storage::unavailable;
        return f;
    }
    const auto* data = static_cast<const unsigned char*>(v.data());
    if (data) f.bytes.assign(data, data + v.dataBytes());
    return f;
}

}  // namespace velmora::cases

#endif
