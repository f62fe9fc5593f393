// The Mach-O loader on small bundles built for both processors
// (fixtures/): the one for this process is loaded, bound to a stand-in host
// defined here and called; the other is refused, as are a file of another
// kind and bundles whose imports nobody provides.
#include "apple_variadic.h"
#include "libsystem.h"
#include "macho_bundle.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using velmora::macho::Bundle;
using velmora::macho::BundleError;
using velmora::macho::Import;

namespace {

// ---- the stand-in host -----------------------------------------------------

constexpr double kScalar = 6.5;  // what the host's mxGetScalar returns
std::string printed;             // what the bundle printed
std::vector<Import> imports;     // what the loader asked the resolver for

std::jmp_buf* raiseTarget = nullptr;
char raisedIdentifier[256];
char raisedMessage[1024];

extern "C" double hostGetScalar(const void*) { return kScalar; }

extern "C" int hostPrintf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    printed += buffer;
    return n;
}

// Ends the call as a C host does: a jump back to where the call was made,
// over the bundle's frames.
extern "C" void hostRaise(const char* identifier, const char* format, ...) {
    std::snprintf(raisedIdentifier, sizeof raisedIdentifier, "%s", identifier);
    va_list args;
    va_start(args, format);
    std::vsnprintf(raisedMessage, sizeof raisedMessage, format, args);
    va_end(args);
    std::longjmp(*raiseTarget, 1);
}

void* resolve(const Import& import) {
    imports.push_back(import);
    if (import.library == velmora::macho::kLibSystem)
        return velmora::macho::libSystemSymbol(import.symbol);
    if (import.library == "@rpath/libmx.dylib" && import.symbol == "_mxGetScalar")
        return reinterpret_cast<void*>(&hostGetScalar);
    if (import.library == "@rpath/libmex.dylib" && import.symbol == "_mexPrintf")
        return velmora::macho::hostVariadicEntry("mexPrintf", reinterpret_cast<void*>(&hostPrintf));
    if (import.library == "@rpath/libmex.dylib" && import.symbol == "_mexErrMsgIdAndTxt")
        return velmora::macho::hostVariadicEntry("mexErrMsgIdAndTxt",
                                                 reinterpret_cast<void*>(&hostRaise));
    return nullptr;
}

using Gateway = void (*)(int, void**, int, const void**);

// Calls the gateway with `inputs` as its input count; true when it raised.
bool callRaising(Gateway gateway, int inputs) {
    std::jmp_buf target;
    raiseTarget = &target;
    if (setjmp(target) != 0) {
        raiseTarget = nullptr;
        return true;
    }
    void* outputs[1] = {nullptr};
    gateway(0, outputs, inputs, nullptr);
    raiseTarget = nullptr;
    return false;
}

std::string fixture(const std::string& name, const std::string& architecture) {
    return std::string(VELMORA_MACHO_FIXTURE_DIR) + "/" + name + "." + architecture;
}

std::string native(const std::string& name) { return fixture(name, velmora::macho::processName()); }

const char* otherProcessor() {
    return std::string(velmora::macho::processName()) == "x86_64" ? "arm64" : "x86_64";
}

// The line the fixture's gateway prints, made here from the same arguments.
std::string expectedLine(int inputs) {
    const char* words[] = {"zero", "one", "two", "three"};
    const int step = inputs == 0 ? 2 * (inputs + 3) : (inputs + 3) * (inputs + 3);
    char first[96], second[96], line[256];
    std::snprintf(first, sizeof first, "%s/%d/%.3f/%c/%lld", words[inputs + 2], step, kScalar, 'q',
                  -1234567890123LL);
    std::snprintf(second, sizeof second, "[%s|%g|%u|%x|%s]", first, 1e-300, 42u, 255u,
                  words[inputs]);
    std::snprintf(line, sizeof line, "%s %d %.1f %ld %d %d %d %d %d %.17g %s\n", second,
                  static_cast<int>(std::string(second).size()), 2.5, 9876543210L, 1, 2, 3, 4, 5,
                  0.1, words[3 - inputs]);
    return line;
}

class Loaded : public ::testing::Test {
protected:
    void SetUp() override {
        printed.clear();
        imports.clear();
    }
};

}  // namespace

// ---- a bundle for this processor ---------------------------------------------

TEST_F(Loaded, ExportsAreFoundThroughTheTrie) {
    Bundle bundle(native("fixture"), resolve);
    EXPECT_NE(bundle.symbol("_mexFunction"), nullptr);
    auto version = reinterpret_cast<void (*)(unsigned*, unsigned*)>(
        bundle.symbol("_mexfilerequiredapiversion"));
    ASSERT_NE(version, nullptr);
    unsigned release = 0, interface = 0;
    version(&release, &interface);
    EXPECT_EQ(release, 0x2017bu);
    EXPECT_EQ(interface, 0x10000000u);
    // Prefixes and extensions of an exported name, a name never exported, and
    // the C name without Mach-O's underscore.
    for (const char* absent : {"_mex", "_mexFunctio", "_mexFunctionX", "_start", "mexFunction", ""})
        EXPECT_EQ(bundle.symbol(absent), nullptr) << absent;
}

TEST_F(Loaded, EveryImportIsResolvedByLibraryAndName) {
    Bundle bundle(native("fixture"), resolve);
    // Every library the link was given, in the order given, whether used or not.
    EXPECT_EQ(bundle.libraries(),
              (std::vector<std::string>{"@rpath/libmx.dylib", "@rpath/libmex.dylib",
                                        "@rpath/libmwblas.dylib", velmora::macho::kLibSystem}));
    auto asked = [&](const std::string& library, const std::string& symbol) {
        for (const Import& i : imports)
            if (i.library == library && i.symbol == symbol) return true;
        return false;
    };
    // Bound in data, lazily bound, and libSystem's data and functions.
    EXPECT_TRUE(asked("@rpath/libmex.dylib", "_mexPrintf"));
    EXPECT_TRUE(asked("@rpath/libmx.dylib", "_mxGetScalar"));
    EXPECT_TRUE(asked("@rpath/libmex.dylib", "_mexErrMsgIdAndTxt"));
    for (const char* symbol : {"___stack_chk_guard", "dyld_stub_binder", "_snprintf", "_vsnprintf",
                               "_memcpy", "_strlen", "___cxa_atexit"})
        EXPECT_TRUE(asked(velmora::macho::kLibSystem, symbol)) << symbol;
}

TEST_F(Loaded, DataBoundToTheHostHoldsTheHostsEntry) {
    Bundle bundle(native("fixture"), resolve);
    auto printer = static_cast<void**>(bundle.symbol("_printer"));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(*printer, velmora::macho::hostVariadicEntry("mexPrintf",
                                                          reinterpret_cast<void*>(&hostPrintf)));
}

// The initialiser's host call, the rebased tables, libSystem's formatting
// (variadic and va_list) and the host's variadic print with more arguments
// than registers, integers and doubles mixed.
TEST_F(Loaded, GatewayRunsOnTheHost) {
    Bundle bundle(native("fixture"), resolve);
    auto gateway = reinterpret_cast<Gateway>(bundle.symbol("_mexFunction"));
    ASSERT_NE(gateway, nullptr);
    for (int inputs : {0, 1}) {
        printed.clear();
        EXPECT_FALSE(callRaising(gateway, inputs));
        EXPECT_EQ(printed, expectedLine(inputs)) << inputs << " inputs";
    }
}

// The host's error call jumps back over the bundle's frames; the bundle is
// called again afterwards as if nothing had happened.
TEST_F(Loaded, ErrorCallEndsTheCallByAJump) {
    Bundle bundle(native("fixture"), resolve);
    auto gateway = reinterpret_cast<Gateway>(bundle.symbol("_mexFunction"));
    ASSERT_NE(gateway, nullptr);
    for (int inputs : {2, 5}) {
        printed.clear();
        ASSERT_TRUE(callRaising(gateway, inputs));
        EXPECT_STREQ(raisedIdentifier, "fixture:raised");
        EXPECT_EQ(std::string(raisedMessage),
                  "raised with " + std::to_string(inputs) + " inputs and 0.25");
        EXPECT_EQ(printed, "");
        EXPECT_FALSE(callRaising(gateway, 1));
        EXPECT_EQ(printed, expectedLine(1));
    }
}

// The destructor the bundle registered runs when it is closed, not before.
TEST_F(Loaded, ClosingRunsTheBundlesDestructors) {
    {
        Bundle bundle(native("fixture"), resolve);
        EXPECT_EQ(printed, "");
        Bundle moved(std::move(bundle));
        EXPECT_EQ(printed, "");
    }
    EXPECT_EQ(printed, "finished 7\n");
    // Each bundle its own: two open at once, each closed once.
    printed.clear();
    {
        Bundle first(native("fixture"), resolve);
        {
            Bundle second(native("fixture"), resolve);
        }
        EXPECT_EQ(printed, "finished 7\n");
    }
    EXPECT_EQ(printed, "finished 7\nfinished 7\n");
}

// ---- files the loader refuses ------------------------------------------------

TEST(Refused, WithTheReason) {
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {fixture("fixture", otherProcessor()),
         std::string("a bundle for ") + otherProcessor() + ", this process runs on " +
             velmora::macho::processName()},
        {native("library"), "not a Mach-O bundle (file type 6)"},
        {"/proc/self/exe", "not a 64-bit Mach-O file"},
        {native("absent"), "cannot open"},
        {native("unknown_host"), "unknown import _mxNotInTheHost from @rpath/libmx.dylib"},
        {native("unknown_libsystem"), "unknown import _fork from /usr/lib/libSystem.B.dylib"},
    };
    for (const auto& c : cases) {
        try {
            Bundle bundle(c.path, resolve);
            ADD_FAILURE() << c.path << " was opened";
        } catch (const BundleError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.path << ": " << e.what();
        }
    }
}

// Every prefix of a good bundle is refused as it is read, before anything
// is mapped or run.
TEST(Refused, TruncatedFiles) {
    std::ifstream in(native("fixture"), std::ios::binary);
    const std::vector<char> whole{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    ASSERT_GT(whole.size(), 4096u);
    const std::string path = ::testing::TempDir() + "macho_loader_truncated.bundle";
    std::vector<size_t> lengths;
    for (size_t length = 0; length < whole.size(); length += 97) lengths.push_back(length);
    lengths.push_back(whole.size() - 1);
    for (size_t length : lengths) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(whole.data(), static_cast<std::streamsize>(length));
        }
        printed.clear();
        EXPECT_THROW({ Bundle bundle(path, resolve); }, BundleError) << length << " bytes";
        EXPECT_EQ(printed, "") << length << " bytes";
    }
    std::remove(path.c_str());
}

// ---- libSystem -------------------------------------------------------------

TEST(LibSystem, NamesAreApplesWithTheirUnderscore) {
    EXPECT_NE(velmora::macho::libSystemSymbol("_memcpy"), nullptr);
    EXPECT_NE(velmora::macho::libSystemSymbol("_snprintf"), nullptr);
    EXPECT_NE(velmora::macho::libSystemSymbol("dyld_stub_binder"), nullptr);
    for (const char* unknown : {"memcpy", "_", "", "_fork", "_mexPrintf", "__memcpy"})
        EXPECT_EQ(velmora::macho::libSystemSymbol(unknown), nullptr) << unknown;
}
