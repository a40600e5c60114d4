// Which width of vector the picture scans use. The fastest that the processor
// runs is found once; the tests can choose another, to check each in turn.
#pragma once

enum class TVectorPath {
    Scalar, // plain 64-bit words, on any processor
    Sse2,   // 16 bytes at a time (every x86 processor Windows runs on)
    Avx2,   // 32 bytes at a time, where the processor has AVX2
};

// "scalar", "sse2", "avx2": for test names and benchmark labels.
const char* VectorPathName(TVectorPath path);
// Whether this processor runs the path.
bool VectorPathRuns(TVectorPath path);
// The widest path this processor runs, found on the first call.
TVectorPath FastestVectorPath();
// The path that a scan made now uses: the fastest, unless a test chose one.
TVectorPath ActiveVectorPath();

// What a processor is, as far as the choice below goes (from CPUID: the
// family and model with their extended parts added).
struct TProcessorKind {
    bool Amd = false;
    unsigned Family = 0, Model = 0;
};

// Whether asking for bytes ahead of those a scan reads (ReadAheadBytes in
// BlockMatch.h) pays on the processor: on AMD's Zen 4 (family 19h, models
// 10h-1Fh, 60h-7Fh and A0h-AFh), where trimming pictures far larger than the
// cache took about 15 % less time with the hints natively and 11 % less in
// the 32-bit build under Wine. On a Zen 3 (family 19h, model 1) with the
// machine otherwise idle the hints made every trim slower (up to 20 %), as
// on a Zen 5; elsewhere the scans ask for nothing, as the C library's memchr
// does.
bool ReadAheadPaysOn(const TProcessorKind& processor);
// The same for the processor this runs on.
bool ReadAheadPays();
// Whether a scan made now asks for bytes ahead: where it pays, unless a test
// chose.
bool ActiveReadAhead();

// For the tests and benchmarks: every scan made while this lives uses the
// path given, which the processor must run, and asks for bytes ahead or
// not as given. Not for the program itself, nor for threads.
class TVectorPathForTests {
public:
    explicit TVectorPathForTests(TVectorPath path, bool readAhead = ReadAheadPays());
    ~TVectorPathForTests();
    TVectorPathForTests(const TVectorPathForTests&) = delete;
    TVectorPathForTests& operator=(const TVectorPathForTests&) = delete;

private:
    TVectorPath FBefore;
    bool FReadAheadBefore;
};
