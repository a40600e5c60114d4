// Runs the benchmarks and then states the targets as ratios of this run, so
// that the figures do not depend on how fast this machine happens to be.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

void RegisterPictureBenchmarks();
void RegisterBmpBenchmarks();
void RegisterPageBenchmarks();

namespace {

// Keeps each run's time per iteration and its counters for the ratios, and
// passes everything on to the reporter that the flags ask for (console, JSON
// or CSV, with colour and tabular counters as asked).
class TRatioReporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, double> Seconds;
    std::map<std::string, std::map<std::string, double>> Counters;

    explicit TRatioReporter(benchmark::BenchmarkReporter& display) : Display(display) {}

    bool ReportContext(const Context& context) override { return Display.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Seconds[run.run_name.str()] =
                run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters)
                Counters[run.run_name.str()][name] = counter.value;
        }
        Display.ReportRuns(runs);
    }

    void Finalize() override { Display.Finalize(); }

private:
    benchmark::BenchmarkReporter& Display;
};

void PrintRatio(std::FILE* out, const TRatioReporter& r, const std::string& name,
                const std::string& yardstick, const char* target) {
    const auto a = r.Seconds.find(name), b = r.Seconds.find(yardstick);
    if (a == r.Seconds.end() || b == r.Seconds.end()) return;
    std::fprintf(out, "%-18s / %-18s = %8.3f   (target %s)\n", name.c_str(), yardstick.c_str(),
                 a->second / b->second, target);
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

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The same bytes as the native build's: no carriage returns under Wine.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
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
    if (!reporter.Seconds.empty()) std::fprintf(out, "\n");
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8"})
        PrintRatio(out, reporter, trim, "Copy/Picture", "<= 0.6");
    PrintRatio(out, reporter, "TrimLiteral/Small", "Trim/Small", ">= 100");
    PrintRatio(out, reporter, "Centre/Canvas", "Fill/Canvas", "<= 1.5");
    PrintRatio(out, reporter, "Bmp/Load24", "Read/File", "<= 1.5");
    PrintRatio(out, reporter, "Bmp/Load24", "Read/FileFresh", "(fread into a new buffer)");
    PrintRatio(out, reporter, "Open/Trim", "Read/FilePlusCopy", "<= 2");
    PrintRatio(out, reporter, "Bmp/Save24", "Write/File", "<= 1.5");
    PrintRatio(out, reporter, "Bmp/Save24", "Write/FileSynced", "(fwrite and fsync)");
    PrintRatio(out, reporter, "Page/Load24", "Page/ReadFresh", "<= 1.2");
    PrintRatio(out, reporter, "Page/OpenTrim", "Page/ReadFresh", "<= 1.2");
    for (const char* trim : {"Trim/Margins", "Trim/Dot", "Trim/Margins8", "Trim/Small"})
        PrintMemory(out, reporter, trim);
    for (const char* held : {"Page/OpenTrim", "Trim/CornerHeld"}) PrintHeld(out, reporter, held);
    const auto load = reporter.Counters.find("Bmp/Load24");
    if (load != reporter.Counters.end())
        std::fprintf(out,
                     "Bmp/Load24 allocated %.0f bytes for a picture of %.0f bytes (target: at most "
                     "1 MiB more)\n",
                     load->second.at("allocated_bytes"), load->second.at("picture_bytes"));
    benchmark::Shutdown();
    return 0;
}
