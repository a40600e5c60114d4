// Runs the benchmarks and then states the targets as ratios of this run, so
// that the figures do not depend on how fast this machine happens to be.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

void RegisterPictureBenchmarks();
void RegisterBmpBenchmarks();
void RegisterPageBenchmarks();

namespace {

// Passes everything to the console and keeps each run's time per iteration.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Seconds;
    std::map<std::string, std::map<std::string, double>> Counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Seconds[run.run_name.str()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters)
                Counters[run.run_name.str()][name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const TRatioReporter& r, const std::string& name, const std::string& yardstick,
                const char* target) {
    const auto a = r.Seconds.find(name), b = r.Seconds.find(yardstick);
    if (a == r.Seconds.end() || b == r.Seconds.end()) return;
    std::printf("%-18s / %-18s = %8.3f   (target %s)\n", name.c_str(), yardstick.c_str(),
                a->second / b->second, target);
}

void PrintMemory(const TRatioReporter& r, const std::string& name) {
    const auto c = r.Counters.find(name);
    if (c == r.Counters.end() || !c->second.count("extra_bytes")) return;
    std::printf(
        "%-18s extra memory %.0f bytes, kept rectangle %.0f bytes (target: extra <= kept, or "
        "for a part small enough to be copied out, kept + its spare row + 1 KiB)\n",
        name.c_str(), c->second.at("extra_bytes"), c->second.at("kept_bytes"));
}

// What a trimmed picture keeps alive once its source is gone: at most three
// times the kept rectangle (a window onto a store of which it keeps at least
// a third), one row per band more.
void PrintHeld(const TRatioReporter& r, const std::string& name) {
    const auto c = r.Counters.find(name);
    if (c == r.Counters.end() || !c->second.count("held_bytes")) return;
    std::printf("%-18s holds %.0f bytes after the trim for a kept rectangle of %.0f bytes "
                "(ratio %.3f, target <= 3)\n",
                name.c_str(), c->second.at("held_bytes"), c->second.at("kept_bytes"),
                c->second.at("held_bytes") / c->second.at("kept_bytes"));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterPictureBenchmarks();
    RegisterBmpBenchmarks();
    RegisterPageBenchmarks();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8", "Trim/Small"})
        if (std::string(trim) != "Trim/Small") PrintRatio(reporter, trim, "Copy/Picture", "<= 1.5");
    PrintRatio(reporter, "TrimLiteral/Small", "Trim/Small", ">= 100");
    PrintRatio(reporter, "Centre/Canvas", "Fill/Canvas", "<= 1.5");
    PrintRatio(reporter, "Bmp/Load24", "Read/File", "<= 1.5");
    PrintRatio(reporter, "Bmp/Load24", "Read/FileFresh", "(fread into a new buffer)");
    PrintRatio(reporter, "Open/Trim", "Read/FilePlusCopy", "<= 2");
    PrintRatio(reporter, "Bmp/Save24", "Write/File", "<= 1.5");
    PrintRatio(reporter, "Bmp/Save24", "Write/FileSynced", "(fwrite and fsync)");
    PrintRatio(reporter, "Page/Load24", "Page/ReadFresh", "<= 1.2");
    PrintRatio(reporter, "Page/OpenTrim", "Page/ReadFresh", "<= 1.2");
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8", "Trim/Small"})
        PrintMemory(reporter, trim);
    for (const char* held : {"Page/OpenTrim", "Trim/CornerHeld"}) PrintHeld(reporter, held);
    const auto load = reporter.Counters.find("Bmp/Load24");
    if (load != reporter.Counters.end())
        std::printf("Bmp/Load24 allocated %.0f bytes for a picture of %.0f bytes (target: at most "
                    "1 MiB more)\n",
                    load->second.at("allocated_bytes"), load->second.at("picture_bytes"));
    benchmark::Shutdown();
    return 0;
}
