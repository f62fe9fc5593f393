// Writes the fuzzers' seeds: every case of the tables (verify/cases/) of the
// registered plug-in builds, encoded as the harness reads a call
// (fuzz_inputs.h), into <folder>/<plug-in>/<case> (a build in a folder of its
// own: <build folder>_<case>, as the builds of one plug-in share their
// seeds), and the help example of each build once more for every count of
// allocations the host gives before it fails (<case>_allocations_fail_after_<k>).
// That every registered build has a seed the build checks when it writes the
// cases (write_octave_cases), with the other rules a plug-in must meet.
//   write_seeds <folder>
#include "case_seed.h"
#include "case_table.h"
#include "plugin_list.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_seeds <folder>\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    fs::remove_all(folder);
    std::map<std::string, size_t> written;
    size_t unsaid = 0;
    for (const registry::ListedPlugin& listed : registry::registeredPlugins()) {
        const std::string file = listed.file();
        const std::string dir = file.find('/') == std::string::npos
                                    ? ""
                                    : file.substr(0, file.rfind('/')) + "_";
        fs::create_directories(folder / cases::pluginNameOf(file));
        const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
            std::ofstream out(folder / cases::pluginNameOf(file) / (dir + name), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            ++written[file];
        };
        for (const cases::Case* c : cases::casesOf(file)) {
            const auto bytes = fuzz::seedOf(*c);
            if (!bytes) {
                ++unsaid;
                continue;
            }
            write(c->name, *bytes);
            if (!c->helpExample) continue;
            for (size_t k = 0; k <= 3; ++k)
                if (const auto faulty = fuzz::seedOf(*c, k))
                    write(c->name + "_allocations_fail_after_" + std::to_string(k), *faulty);
        }
    }
    size_t total = 0;
    for (const auto& entry : written) total += entry.second;
    std::cout << "write_seeds: " << total << " seeds for " << written.size() << " builds in "
              << folder.string() << " (" << unsaid << " cases too large for the harness's grammar)\n";
    return 0;
}
