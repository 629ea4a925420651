// Loading and saving the documents a user builds up: a macro library of 1 000 macros of 500
// steps, and a mouse configuration. Each is measured beside its floor, the time nlohmann json
// alone takes to parse or to dump the same text; a load or save costs that plus checking,
// building the records and the atomic write (which flushes the file to disk).
#include "config/mouse_config.h"
#include "macros/macro_library.h"
#include "util/atomic_file.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace glide;

// 10 groups of 100 macros give the 1 000 macros. The guid built in libraryFile leaves 1 000
// numbers per group, so kMacrosPerGroup must not go above 1 000 or guids repeat.
constexpr int kGroups = 10;
constexpr int kMacrosPerGroup = 100;

// A folder for the benchmark's files, removed at exit.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("glide-bench-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Made on first use and destroyed at normal exit, so all benchmarks of one run share one folder,
// and the files in it outlive the benchmark that wrote them.
const Scratch& scratch() {
    static const Scratch s;
    return s;
}

// Fills every one of the kMaxMacroSteps slots, the longest macro there can be. The values run from
// 0x04 to 0x63, the states alternate 1, 2, 1, 2, and the delays stay below 2000.
macros::MacroSteps fullSteps(std::mt19937& random) {
    macros::MacroSteps s;
    s.num = macros::kMaxMacroSteps;
    for (int i = 0; i < macros::kMaxMacroSteps; ++i) {
        s.macVal[i] = static_cast<std::uint8_t>(0x04 + random() % 0x60);
        s.macSta[i] = static_cast<std::uint8_t>(1 + i % 2);
        s.macDly[i] = random() % 2000;
        s.extVal[i] = {static_cast<std::int16_t>(random() % 100), 0};
    }
    return s;
}

// The library file, written once.
const fs::path& libraryFile() {
    // The first benchmark that asks builds and writes the file; later calls only return the path.
    static const fs::path file = [] {
        // The fixed seed gives the same steps in every run, so timings of different runs compare
        // the same text.
        std::mt19937 random(42);
        macros::Json groups = macros::Json::array();
        for (int g = 0; g < kGroups; ++g) {
            macros::Json macroList = macros::Json::array();
            for (int m = 0; m < kMacrosPerGroup; ++m) {
                macros::MacroEntry entry;
                // The last part stays twelve digits long and unique: group 3, macro 7 gives
                // 100000003007.
                entry.guid =
                    "00000000-0000-4000-8000-" + std::to_string(100000000000 + g * 1000 + m);
                entry.name = "Macro " + std::to_string(m);
                entry.steps = fullSteps(random);
                macroList.push_back(macros::macroEntryJson(entry));
            }
            // The array is moved because it holds 100 macros of 500 steps; the next round starts
            // with a new one.
            groups.push_back({{"GrpName", macros::codeUnitName("Group " + std::to_string(g))},
                              {"GrpGuid", "G-" + std::to_string(g)},
                              {"ForbidView", false},
                              {"MacroInfo", std::move(macroList)}});
        }
        const fs::path path = scratch().path / "macroConfig.json";
        util::saveFileAtomically(path, macros::dumpJson({{"MacroGrpInfo", std::move(groups)}}));
        return path;
    }();
    return file;
}

// Builds a configuration with filled tables once and returns its folder, not the file: load takes
// the folder, while save and the floors go through mouseConfigFile.
const fs::path& deviceFolder() {
    static const fs::path folder = [] {
        config::MouseConfig c;
        for (auto& table : c.buttonTables) {
            for (int n = 0; n < config::kButtonCount; ++n) {
                // Codes run from 1 to kButtonCount, so no button is left at 0.
                table[n].code = n + 1;
            }
        }
        for (auto& p : c.profiles) {
            for (int k = 0; k < config::kDpiLevelCount; ++k) {
                // Gives each level its own numbers: k = 0 stores 8 and 0xFF0000, k = 2 stores 24
                // and 0x3FC000.
                p.dpiLevels[k] = {1, 8 * (k + 1), 0xFF0000u >> k};
            }
        }
        const fs::path dev = scratch().path / "MouseA";
        c.save(config::mouseConfigFile(dev));
        return dev;
    }();
    return folder;
}

// A file that gives no value becomes an empty text. nlohmann json throws on that, so a floor is
// never timed on a missing document.
std::string fileText(const fs::path& path) {
    return util::readWholeFile(path).value_or(std::string());
}

// One library object is loaded again and again, so from the second pass on the time includes
// replacing the macros it already holds.
void BM_LibraryLoad(benchmark::State& state) {
    macros::MacroLibrary library(libraryFile());
    for (auto _ : state) {
        if (!library.Load().loaded()) {
            state.SkipWithError("library did not load");
        }
    }
}

// The file is read before the loop, so disk access stays out of the floor. Freeing the parsed
// document is inside it, as the temporary dies at the end of each pass.
void BM_LibraryParseFloor(benchmark::State& state) {
    const std::string text = fileText(libraryFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}

void BM_LibrarySave(benchmark::State& state) {
    // A copy of the library file, so that the load benchmark keeps its own.
    macros::MacroLibrary library(scratch().path / "saved" / "macroConfig.json");
    util::saveFileAtomically(library.file(), fileText(libraryFile()));
    // Fills the library from the copy, so that Save has the 1 000 macros to write.
    library.Load();
    for (auto _ : state) {
        if (!library.Save().saved) {
            state.SkipWithError("library not saved");
        }
    }
}

// Parsing happens once, outside the timing; a pass costs the dump with an indent of 4 and the
// freeing of its string.
void BM_LibraryDumpFloor(benchmark::State& state) {
    const nlohmann::json doc = nlohmann::json::parse(fileText(libraryFile()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.dump(4));
    }
}

void BM_ConfigLoad(benchmark::State& state) {
    config::MouseConfig c;
    for (auto _ : state) {
        if (!c.load(deviceFolder()).loaded()) {
            state.SkipWithError("configuration did not load");
        }
    }
}

void BM_ConfigParseFloor(benchmark::State& state) {
    const std::string text = fileText(config::mouseConfigFile(deviceFolder()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
}

// Saves over the very file the other configuration benchmarks read. The document is not changed
// between load and save.
void BM_ConfigSave(benchmark::State& state) {
    config::MouseConfig c;
    c.load(deviceFolder());
    const fs::path file = config::mouseConfigFile(deviceFolder());
    for (auto _ : state) {
        if (!c.save(file).saved) {
            state.SkipWithError("configuration not saved");
        }
    }
}

void BM_ConfigDumpFloor(benchmark::State& state) {
    const nlohmann::json doc =
        nlohmann::json::parse(fileText(config::mouseConfigFile(deviceFolder())));
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.dump(4));
    }
}

} // namespace

// A fixed count of 3 keeps the slow library runs short. The configuration benchmarks below leave
// the count to the benchmark library, which may call their functions several times to find it; the
// static folder spares them building the file again.
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryParseFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibrarySave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibraryDumpFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfigParseFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfigSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfigDumpFloor)->Unit(benchmark::kMicrosecond);
