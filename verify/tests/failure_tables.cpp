// The message tables of docs/failures.md, made from the families' failure
// catalogues: what each row says goes wrong is written here, its identifier
// and message come from the Failure constants the plug-ins raise.
//
//   failure_tables <docs/failures.md>          exits 1, naming the first table
//                                              that differs, unless the
//                                              document's tables are these
//   failure_tables --write <docs/failures.md>  writes these tables into it
//
// Each table follows its own marker line (kTables[i].marker) and runs to the
// first line that does not begin with "|"; the text between the tables is
// the document's own.
#include "collocation_failures.h"
#include "grid_failures.h"
#include "page_failures.h"
#include "scatter_failures.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using velmora::Failure;

// A message as the document shows it: in backticks, every printf conversion
// (an input's number) shown as N.
std::string shown(const Failure& failure) {
    // The backticks are added even around an empty message, so the result is never an empty
    // string; the two messages() overloads rely on that to place their separators.
    std::string text = "`";
    for (const char* c = failure.message; *c; ++c) {
        // Looking one character ahead stays inside the string: *c is not the terminator here, so
        // c[1] is at worst the terminator itself. Only the exact pair "%d" is replaced; anything
        // else after a percent sign is copied as it stands.
        if (*c == '%' && c[1] == 'd') {
            text += 'N';
            // Steps onto the 'd', and the loop's own increment then passes it, so "%d of %d" comes
            // out as "N of N".
            ++c;
        } else {
            text += *c;
        }
    }
    return text + "`";
}

// One cell that names several failures: their messages, joined by " or ".
std::string messages(std::initializer_list<const Failure*> failures) {
    // An empty cell marks the first failure, so " or " goes between messages and never before the
    // first: texts a and b give "`a` or `b`".
    std::string cell;
    for (const Failure* f : failures) cell += (cell.empty() ? "" : " or ") + shown(*f);
    return cell;
}

// Chosen when a whole catalogue array is passed by name, while a braced list of addresses takes
// the overload above. N is deduced from the array, so an entry added to the catalogue shows up in
// the row without a change here.
template <size_t N>
std::string messages(const Failure (&failures)[N]) {
    std::string cell;
    for (const Failure& f : failures) cell += (cell.empty() ? "" : " or ") + shown(f);
    return cell;
}

std::string identifier(const Failure& failure) {
    return std::string("`") + failure.identifier + "`";
}

// For a row that covers a whole catalogue array but has a single identifier cell: the array must
// agree on one identifier, or the row would be untrue for some of its messages.
template <size_t N>
std::string identifier(const Failure (&failures)[N]) {
    // Compared as strings, because the identifiers may be equal texts at different addresses.
    // Nothing here catches the exception, so a catalogue that breaks the rule ends the program
    // while the tables are being made, before the document is written.
    for (const Failure& f : failures)
        if (std::string(f.identifier) != failures[0].identifier)
            throw std::logic_error(std::string("one row, several identifiers: ") + f.message);
    return identifier(failures[0]);
}

// A row needs as many cells as the header has, in the same order; render() does not check it. The
// marker is compared with a whole line of the document, so it has to match character for
// character.
struct Table {
    const char* marker;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Every line made here begins with "|" and ends with a newline. withTables() depends on the first
// to recognise an old table when it replaces one. A header of a and b gives "| a | b |", then
// "|---|---|", then the rows.
std::string render(const Table& table) {
    // Cells are put in unescaped, so a "|" or a line break inside one would split the row.
    const auto line = [](const std::vector<std::string>& cells) {
        std::string text = "|";
        for (const std::string& cell : cells) text += " " + cell + " |";
        return text + "\n";
    };
    std::string text = line(table.header);
    text += "|";
    // One group of dashes per header cell: Markdown takes the lines for a table only if this row
    // has as many columns as the header.
    for (size_t i = 0; i < table.header.size(); ++i) text += "---|";
    text += "\n";
    for (const auto& row : table.rows) text += line(row);
    return text;
}

// The order of this list is the order in which the markers must stand in the document, since
// withTables() looks for one marker at a time.
std::vector<Table> tables() {
    namespace scatter = velmora::scatter;
    namespace pages = velmora::pages;
    namespace collocation = velmora::collocation;
    namespace grids = velmora::grids;
    const std::string unchanged = "nothing changed";
    return {
        {"<!-- table from scatter/scatter_failures.h (verify/tests/failure_tables.cpp) -->",
         {"what is wrong", "message", "what is left behind"},
         {
             {"wrong number of inputs", messages({&scatter::kArgumentCount}), unchanged},
             {"an index list (or the weights) has a different element count from input 2",
              messages({&scatter::kCountMismatch}), unchanged},
             {"an input is a cell, struct, function handle, object or any other class that is "
              "not numeric, char or logical",
              messages({&scatter::kNotElementData}), unchanged},
             {"an input holds fewer bytes than it is read as: single, integer or logical value "
              "arrays; uint8, uint16 or logical lists; sparse arrays with fewer stored values "
              "than elements; fewer weights than pairs",
              messages({&scatter::kShortValues, &scatter::kShortList}), unchanged},
             {"a non-empty input whose data the host could not produce (Octave: an input it "
              "cannot expand into memory, such as a range too large for it)",
              messages({&scatter::kUnavailable}), unchanged},
             {"a position is 0 or beyond its array (rows × columns, counted modulo 2^32)",
              messages({&scatter::kOutOfBounds}),
              "in-place plug-ins: input 1 holds the updates of the pairs before the bad one, "
              "and other variables that shared its data keep their old values; "
              "`scatterSumScaled`: input 1 unchanged; `scatterDeductProduct` first prints "
              "`indG = …, numG = …, indJ = …, numJ = …` and, on a second line, "
              "`, indh = …, numh = …`"},
             {"the host cannot make the result array", messages({&scatter::kOutOfMemory}),
              "in-place plug-ins: input 1 holds every update"},
         }},
        {"<!-- table from pages/page_failures.h (verify/tests/failure_tables.cpp) -->",
         {"what is wrong", "message"},
         {
             {"not exactly one output and two inputs", messages({&pages::kArgumentCount})},
             {"an input not of class double (a complex single too; a cell, struct, function "
              "handle or object too)",
              messages({&pages::kType})},
             {"a complex input", messages({&pages::kComplexity})},
             {"a sparse input", messages({&pages::kStorage})},
             {"input 1 with no columns; rows of input 1 not a whole multiple of its columns; "
              "input 2's columns (`pagePremultiply`) or rows (`pageCongruence`) not equal to "
              "input 1's columns; a size beyond 64-bit BLAS integers",
              messages({&pages::kDimensions})},
             {"page counts differ", messages({&pages::kPageCount})},
             {"a non-empty input whose data the host could not produce (Octave: an input it "
              "cannot expand into memory)",
              messages({&pages::kUnavailable})},
             {"the result, or `pageCongruence`'s scratch matrix, cannot be had",
              messages({&pages::kOutOfMemory})},
         }},
        {"<!-- table from collocation/collocation_failures.h "
         "(verify/tests/failure_tables.cpp) -->",
         {"what is wrong", "identifier", "message"},
         {
             {"not three inputs", identifier(collocation::kArgumentCount),
              messages({&collocation::kArgumentCount})},
             {"rows of input 2 ≠ rows of input 1", identifier(collocation::kDerivativeRows),
              messages({&collocation::kDerivativeRows})},
             {"columns of input 2 ≠ columns of input 1",
              identifier(collocation::kDerivativeColumns),
              messages({&collocation::kDerivativeColumns})},
             {"columns of input 1 ≠ step sizes + 1", identifier(collocation::kStepCount),
              messages({&collocation::kStepCount})},
             {"an input, in order 1, 2, 3, is a cell, struct, function handle, object or any "
              "other class that is not numeric, char or logical",
              identifier(collocation::kNotElementData), messages(collocation::kNotElementData)},
             {"that input holds less than one double per element (single, logical, char, "
              "integer classes narrower than 8 bytes, sparse storage)",
              identifier(collocation::kShortData), messages(collocation::kShortData)},
             {"that input is not empty and the host could not produce its data (Octave: an "
              "input it cannot expand into memory)",
              identifier(collocation::kUnavailable), messages(collocation::kUnavailable)},
             {"the host cannot make an output", identifier(collocation::kOutOfMemory),
              messages(collocation::kOutOfMemory)},
         }},
        {"<!-- table from grids/grid_failures.h (verify/tests/failure_tables.cpp) -->",
         {"what is wrong", "message", "builds"},
         {
             {"not two inputs", messages({&grids::kArgumentCount}), "all"},
             {"more than two outputs", messages({&grids::kOutputCount}), "all"},
             {"input 1, then input 2, not of class double (a cell, struct, function handle or "
              "object too)",
              messages({&grids::kNotDouble}), "all"},
             {"input 1, then input 2, neither one row nor one column",
              messages({&grids::kNotVector}), "all"},
             {"more than 2^32 − 1 rows or columns", messages({&grids::kTooLarge}),
              "32-bit Windows"},
             {"sparse storage", messages({&grids::kSparse}), "all"},
             {"a non-empty grid whose data the host could not produce (Octave: one it cannot "
              "expand into memory), raised as out of memory (`" +
                  std::string(grids::kUnavailable.identifier) + "` in the 64-bit Windows build)",
              messages({&grids::kUnavailable}), "all"},
             {"a node not greater than the one before it (NaN passes)",
              messages({&grids::kNotAscending}), "32-bit Windows, macOS"},
             {"an empty grid 1 with a non-empty grid 2", messages({&grids::kEmptyGrid1}), "all"},
             {"the host cannot make an output", messages(grids::kOutOfMemory), "all"},
         }},
    };
}

// `document` with every table put in after its marker; `missing` names the
// first marker not found.
std::string withTables(const std::string& document, std::string& missing) {
    // The document is split at '\n' only, and a newline is put back after each line. A last line
    // without one therefore gains it, and a carriage return stays part of its line, where it would
    // keep a marker from matching.
    std::vector<std::string> lines;
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::vector<Table> all = tables();
    std::string out;
    // Index of the table whose marker is awaited. It only moves forward, so a marker that comes
    // too early is copied as plain text and is later reported as missing.
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
        // The bound is tested first, as all[next] does not exist once the last table is placed.
        if (next < all.size() && lines[i] == all[next].marker) {
            // The new table goes in, then the loop below steps over the old one by moving i to its
            // last line. With the marker at 10 and old rows at 11 to 15, i ends at 15 and copying
            // resumes at 16. With no table there, nothing is skipped and the new one is simply
            // inserted.
            out += render(all[next++]);
            while (i + 1 < lines.size() && lines[i + 1].rfind("|", 0) == 0) ++i;
        }
    }
    // In this case the returned text lacks at least one table, so the caller has to look at
    // `missing` before using it.
    if (next < all.size()) missing = all[next].marker;
    return out;
}

}  // namespace

// Exit codes: 0 when the tables agree or --write has run, 1 when a marker is missing or the tables
// differ, 2 for wrong arguments or an unreadable document.
int main(int argc, char** argv) {
    const bool write = argc == 3 && std::string(argv[1]) == "--write";
    if (argc != 2 && !write) {
        std::cerr << "usage: failure_tables [--write] <docs/failures.md>\n";
        return 2;
    }
    // The path is the last argument in both forms of the call.
    const std::string path = argv[argc - 1];
    // Binary, here and when writing, so that line ends are neither translated nor hidden from the
    // comparison below.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot be read\n";
        return 2;
    }
    // The whole document is held in memory before anything else happens, which lets --write
    // replace the same file. An empty document gives an empty string and ends at the missing
    // marker check.
    std::ostringstream read;
    read << file.rdbuf();
    const std::string document = read.str();
    std::string missing;
    const std::string made = withTables(document, missing);
    // Comes before the write, so a document that lacks a marker, or has them in another order, is
    // left untouched.
    if (!missing.empty()) {
        std::cerr << path << ": no line \"" << missing
                  << "\" (in this order) before its table\n";
        return 1;
    }
    if (write) {
        // Opening the stream empties the file; the text put into it was completed above from the
        // copy in memory.
        std::ofstream(path, std::ios::binary) << made;
        return 0;
    }
    // The text outside the tables was copied from the document itself, so a difference comes from
    // a table or from a missing newline at the very end.
    if (made != document) {
        std::cerr << path << ": its message tables are not the catalogues' (or a table is not "
                  << "right after its marker). Write them with: " << argv[0] << " --write "
                  << path << "\n";
        return 1;
    }
    return 0;
}
