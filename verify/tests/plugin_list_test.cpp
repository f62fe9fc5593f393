// The C++ reader of the plug-in list (plugin_list.h): the fields of every
// "plugin" line and nothing of the other lines, and the refusal of a list
// the sweeps would read wrongly, naming the list and the line.
#include "plugin_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using velmora::registry::ListedPlugin;
using velmora::registry::readPluginList;

// Parses a list held in a string. The name passed here is the one the reader puts in its messages,
// so the expected errors below begin with "plugins.txt".
std::vector<ListedPlugin> read(const std::string& text) {
    std::istringstream in(text);
    return readPluginList(in, "plugins.txt");
}

// The input mixes in lines that must yield nothing. "plugins gamma" shows that the whole first
// word has to match, not just its beginning. Doubled and trailing blanks must not create fields,
// and the two beta lines must both survive, in list order.
TEST(PluginList, ReadsThePluginLinesFieldByField) {
    const std::vector<ListedPlugin> plugins = read(
        "version 9.8.7\n"
        "include host\n"
        "plugin alpha . 0 - fam1 src/alpha.cpp\n"
        "plugin  beta sub 1 A_DEF,B_DEF fam2 src/beta.cpp src/beta_kernel.cpp  \n"
        "plugins gamma . 0 - fam3 src/gamma.cpp\n"
        "export-map cmake/plugin.map\n"
        "plugin beta deep/er 0 A_DEF fam2 tree/beta.cpp\n"
        "plugin delta . 0 D_DEF=1,E_DEF,F fam1 src/delta.cpp\n");
    struct Expected {
        const char* name;
        const char* folder;
        bool api;
        std::vector<std::string> definitions;
        const char* family;
        const char* file;
    };
    // A "-" in the definitions field stands for an empty list. The last column is what file()
    // returns: folder, slash and name, but the bare name when the folder is ".". The source path
    // plays no part, so tree/beta.cpp in folder deep/er gives "deep/er/beta".
    const Expected expected[] = {
        {"alpha", ".", false, {}, "fam1", "alpha"},
        {"beta", "sub", true, {"A_DEF", "B_DEF"}, "fam2", "sub/beta"},
        {"beta", "deep/er", false, {"A_DEF"}, "fam2", "deep/er/beta"},
        {"delta", ".", false, {"D_DEF=1", "E_DEF", "F"}, "fam1", "delta"}};
    // This must stop the test on a mismatch, because the loop indexes expected by the number of
    // plug-ins read and would run past its end.
    ASSERT_EQ(plugins.size(), std::size(expected));
    for (size_t k = 0; k < plugins.size(); ++k) {
        SCOPED_TRACE("plug-in " + std::to_string(k + 1));
        EXPECT_EQ(plugins[k].name, expected[k].name);
        EXPECT_EQ(plugins[k].folder, expected[k].folder);
        EXPECT_EQ(plugins[k].api, expected[k].api);
        EXPECT_EQ(plugins[k].definitions, expected[k].definitions);
        EXPECT_EQ(plugins[k].family, expected[k].family);
        EXPECT_EQ(plugins[k].file(), expected[k].file);
    }
}

TEST(PluginList, AMalformedListIsRefusedByItsLine) {
    const struct {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"too few fields", "version 1\nplugin alpha . 0 - fam1\n",
         "plugins.txt, line 2: not \"plugin <name> <folder> <0|1> <definitions> <family> "
         "<source>...\": plugin alpha . 0 - fam1"},
        {"api not 0 or 1", "plugin alpha . 2 - fam1 fam1/alpha.cpp\n", "plugins.txt, line 1: not"},
        // A definition left empty: a stray comma, before, between or after.
        {"empty definition first", "plugin alpha . 0 ,A_DEF fam1 fam1/alpha.cpp\n",
         "plugins.txt, line 1: not"},
        {"empty definition between", "version 1\nplugin alpha . 0 A_DEF,,B_DEF fam1 a.cpp\n",
         "plugins.txt, line 2: not"},
        {"empty definition last", "plugin alpha . 0 A_DEF, fam1 fam1/alpha.cpp\n",
         "plugins.txt, line 1: not"},
        {"no plug-in", "version 1.0.0\nplugins alpha . 0 - fam1 fam1/alpha.cpp\n",
         "plugins.txt lists no plug-in"},
        {"empty", "", "plugins.txt lists no plug-in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(c.text);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// Uses the overload that takes only a path, and compares the message in full.
TEST(PluginList, AMissingListIsRefusedByItsPath) {
    try {
        readPluginList("/nonexistent/velmora-plugins.txt");
        ADD_FAILURE() << "a missing list was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "no plug-in list /nonexistent/velmora-plugins.txt (configure the build first)");
    }
}

}  // namespace
