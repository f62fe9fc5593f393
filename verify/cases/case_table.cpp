/*
 * Builds test cases, joins the family tables into one list and prepares a case's inputs for a
 * call. allCases gathers the tables on first use, and casesOf selects from that list by exact
 * file, folder included. inputsOf then runs a case's make, so runs don't reuse each other's
 * arrays.
 */
#include "case_table.h"

#include <cstring>

namespace velmora::cases {

std::string pluginNameOf(const std::string& file) {
    // "win32/nearestNodeLookup" gives "nearestNodeLookup".
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

Case caseOf(std::string name, std::string file, int nlhs,
            std::function<std::vector<Value>()> make, std::optional<Stated> stated) {
    Case c;
    c.name = std::move(name);
    c.file = std::move(file);
    c.nlhs = nlhs;
    c.make = std::move(make);
    c.stated = std::move(stated);
    return c;
}

Value sparseHolding(mwSize rows, mwSize columns, const std::vector<double>& values) {
    Value v = Value::sparse(rows, columns, values.size());
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty()) std::memcpy(v.pr(), values.data(), values.size() * sizeof(double));
    return v;
}

Stated gives(std::vector<Value> outputs) {
    Stated s;
    s.outputs = std::move(outputs);
    return s;
}

Stated givesInPlace(std::vector<Value> outputs, std::vector<double> inputOneAfter) {
    Stated s = gives(std::move(outputs));
    s.inputOneAfter = std::move(inputOneAfter);
    return s;
}

Stated refuses(Raised refusal) {
    Stated s;
    s.refusal = std::move(refusal);
    return s;
}

Stated refusesLeaving(Raised refusal, std::vector<double> inputOneAfter) {
    Stated s = refuses(std::move(refusal));
    s.inputOneAfter = std::move(inputOneAfter);
    return s;
}

const std::vector<Case>& allCases() {
    static const std::vector<Case> all = [] {
        std::vector<Case> joined;
        for (auto family : {scatterCases, pageCases, collocationCases, gridCases})
            for (Case& c : family()) joined.push_back(std::move(c));
        return joined;
    }();
    return all;
}

std::vector<const Case*> casesOf(const std::string& file) {
    std::vector<const Case*> found;
    // The pointers stay valid because the joined list is static and const.
    for (const Case& c : allCases())
        if (c.file == file) found.push_back(&c);
    return found;
}

CaseInputs inputsOf(const Case& c) {
    CaseInputs in;
    in.held = c.make();
    if (c.sharesInputOne && !in.held.empty()) in.partner = in.held[0];
    // Taken only once held is complete, since growing it could move the elements.
    for (const Value& v : in.held) in.pointers.push_back(&v);
    // With {0, 1}, slot 1 takes slot 0's address; held[1] is still made but not passed.
    if (c.sameArray) in.pointers[c.sameArray->second] = in.pointers[c.sameArray->first];
    return in;
}

}  // namespace velmora::cases
