// A Mach-O bundle (a macOS MEX file) loaded into a Linux process of the same
// processor: its segments mapped with their protections, its rebases and
// binds applied, its initialisers run, its exports found through its export
// trie. Every import is bound through a resolver, by the library it names and
// the symbol's name, so what stands behind it (a stand-in host, the C
// library) is the caller's choice; an import nobody resolves fails the open,
// naming the symbol.
//
// x86_64 bundles run on x86_64 Linux and arm64 bundles on aarch64 Linux: the
// calling conventions agree, except for variadic arguments on arm64, which
// Apple passes on the stack (apple_variadic.h holds the entries that read
// them so).
#ifndef VELMORA_MACHO_BUNDLE_H
#define VELMORA_MACHO_BUNDLE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::macho {

// Why a bundle cannot be opened: not a Mach-O file, not a bundle, another
// processor, a form of linking this loader does not apply, an import left
// unresolved ...
class BundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One imported symbol: the install name of the library it is bound to
// ("@rpath/libmx.dylib", "/usr/lib/libSystem.B.dylib"; empty for a flat or
// main-executable lookup) and its Mach-O name ("_mxGetPr"), and whether the
// bundle accepts it missing (a weak import, bound to null).
struct Import {
    std::string library;
    std::string symbol;
    bool weak = false;
};

// The address an import is bound to, or null when the resolver does not
// know it.
using Resolver = std::function<void*(const Import&)>;

// The processor this process runs on, by Mach-O's name of it ("x86_64",
// "arm64"), and the name of a Mach-O CPU type.
const char* processName();
std::string cpuTypeName(uint32_t cpuType);

class Bundle {
public:
    // Maps and binds the bundle at `path` and runs its initialisers; throws
    // BundleError.
    Bundle(const std::string& path, const Resolver& resolver);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;
    Bundle(Bundle&& other) noexcept;
    Bundle& operator=(Bundle&& other) noexcept;
    // Runs the bundle's terminators and the destructors it registered, then
    // unmaps it.
    ~Bundle();

    // The address of an exported symbol by its Mach-O name ("_mexFunction"),
    // null when the bundle does not export it.
    void* symbol(const std::string& name) const;
    // The install names of the libraries the bundle links, in order.
    const std::vector<std::string>& libraries() const { return libraries_; }
    const std::string& path() const { return path_; }

private:
    void close() noexcept;

    std::string path_;
    unsigned char* base_ = nullptr;  // where the lowest segment is mapped
    size_t size_ = 0;
    uint64_t lowestAddress_ = 0;     // that segment's address in the file
    uint64_t headerAddress_ = 0;     // the Mach-O header's, to which exports are relative
    std::vector<unsigned char> exportTrie_;
    std::vector<std::string> libraries_;
    std::vector<void (*)()> terminators_;
};

}  // namespace velmora::macho

#endif
