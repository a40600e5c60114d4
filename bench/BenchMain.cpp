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
// The pictures of the Trim/ and Floor/ benchmarks, in their order.
std::vector<std::string> TrimPictureNames();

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

// A bound that a figure of the run must keep: at most (or at least) Value.
struct TTarget {
    bool AtMost;
    double Value;

    bool Holds(double figure) const { return AtMost ? figure <= Value : figure >= Value; }
};

constexpr TTarget AtMost(double value) {
    return {true, value};
}
constexpr TTarget AtLeast(double value) {
    return {false, value};
}

// Prints the lines that state the targets and counts those that miss theirs.
class TTargetLines {
public:
    TTargetLines(std::FILE* out, const TRatioReporter& r) : Out(out), R(r) {}

    int Missed() const { return FMissed; }

    // From the medians of the two benchmarks.
    void Ratio(const std::string& name, const std::string& yardstick, TTarget target) {
        const double a = R.Seconds(name), b = R.Seconds(yardstick);
        if (a == 0 || b == 0) return;
        Line(name, yardstick, a / b, target, "");
    }

    // From the counter of a benchmark that measured the two in turns.
    void Paired(const std::string& name, const std::string& yardstick, const std::string& pair,
                const std::string& counter, TTarget target) {
        const auto c = R.Counters.find(pair);
        if (c == R.Counters.end() || !c->second.count(counter)) return;
        Line(name, yardstick, c->second.at(counter), target, ", paired");
    }

    // A trim allocates no more than it keeps, and a part small enough to be
    // copied out costs the copy with its spare row and 1 KiB.
    void Memory(const std::string& name) {
        const auto c = R.Counters.find(name);
        if (c == R.Counters.end() || !c->second.count("extra_bytes")) return;
        const double extra = c->second.at("extra_bytes"), kept = c->second.at("kept_bytes");
        std::fprintf(Out,
                     "%-18s extra memory %.0f bytes, kept rectangle %.0f bytes (target: extra <= "
                     "kept + its spare row + 1 KiB)%s\n",
                     name.c_str(), extra, kept,
                     Mark(extra <= kept + c->second.at("row_bytes") + 1024));
    }

    // What a trimmed picture keeps alive once its source is gone: at most
    // three times the kept rectangle (a window onto a store of which it keeps
    // at least a third), one row per band more.
    void Held(const std::string& name) {
        const auto c = R.Counters.find(name);
        if (c == R.Counters.end() || !c->second.count("held_bytes")) return;
        const double ratio = c->second.at("held_bytes") / c->second.at("kept_bytes");
        std::fprintf(Out,
                     "%-18s holds %.0f bytes after the trim for a kept rectangle of %.0f bytes "
                     "(ratio %.3f, target <= 3)%s\n",
                     name.c_str(), c->second.at("held_bytes"), c->second.at("kept_bytes"), ratio,
                     Mark(ratio <= 3));
    }

    void Allocated(const std::string& name) {
        const auto c = R.Counters.find(name);
        if (c == R.Counters.end()) return;
        const double allocated = c->second.at("allocated_bytes");
        const double picture = c->second.at("picture_bytes");
        std::fprintf(Out,
                     "%s allocated %.0f bytes for a picture of %.0f bytes (target: at most 1 MiB "
                     "more)%s\n",
                     name.c_str(), allocated, picture, Mark(allocated <= picture + (1 << 20)));
    }

private:
    void Line(const std::string& name, const std::string& yardstick, double ratio, TTarget target,
              const char* how) {
        std::fprintf(Out, "%-18s / %-18s = %8.3f   (target %s %g%s)%s\n", name.c_str(),
                     yardstick.c_str(), ratio, target.AtMost ? "<=" : ">=", target.Value, how,
                     Mark(target.Holds(ratio)));
    }

    const char* Mark(bool holds) {
        if (holds) return "";
        ++FMissed;
        return "   MISSED";
    }

    std::FILE* Out;
    const TRatioReporter& R;
    int FMissed = 0;
};

// The value of "--NAME=VALUE" among args, which it takes out, or "".
std::string TakeValue(std::vector<char*>& args, const std::string& name) {
    const std::string flag = "--" + name + "=";
    for (auto arg = args.begin(); arg != args.end(); ++arg) {
        const std::string text = *arg;
        if (text.rfind(flag, 0) != 0) continue;
        args.erase(arg);
        return text.substr(flag.size());
    }
    return "";
}

// "--vector_path=NAME" runs the scans and their floors with the vectors named
// ("avx2", "sse2", "scalar"), as a processor without the wider ones would:
// each path is measured against its own floor. "--read_ahead=on" or "off"
// has them ask for bytes ahead or not, whatever pays on this processor.
// Takes the flags out of args.
bool ChooseVectorPath(std::vector<char*>& args, std::optional<TVectorPathForTests>& chosen) {
    const std::string pathName = TakeValue(args, "vector_path");
    const std::string readAhead = TakeValue(args, "read_ahead");
    TVectorPath path = FastestVectorPath();
    if (!pathName.empty()) {
        const TVectorPath paths[] = {TVectorPath::Scalar, TVectorPath::Sse2, TVectorPath::Avx2};
        const auto named = std::find_if(std::begin(paths), std::end(paths), [&](TVectorPath p) {
            return pathName == VectorPathName(p);
        });
        if (named == std::end(paths) || !VectorPathRuns(*named)) {
            std::fprintf(stderr, "%s: not a vector path this processor runs\n", pathName.c_str());
            return false;
        }
        path = *named;
    }
    if (!readAhead.empty() && readAhead != "on" && readAhead != "off") {
        std::fprintf(stderr, "--read_ahead takes on or off\n");
        return false;
    }
    if (!pathName.empty() || !readAhead.empty())
        chosen.emplace(path, readAhead.empty() ? ReadAheadPays() : readAhead == "on");
    return true;
}

// Whether the flag is among args; takes it out.
bool TakeFlag(std::vector<char*>& args, const std::string& flag) {
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end()) return false;
    args.erase(found);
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
    const bool explore = TakeFlag(args, "--explore");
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
    TTargetLines lines(out, reporter);
    // A trim reads no byte more than it must, about as fast as bytes can be
    // read: natively as fast as the C library's memchr reads the same spans,
    // and our own floor no slower than that. The 32-bit build has no such
    // reader, so there the trims are held to our floor, which must not be
    // slower than the trim it bounds.
    // Where Paired/X ran, its ratios of the trim and floors measured in turns
    // hold them to account; else the medians of their own benchmarks.
    for (const std::string& picture : TrimPictureNames()) {
        const std::string trim = "Trim/" + picture, floor = "Floor/" + picture;
        const std::string libc = "Floor/Libc/" + picture, pair = "Paired/" + picture;
        if (reporter.Counters.count(pair)) {
            if (reporter.Counters.at(pair).count("trim_per_libc")) {
                lines.Paired(trim, libc, pair, "trim_per_libc", AtMost(1.05));
                lines.Paired(floor, libc, pair, "floor_per_libc", AtMost(1.0));
            } else {
                lines.Paired(trim, floor, pair, "trim_per_floor", AtMost(1.05));
                lines.Paired(floor, trim, pair, "floor_per_trim", AtMost(1.0));
            }
        } else if (reporter.Seconds(libc) != 0) {
            lines.Ratio(trim, libc, AtMost(1.05));
            lines.Ratio(floor, libc, AtMost(1.0));
        } else {
            lines.Ratio(trim, floor, AtMost(1.05));
            lines.Ratio(floor, trim, AtMost(1.0));
        }
    }
    lines.Ratio("TrimLiteral/Small", "Trim/Small", AtLeast(100));
    lines.Ratio("Centre/Canvas", "Fill/Canvas", AtMost(1.5));
    // Where Paired/Files ran, the file lines from its turns, as the trims'.
    if (reporter.Counters.count("Paired/Files")) {
        lines.Paired("Bmp/Load24", "Read/FileFresh", "Paired/Files", "load_per_read", AtMost(1.2));
        lines.Paired("Open/Trim", "Read/FileFresh", "Paired/Files", "open_per_read", AtMost(1.05));
        lines.Paired("Bmp/Save24", "Write/FileSynced", "Paired/Files", "save_per_write",
                     AtMost(1.05));
    } else {
        lines.Ratio("Bmp/Load24", "Read/FileFresh", AtMost(1.2));
        lines.Ratio("Open/Trim", "Read/FileFresh", AtMost(1.05));
        lines.Ratio("Bmp/Save24", "Write/FileSynced", AtMost(1.05));
    }
    lines.Ratio("Page/Load24", "Page/ReadFresh", AtMost(1.2));
    lines.Ratio("Page/OpenTrim", "Page/ReadFresh", AtMost(1.2));
    for (const std::string& picture : TrimPictureNames()) lines.Memory("Trim/" + picture);
    for (const char* held : {"Page/OpenTrim", "Crop/CornerHeld"}) lines.Held(held);
    lines.Allocated("Bmp/Load24");
    // For reference, beside the one operation every machine has tuned.
    for (const char* trim : {"Trim/Margins", "Trim/Dot"}) {
        const double a = reporter.Seconds(trim), b = reporter.Seconds("Copy/Picture");
        if (a != 0 && b != 0)
            std::fprintf(out, "%-18s / %-18s = %8.3f   (for reference)\n", trim, "Copy/Picture",
                         a / b);
    }
    if (lines.Missed() != 0 && !explore) {
        std::fprintf(out, "%d line%s missed %s target\n", lines.Missed(),
                     lines.Missed() == 1 ? "" : "s", lines.Missed() == 1 ? "its" : "their");
        benchmark::Shutdown();
        return 2;
    }
    benchmark::Shutdown();
    return 0;
}
