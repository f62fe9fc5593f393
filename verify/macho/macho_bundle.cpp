// Loading a Mach-O bundle: the file is read whole, its load commands walked,
// its segments copied into one anonymous mapping, the dyld information
// (rebase, bind and lazy-bind opcodes) applied, each segment given its
// protection, and its initialisers run.
#include "macho_bundle.h"

#include "libsystem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace velmora::macho {
namespace {

// The parts of the Mach-O format this loader reads.
constexpr uint32_t kMagic64 = 0xfeedfacf;
constexpr uint32_t kFatMagic = 0xcafebabe;  // as read on a little-endian machine: 0xbebafeca
constexpr uint32_t kFileTypeBundle = 8;
constexpr uint32_t kCpuX86_64 = 0x01000007;
constexpr uint32_t kCpuArm64 = 0x0100000c;

// The top bit, 0x80000000, marks a command that the dynamic loader must understand. It does not
// change the layout, so 0x22 and 0x80000022 are read as the same structure.
constexpr uint32_t kCommandSegment64 = 0x19;
constexpr uint32_t kCommandLoadDylib = 0x0c;
constexpr uint32_t kCommandLoadWeakDylib = 0x80000018;
constexpr uint32_t kCommandReexportDylib = 0x8000001f;
constexpr uint32_t kCommandLazyLoadDylib = 0x20;
constexpr uint32_t kCommandLoadUpwardDylib = 0x80000023;
constexpr uint32_t kCommandDyldInfo = 0x22;
constexpr uint32_t kCommandDyldInfoOnly = 0x80000022;
constexpr uint32_t kCommandExportsTrie = 0x80000033;
constexpr uint32_t kCommandChainedFixups = 0x80000034;

// The low eight bits of a section's flags are its type and the rest are attributes, so the flags
// must be masked before they are compared with a type.
constexpr uint32_t kSectionTypeMask = 0xff;
constexpr uint32_t kSectionInitPointers = 0x09;
constexpr uint32_t kSectionTermPointers = 0x0a;
constexpr uint32_t kSectionThreadLocalVariables = 0x13;
constexpr uint32_t kSectionInitOffsets = 0x16;

#if defined(__x86_64__)
constexpr uint32_t kProcessCpu = kCpuX86_64;
#elif defined(__aarch64__)
constexpr uint32_t kProcessCpu = kCpuArm64;
#else
#error "Mach-O bundles run on x86_64 and aarch64 only"
#endif

// This and the structures below are copied straight from the file's bytes. Their fields must keep
// the order, widths and lack of padding of the format: a Header is 32 bytes, a Segment 72 and a
// Section 80.
struct Header {
    uint32_t magic, cpuType, cpuSubtype, fileType, commands, commandBytes, flags, reserved;
};
// The start that all load commands share; `bytes` covers the whole command and is the distance to
// the next one.
struct Command {
    uint32_t command, bytes;
};
// In the file, `sections` records of type Section follow directly after this structure, inside the
// same command.
struct Segment {
    uint32_t command, bytes;
    char name[16];
    uint64_t address, size, fileOffset, fileSize;
    uint32_t maxProtection, protection, sections, flags;
};
struct Section {
    char name[16];
    char segment[16];
    uint64_t address, size;
    uint32_t offset, align, relocationOffset, relocations, flags, reserved1, reserved2, reserved3;
};
// Each offset is counted from the start of the file and goes with the size after it; a size of 0
// means that the stream is absent.
struct DyldInfo {
    uint32_t command, bytes;
    uint32_t rebaseOffset, rebaseSize, bindOffset, bindSize, weakBindOffset, weakBindSize,
        lazyBindOffset, lazyBindSize, exportOffset, exportSize;
};
// Also used without a command behind it, to carry the export range found in a DyldInfo.
struct LinkEditData {
    uint32_t command, bytes, offset, size;
};
struct DylibCommand {
    uint32_t command, bytes, nameOffset, timestamp, currentVersion, compatibilityVersion;
};

// A name that fills all 16 characters has no terminator, so the length has to be bounded.
std::string segmentName(const char (&name)[16]) { return std::string(name, strnlen(name, 16)); }

// A bounded reader over part of the file.
class Reader {
public:
    // Keeps a reference to `path` and pointers into the bytes, so both must outlive the reader.
    Reader(const std::string& path, const unsigned char* begin, const unsigned char* end)
        : path_(path), at_(begin), end_(end) {}
    bool done() const { return at_ >= end_; }
    uint8_t byte() {
        need(1);
        return *at_++;
    }
    // Seven bits a byte, lowest first, until a byte without the top bit. The bytes e5 8e 26 give
    // 101 + 14 * 128 + 38 * 16384 = 624485. Bits past the 64th are dropped, but their bytes are
    // still consumed to keep the reader in step.
    uint64_t uleb() {
        uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            uint8_t b = byte();
            if (shift < 64) value |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return value;
        }
    }
    int64_t sleb() {
        int64_t value = 0;
        unsigned shift = 0;
        uint8_t b;
        do {
            b = byte();
            if (shift < 64) value |= static_cast<int64_t>(b & 0x7f) << shift;
            shift += 7;
        } while (b & 0x80);
        // Bit 0x40 of the last byte is the sign and is extended upwards: the single byte 0x78
        // gives 120, then 120 | -128 = -8. At a shift of 64 or more no bits are left to fill, and
        // shifting that far would be undefined.
        if (shift < 64 && (b & 0x40)) value |= -(static_cast<int64_t>(1) << shift);
        return value;
    }
    std::string string() {
        const unsigned char* start = at_;
        while (at_ < end_ && *at_) ++at_;
        // If the loop stopped at the end of the data there is no terminator, and this throws
        // before the end is passed.
        need(1);
        std::string s(reinterpret_cast<const char*>(start), at_ - start);
        ++at_;
        return s;
    }

private:
    void need(size_t n) const {
        // at_ does not pass end_, so the difference is not negative and the cast keeps its value.
        if (static_cast<size_t>(end_ - at_) < n)
            throw BundleError(path_ + ": dyld information runs past its end");
    }
    const std::string& path_;
    const unsigned char* at_;
    const unsigned char* end_;
};

template <typename T>
T readAt(const std::vector<unsigned char>& file, size_t offset, const std::string& path) {
    // Written as a subtraction, after the test that keeps it from wrapping, because offset +
    // sizeof(T) could overflow. The bytes are then copied, as the offset need not be aligned for
    // T.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        throw BundleError(path + ": truncated Mach-O file");
    T value;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

// Bits are translated one at a time, so nothing depends on how the system numbers its PROT_
// constants: 5 becomes read and execute.
int protectionOf(uint32_t machProtection) {
    int p = PROT_NONE;
    if (machProtection & 1) p |= PROT_READ;
    if (machProtection & 2) p |= PROT_WRITE;
    if (machProtection & 4) p |= PROT_EXEC;
    return p;
}

// What the opcodes of a bundle are applied to: its mapped segments.
struct Image {
    // `base` is where the address `lowest` of the file ends up in memory; both are filled in once
    // the mapping exists.
    const std::string& path;
    unsigned char* base;
    uint64_t lowest;
    std::vector<Segment> segments;

    // Turns a segment index and offset from the opcodes into memory with room for a full pointer.
    // With lowest 0 and a segment at 0x4000, offset 0x10 gives base + 0x4010; in a segment of 0x20
    // bytes 0x18 is the last offset accepted. An offset that wrapped to a huge value fails the
    // same test.
    unsigned char* slot(uint64_t segment, uint64_t offset) const {
        if (segment >= segments.size())
            throw BundleError(path + ": dyld information names segment " +
                              std::to_string(segment) + " of " + std::to_string(segments.size()));
        const Segment& s = segments[segment];
        if (offset > s.size || s.size - offset < sizeof(uint64_t))
            throw BundleError(path + ": dyld information writes outside segment " +
                              segmentName(s.name));
        return base + (s.address - lowest) + offset;
    }
};

void applyRebases(const Image& image, Reader reader) {
    // The distance from the file's addresses to the real ones, added to each stored pointer: with
    // lowest 0 and base 0x7f0000000000, 0x4010 becomes 0x7f0000004010. Unsigned wrapping keeps the
    // sum right even when base is below lowest.
    const uint64_t slide = reinterpret_cast<uintptr_t>(image.base) - image.lowest;
    uint64_t segment = 0, offset = 0;
    auto rebase = [&] {
        unsigned char* at = image.slot(segment, offset);
        uint64_t value;
        std::memcpy(&value, at, sizeof value);
        value += slide;
        std::memcpy(at, &value, sizeof value);
        offset += sizeof(uint64_t);
    };
    // The stream may end with a done opcode or simply run out.
    while (!reader.done()) {
        const uint8_t b = reader.byte();
        // The high four bits choose the opcode and the low four are a small operand, so 0x53 means
        // three rebases in a row.
        const uint8_t immediate = b & 0x0f;
        switch (b & 0xf0) {
        case 0x00:  // done
            return;
        case 0x10:  // set type: pointers are the one type of a 64-bit image
            if (immediate != 1)
                throw BundleError(image.path + ": rebase of type " + std::to_string(immediate));
            break;
        case 0x20:  // set segment and offset
            segment = immediate;
            offset = reader.uleb();
            break;
        case 0x30:  // add address
            offset += reader.uleb();
            break;
        case 0x40:  // add address, scaled immediate
            offset += immediate * sizeof(uint64_t);
            break;
        case 0x50:  // rebase, immediate times
            // Each rebase moves on by eight bytes: 0x53 at offset 0x10 changes the pointers at
            // 0x10, 0x18 and 0x20 and leaves the offset at 0x28.
            for (unsigned i = 0; i < immediate; ++i) rebase();
            break;
        case 0x60: {  // rebase, uleb times
            const uint64_t times = reader.uleb();
            for (uint64_t i = 0; i < times; ++i) rebase();
            break;
        }
        case 0x70:  // rebase and add address
            rebase();
            // Added to the eight bytes that the rebase has already moved, so 0 continues with the
            // next pointer.
            offset += reader.uleb();
            break;
        case 0x80: {  // rebase uleb times, skipping uleb
            // The count comes before the skip in the stream. Two times with skip 8 from offset 0
            // changes the pointers at 0 and 16 and ends at 32.
            const uint64_t times = reader.uleb();
            const uint64_t skip = reader.uleb();
            for (uint64_t i = 0; i < times; ++i) {
                rebase();
                offset += skip;
            }
            break;
        }
        default:
            throw BundleError(image.path + ": unknown rebase opcode " + std::to_string(b >> 4));
        }
    }
}

// One stream of bind opcodes. A lazy stream holds one entry per symbol, each
// ended by a `done` opcode: its pointers are bound here, before any call, so
// the stub binder is never reached.
void applyBinds(const Image& image, Reader reader, bool lazy,
                const std::vector<std::string>& libraries, const Resolver& resolver) {
    // These variables keep their values from one bind to the next. An opcode changes just what it
    // names, so several pointers to one symbol need its name only once.
    int64_t ordinal = 0;
    std::string symbol;
    bool weak = false;
    int64_t addend = 0;
    uint64_t segment = 0, offset = 0;
    auto bind = [&] {
        Import import;
        // Library ordinals count from 1, so ordinal 1 is libraries[0]. A negative, special ordinal
        // leaves import.library empty, and the resolver then has the symbol name alone to go by.
        if (ordinal > 0) {
            if (static_cast<uint64_t>(ordinal) > libraries.size())
                throw BundleError(image.path + ": " + symbol + " is bound to library " +
                                  std::to_string(ordinal) + " of " +
                                  std::to_string(libraries.size()));
            import.library = libraries[ordinal - 1];
        } else if (ordinal == 0) {
            throw BundleError(image.path + ": " + symbol + " is bound to the bundle itself");
        }
        import.symbol = symbol;
        import.weak = weak;
        void* target = resolver(import);
        // A missing weak import is allowed and leaves a null pointer that the bundle can test for.
        if (!target && !weak)
            throw BundleError(image.path + ": unknown import " + symbol +
                              (import.library.empty() ? "" : " from " + import.library));
        unsigned char* at = image.slot(segment, offset);
        // The addend is left out for a missing weak symbol; adding it would turn the null into an
        // address that looks valid.
        const uint64_t value = target ? reinterpret_cast<uintptr_t>(target) + addend : 0;
        std::memcpy(at, &value, sizeof value);
        offset += sizeof(uint64_t);
    };
    while (!reader.done()) {
        const uint8_t b = reader.byte();
        const uint8_t immediate = b & 0x0f;
        switch (b & 0xf0) {
        case 0x00:  // done: the end of the stream, or of one lazy entry
            // In a lazy stream this opcode separates entries, so returning here would leave the
            // later symbols unbound. That stream ends when its bytes do.
            if (!lazy) return;
            break;
        case 0x10:  // library ordinal, immediate
            ordinal = immediate;
            break;
        case 0x20:  // library ordinal, uleb
            ordinal = static_cast<int64_t>(reader.uleb());
            break;
        case 0x30:  // special ordinal: 0 the bundle, -1 the main program, -2 a flat lookup
            // Extends the four-bit operand to a signed number: 0xf gives 0xff, which is -1, and
            // 0xe gives 0xfe, which is -2.
            ordinal = immediate ? static_cast<int8_t>(0xf0 | immediate) : 0;
            break;
        case 0x40:  // symbol and flags
            symbol = reader.string();
            weak = immediate & 0x1;
            break;
        case 0x50:  // set type
            if (immediate != 1)
                throw BundleError(image.path + ": bind of type " + std::to_string(immediate) +
                                  " for " + symbol);
            break;
        case 0x60:  // addend
            addend = reader.sleb();
            break;
        case 0x70:  // set segment and offset
            segment = immediate;
            offset = reader.uleb();
            break;
        case 0x80:  // add address
            offset += reader.uleb();
            break;
        case 0x90:  // bind
            bind();
            break;
        case 0xa0:  // bind and add address
            bind();
            offset += reader.uleb();
            break;
        case 0xb0:  // bind and add address, scaled immediate
            bind();
            offset += immediate * sizeof(uint64_t);
            break;
        case 0xc0: {  // bind uleb times, skipping uleb
            // Writes the same symbol at regular distances: three times with skip 8 from offset 0
            // fills 0, 16 and 32 and ends at 48.
            const uint64_t times = reader.uleb();
            const uint64_t skip = reader.uleb();
            for (uint64_t i = 0; i < times; ++i) {
                bind();
                offset += skip;
            }
            break;
        }
        default:
            throw BundleError(image.path + ": unsupported bind opcode " + std::to_string(b >> 4));
        }
    }
}

// Follows the export trie from its root along `name`; the symbol's offset
// from the Mach-O header, or false.
bool findExport(const std::vector<unsigned char>& trie, const std::string& name,
                uint64_t& offset) {
    if (trie.empty()) return false;
    // A named string and not a literal in the call, because each Reader keeps a reference to it
    // for its messages.
    const std::string path = "export trie";
    size_t node = 0;
    // How many characters of the name the edges have covered so far. For "_mexFunction", an edge
    // "_mex" takes it to 4 and an edge "Function" to 12, the full length, where the node holds the
    // answer.
    size_t matched = 0;
    // An empty edge matches without progress, so a malformed trie could lead round in a circle;
    // the limit of 256 nodes ends such a walk as not found.
    for (unsigned depth = 0; depth < 256; ++depth) {
        if (node >= trie.size()) return false;
        Reader reader(path, trie.data() + node, trie.data() + trie.size());
        const uint64_t terminalBytes = reader.uleb();
        if (matched == name.size()) {
            // A node without terminal data is just a prefix shared by longer names, not an export.
            if (terminalBytes == 0) return false;
            const uint64_t flags = reader.uleb();
            // Re-exports, resolvers and thread-local or absolute symbols are
            // not what a bundle exports to its host.
            if (flags != 0) return false;
            offset = reader.uleb();
            return true;
        }
        // The name goes on past this node, so its own export data is skipped to reach the child
        // count.
        for (uint64_t i = 0; i < terminalBytes; ++i) reader.byte();
        const unsigned children = reader.byte();
        bool followed = false;
        for (unsigned c = 0; c < children && !followed; ++c) {
            const std::string edge = reader.string();
            // Read even when the edge does not match, since the next edge starts after it.
            const uint64_t child = reader.uleb();
            // The comparison stops at the end of the name, so an edge longer than what is left
            // does not match and `matched` cannot exceed the name's length.
            if (name.compare(matched, edge.size(), edge) == 0) {
                matched += edge.size();
                node = static_cast<size_t>(child);
                followed = true;
            }
        }
        if (!followed) return false;
    }
    return false;
}

}  // namespace

const char* processName() { return kProcessCpu == kCpuX86_64 ? "x86_64" : "arm64"; }

// Serves the message for a bundle of another processor. The bit 0x01000000 marks the 64-bit form
// of a type: 7 is i386 and 0x01000007 is x86_64.
std::string cpuTypeName(uint32_t cpuType) {
    switch (cpuType) {
    case kCpuX86_64: return "x86_64";
    case kCpuArm64: return "arm64";
    case 7: return "i386";
    case 12: return "arm";
    case 18: return "powerpc";
    case 0x01000012: return "powerpc64";
    default: return "CPU type " + std::to_string(cpuType);
    }
}

// The file's bytes live only as long as this constructor, so what later calls need (segments,
// library names, export trie) is copied out of them. The checks that need no memory come before
// the mapping, where a throw has nothing to undo.
Bundle::Bundle(const std::string& path, const Resolver& resolver) : path_(path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BundleError("cannot open " + path);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};

    // Read alone, before the whole Header, so that a very short file of another kind can still be
    // named for what it is.
    const uint32_t magic = readAt<uint32_t>(file, 0, path);
    if (magic == kFatMagic || magic == 0xbebafeca)
        throw BundleError(path + ": a universal (fat) Mach-O file; give the loader one slice");
    if (magic != kMagic64) throw BundleError(path + ": not a 64-bit Mach-O file");
    const Header header = readAt<Header>(file, 0, path);
    if (header.fileType != kFileTypeBundle)
        throw BundleError(path + ": not a Mach-O bundle (file type " +
                          std::to_string(header.fileType) + ")");
    if (header.cpuType != kProcessCpu)
        throw BundleError(path + ": a bundle for " + cpuTypeName(header.cpuType) +
                          ", this process runs on " + processName());

    Image image{path, nullptr, 0, {}};
    std::vector<Section> sections;
    const DyldInfo* dyldInfo = nullptr;
    DyldInfo info{};
    LinkEditData exportTrie{};
    size_t at = sizeof(Header);
    for (uint32_t i = 0; i < header.commands; ++i) {
        const Command command = readAt<Command>(file, at, path);
        // A size below eight is refused because a size of 0 would keep the walk on the same
        // command.
        if (command.bytes < sizeof(Command) || at + command.bytes > file.size())
            throw BundleError(path + ": malformed load command " + std::to_string(i));
        switch (command.command) {
        case kCommandSegment64: {
            const Segment segment = readAt<Segment>(file, at, path);
            // A segment may be larger in memory than in the file but not the reverse: the copy
            // further down takes fileSize bytes and would run past the segment's place.
            if (segment.fileSize > segment.size || segment.fileOffset > file.size() ||
                file.size() - segment.fileOffset < segment.fileSize)
                throw BundleError(path + ": segment " + segmentName(segment.name) +
                                  " lies outside the file");
            for (uint32_t s = 0; s < segment.sections; ++s)
                sections.push_back(
                    readAt<Section>(file, at + sizeof(Segment) + s * sizeof(Section), path));
            // Empty segments are kept too, since the rebase and bind opcodes refer to segments by
            // their position in this list.
            image.segments.push_back(segment);
            break;
        }
        case kCommandLoadDylib:
        case kCommandLoadWeakDylib:
        case kCommandReexportDylib:
        case kCommandLazyLoadDylib:
        case kCommandLoadUpwardDylib: {
            const DylibCommand dylib = readAt<DylibCommand>(file, at, path);
            if (dylib.nameOffset >= command.bytes)
                throw BundleError(path + ": malformed library command");
            const char* name = reinterpret_cast<const char*>(file.data() + at + dylib.nameOffset);
            // All five kinds of library command add a name, in file order, because the bind
            // ordinals count them together. The length is bounded by the command, as the
            // terminator may be missing.
            libraries_.emplace_back(name, strnlen(name, command.bytes - dylib.nameOffset));
            break;
        }
        case kCommandDyldInfo:
        case kCommandDyldInfoOnly:
            info = readAt<DyldInfo>(file, at, path);
            dyldInfo = &info;
            break;
        case kCommandExportsTrie:
            exportTrie = readAt<LinkEditData>(file, at, path);
            break;
        case kCommandChainedFixups:
            throw BundleError(path + ": linked with chained fixups, which this loader does not "
                                     "apply (link with dyld information: -no_fixup_chains)");
        default:
            break;
        }
        at += command.bytes;
    }
    if (image.segments.empty()) throw BundleError(path + ": no segments");
    for (const Section& s : sections)
        if ((s.flags & kSectionTypeMask) == kSectionThreadLocalVariables)
            throw BundleError(path + ": thread-local variables are not supported");

    // One mapping for every segment, at the distances the file gives them.
    uint64_t lowest = UINT64_MAX, highest = 0;
    bool headerFound = false;
    // Finds the span of addresses to reserve: segments at 0 with size 0x4000 and at 0x4000 with
    // size 0x1000 give lowest 0 and highest 0x5000. Empty segments need no room and are left out.
    for (const Segment& s : image.segments) {
        if (s.size == 0) continue;
        lowest = std::min(lowest, s.address);
        highest = std::max(highest, s.address + s.size);
        // The segment that begins at file offset 0 contains the Mach-O header, from which export
        // offsets and initialiser offsets are counted.
        if (s.fileOffset == 0 && s.fileSize > 0) {
            headerAddress_ = s.address;
            headerFound = true;
        }
    }
    if (!headerFound) throw BundleError(path + ": no segment holds the Mach-O header");
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: a span of 0x5001 bytes takes 0x6000 with pages of 0x1000.
    size_ = static_cast<size_t>((highest - lowest + page - 1) / page * page);
    // Writable at first, whatever the segments ask for, because the copy and the pointer fix-ups
    // still have to write to it.
    void* mapped = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw BundleError(path + ": cannot map " + std::to_string(size_) + " bytes");
    base_ = static_cast<unsigned char*>(mapped);
    lowestAddress_ = lowest;
    image.base = base_;
    image.lowest = lowest;

    // A constructor that throws does not get its destructor run, so from here on the handler below
    // has to release the mapping.
    try {
        // mprotect works on whole pages, so two segments that shared a page could not have
        // protections of their own. A distance of 0x1000 passes with pages of 0x1000 and is
        // refused with pages of 0x4000.
        for (const Segment& s : image.segments)
            if (s.size != 0 && (s.address - lowest) % page != 0)
                throw BundleError(path + ": segment " + segmentName(s.name) +
                                  " does not start on a page of this machine");
        // Bytes beyond fileSize are not touched: anonymous memory starts as zeros, which is what
        // uninitialised data needs.
        for (const Segment& s : image.segments)
            if (s.fileSize)
                std::memcpy(base_ + (s.address - lowest), file.data() + s.fileOffset, s.fileSize);

        // A stream of size 0 gives a reader that is already done, so the calls below need no
        // separate test for an absent stream.
        auto linkEdit = [&](uint32_t offset, uint32_t size) {
            if (offset > file.size() || file.size() - offset < size)
                throw BundleError(path + ": dyld information lies outside the file");
            return Reader(path, file.data() + offset, file.data() + offset + size);
        };
        // All pointers are fixed up here, before read-only protection is set and before any
        // initialiser can use them. A non-empty export range in this information replaces one from
        // a separate command.
        if (dyldInfo) {
            applyRebases(image, linkEdit(info.rebaseOffset, info.rebaseSize));
            applyBinds(image, linkEdit(info.bindOffset, info.bindSize), false, libraries_, resolver);
            applyBinds(image, linkEdit(info.lazyBindOffset, info.lazyBindSize), true, libraries_,
                       resolver);
            // The weak-bind stream lets other images override the bundle's weak
            // definitions; alone in its namespace, the bundle keeps its own.
            if (info.exportSize) exportTrie = {0, 0, info.exportOffset, info.exportSize};
        }
        if (exportTrie.size) {
            if (exportTrie.offset > file.size() || file.size() - exportTrie.offset < exportTrie.size)
                throw BundleError(path + ": export trie lies outside the file");
            exportTrie_.assign(file.begin() + exportTrie.offset,
                               file.begin() + exportTrie.offset + exportTrie.size);
        }

        // Only after the last write to the segments, as a read-only segment would fault on any
        // later fix-up.
        for (const Segment& s : image.segments) {
            if (s.size == 0) continue;
            unsigned char* start = base_ + (s.address - lowest);
            const size_t bytes = static_cast<size_t>((s.size + page - 1) / page * page);
            // The code was written as data, and on arm64 the instruction cache does not follow
            // such writes by itself; without this the processor could run stale instructions.
            if (s.protection & 4) __builtin___clear_cache(reinterpret_cast<char*>(start),
                                                          reinterpret_cast<char*>(start + s.size));
            if (mprotect(start, bytes, protectionOf(s.protection)) != 0)
                throw BundleError(path + ": cannot protect segment " + segmentName(s.name));
        }

        // Initialisers: pointers (already rebased), or offsets from the header.
        for (const Section& s : sections) {
            const uint32_t type = s.flags & kSectionTypeMask;
            unsigned char* start = base_ + (s.address - lowest);
            if (s.address < lowest || s.address + s.size > highest) continue;
            if (type == kSectionInitPointers || type == kSectionTermPointers) {
                // The bound leaves out a last piece shorter than a pointer.
                for (uint64_t i = 0; i + sizeof(uint64_t) <= s.size; i += sizeof(uint64_t)) {
                    void (*function)();
                    std::memcpy(&function, start + i, sizeof function);
                    // Initialisers run at once in file order, while terminators are only collected
                    // for close(). If a later step throws, close() still runs the ones collected
                    // so far.
                    if (type == kSectionInitPointers) function();
                    else terminators_.push_back(function);
                }
            } else if (type == kSectionInitOffsets) {
                for (uint64_t i = 0; i + sizeof(uint32_t) <= s.size; i += sizeof(uint32_t)) {
                    uint32_t offset;
                    std::memcpy(&offset, start + i, sizeof offset);
                    // These entries are 32-bit distances from the Mach-O header and hold no
                    // addresses, so they need no rebase: with the header at lowest, 0x1f40 means
                    // base_ + 0x1f40.
                    auto function = reinterpret_cast<void (*)()>(
                        base_ + (headerAddress_ - lowest) + offset);
                    function();
                }
            }
        }
    } catch (...) {
        close();
        throw;
    }
}

// The assignment begins with close(), so base_ must already be null in the new object.
Bundle::Bundle(Bundle&& other) noexcept { *this = std::move(other); }

// Only ownership moves and the mapping stays where it is, so addresses handed out by symbol() and
// handlers recorded by address remain right. The null base_ left in `other` keeps its destructor
// from unmapping the memory a second time.
Bundle& Bundle::operator=(Bundle&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
        lowestAddress_ = other.lowestAddress_;
        headerAddress_ = other.headerAddress_;
        exportTrie_ = std::move(other.exportTrie_);
        libraries_ = std::move(other.libraries_);
        terminators_ = std::move(other.terminators_);
    }
    return *this;
}

Bundle::~Bundle() { close(); }

void Bundle::close() noexcept {
    if (!base_) return;
    // Terminators and exit handlers are code inside the mapping, so both must finish before
    // munmap. As the function is noexcept, an exception that escapes one of them ends the process.
    for (auto t = terminators_.rbegin(); t != terminators_.rend(); ++t) (*t)();
    terminators_.clear();
    runExitHandlers(base_, base_ + size_);
    munmap(base_, size_);
    // Makes a second close() do nothing and symbol() return null, although the export trie is
    // still held.
    base_ = nullptr;
}

// `name` must be spelled as in the trie, with its leading underscore. The address returned points
// into the mapping and is good only until the bundle is closed.
void* Bundle::symbol(const std::string& name) const {
    uint64_t offset = 0;
    if (!base_ || !findExport(exportTrie_, name, offset)) return nullptr;
    const uint64_t address = headerAddress_ + offset;
    // The first test keeps the subtraction in the second from wrapping; together they refuse an
    // export whose address lies outside the mapping.
    if (address < lowestAddress_ || address - lowestAddress_ >= size_) return nullptr;
    return base_ + (address - lowestAddress_);
}

}  // namespace velmora::macho
