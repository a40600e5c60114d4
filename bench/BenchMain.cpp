// Runs the benchmarks and then states the targets as ratios of this run, so
// that the figures do not depend on how fast this machine happens to be.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "image/VectorPath.h"

void RegisterPictureBenchmarks();
void RegisterBmpBenchmarks();
void RegisterPageBenchmarks();

namespace {

// Keeps each run's time per iteration and its counters for the ratios, and
// passes everything on to the reporter that the flags ask for (console, JSON
// or CSV, with colour and tabular counters as asked). Where a benchmark runs
// several times a ratio takes the median of its runs.
class TRatioReporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, std::vector<double>> Repetitions;
    std::map<std::string, double> Medians; // where only the aggregates are shown
    std::map<std::string, std::map<std::string, double>> Counters;

    explicit TRatioReporter(benchmark::BenchmarkReporter& display) : Display(display) {}

    bool ReportContext(const Context& context) override { return Display.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations == 0) continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (run.run_type == Run::RT_Aggregate)
                Medians[name] = seconds;
            else
                Repetitions[name].push_back(seconds);
            for (const auto& [counterName, counter] : run.counters)
                Counters[name][counterName] = counter.value;
        }
        Display.ReportRuns(runs);
    }

    void Finalize() override { Display.Finalize(); }

    // The seconds of one iteration, or 0 where the benchmark did not run.
    double Seconds(const std::string& name) const {
        const auto median = Medians.find(name);
        if (median != Medians.end()) return median->second;
        const auto found = Repetitions.find(name);
        if (found == Repetitions.end()) return 0;
        std::vector<double> times = found->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    benchmark::BenchmarkReporter& Display;
};

void PrintRatio(std::FILE* out, const TRatioReporter& r, const std::string& name,
                const std::string& yardstick, const char* target) {
    const double a = r.Seconds(name), b = r.Seconds(yardstick);
    if (a == 0 || b == 0) return;
    std::fprintf(out, "%-18s / %-18s = %8.3f   (target %s)\n", name.c_str(), yardstick.c_str(),
                 a / b, target);
}

void PrintMemory(std::FILE* out, const TRatioReporter& r, const std::string& name) {
    const auto c = r.Counters.find(name);
    if (c == r.Counters.end() || !c->second.count("extra_bytes")) return;
    std::fprintf(
        out,
        "%-18s extra memory %.0f bytes, kept rectangle %.0f bytes (target: extra <= kept, or "
        "for a part small enough to be copied out, kept + its spare row + 1 KiB)\n",
        name.c_str(), c->second.at("extra_bytes"), c->second.at("kept_bytes"));
}

// What a trimmed picture keeps alive once its source is gone: at most three
// times the kept rectangle (a window onto a store of which it keeps at least
// a third), one row per band more.
void PrintHeld(std::FILE* out, const TRatioReporter& r, const std::string& name) {
    const auto c = r.Counters.find(name);
    if (c == r.Counters.end() || !c->second.count("held_bytes")) return;
    std::fprintf(out,
                 "%-18s holds %.0f bytes after the trim for a kept rectangle of %.0f bytes "
                 "(ratio %.3f, target <= 3)\n",
                 name.c_str(), c->second.at("held_bytes"), c->second.at("kept_bytes"),
                 c->second.at("held_bytes") / c->second.at("kept_bytes"));
}

// "--vector_path=NAME" runs the scans and their floors with the vectors named
// ("avx2", "sse2", "scalar"), as a processor without the wider ones would:
// each path is measured against its own floor. Takes the flag out of args.
bool ChooseVectorPath(std::vector<char*>& args, std::optional<TVectorPathForTests>& chosen) {
    const std::string flag = "--vector_path=";
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        const std::string text = *arg;
        if (text.rfind(flag, 0) != 0) continue;
        for (TVectorPath path :
             {TVectorPath::Scalar, TVectorPath::Sse2, TVectorPath::Avx2, TVectorPath::Avx512}) {
            if (text.substr(flag.size()) != VectorPathName(path)) continue;
            if (!VectorPathRuns(path)) break;
            chosen.emplace(path);
            args.erase(arg);
            return true;
        }
        std::fprintf(stderr, "%s: not a vector path this processor runs\n", text.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as the native build's: no carriage returns under Wine.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // The runs of all benchmarks in a random order, so that a slower spell of
    // a shared machine falls on a trim and its yardsticks alike.
    std::vector<char*> args(argv, argv + argc);
    std::optional<TVectorPathForTests> chosenPath;
    if (!ChooseVectorPath(args, chosenPath)) return 1;
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(), [](const char* arg) {
            return std::string(arg).rfind("--benchmark_enable_random_interleaving", 0) == 0;
        }))
        args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterPictureBenchmarks();
    RegisterBmpBenchmarks();
    RegisterPageBenchmarks();
    // The library's own reporter for the flags; it keeps it for the run.
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    TRatioReporter reporter(*display);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio lines follow the table on the console; beside JSON or CSV
    // they go to stderr, so that stdout stays what a program can read.
    std::FILE* out = dynamic_cast<benchmark::ConsoleReporter*>(display) ? stdout : stderr;
    if (!reporter.Repetitions.empty() || !reporter.Medians.empty()) std::fprintf(out, "\n");
    // A trim reads no byte more than it must, about as fast as they can be
    // read, and never costs more than a copy would.
    for (const char* picture : {"Margins", "Dot", "Margins8", "Small"})
        PrintRatio(out, reporter, std::string("Trim/") + picture, std::string("Floor/") + picture,
                   "<= 1.15");
    // Reading the whole picture alone takes 0.41 to 0.56 of a copy on a
    // quiet machine, as the system's memcpy goes (Floor/Dot): a trim that
    // reads it all at its floor stays under 0.6 of one.
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8"})
        PrintRatio(out, reporter, trim, "Copy/Picture", "<= 0.6");
    PrintRatio(out, reporter, "TrimLiteral/Small", "Trim/Small", ">= 100");
    PrintRatio(out, reporter, "Centre/Canvas", "Fill/Canvas", "<= 1.5");
    PrintRatio(out, reporter, "Bmp/Load24", "Read/FileFresh", "<= 1.2");
    PrintRatio(out, reporter, "Open/Trim", "Read/FileFresh", "<= 1.2");
    PrintRatio(out, reporter, "Bmp/Save24", "Write/FileSynced", "<= 1.5");
    PrintRatio(out, reporter, "Page/Load24", "Page/ReadFresh", "<= 1.2");
    PrintRatio(out, reporter, "Page/OpenTrim", "Page/ReadFresh", "<= 1.2");
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8", "Trim/Small"})
        PrintMemory(out, reporter, trim);
    for (const char* held : {"Page/OpenTrim", "Crop/CornerHeld"}) PrintHeld(out, reporter, held);
    const auto load = reporter.Counters.find("Bmp/Load24");
    if (load != reporter.Counters.end())
        std::fprintf(out,
                     "Bmp/Load24 allocated %.0f bytes for a picture of %.0f bytes (target: at most "
                     "1 MiB more)\n",
                     load->second.at("allocated_bytes"), load->second.at("picture_bytes"));
    benchmark::Shutdown();
    return 0;
}
