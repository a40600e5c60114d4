// Which width of vector the picture scans use. The fastest that the processor
// runs is found once; the tests can choose another, to check each in turn.
#pragma once

enum class TVectorPath {
    Scalar, // plain 64-bit words, on any processor
    Sse2,   // 16 bytes at a time (every x86 processor Windows runs on)
    Avx2,   // 32 bytes at a time, where the processor has AVX2
    Avx512, // 64 bytes at a time, where it has AVX-512 F and BW
};

// "scalar", "sse2", "avx2", "avx512": for test names and benchmark labels.
const char* VectorPathName(TVectorPath path);
// Whether this processor runs the path.
bool VectorPathRuns(TVectorPath path);
// The widest path this processor runs, found on the first call.
TVectorPath FastestVectorPath();
// The path that a scan made now uses: the fastest, unless a test chose one.
TVectorPath ActiveVectorPath();

// For the tests and benchmarks: every scan made while this lives uses the
// path given, which the processor must run. Not for the program itself, nor
// for threads.
class TVectorPathForTests {
public:
    explicit TVectorPathForTests(TVectorPath path);
    ~TVectorPathForTests();
    TVectorPathForTests(const TVectorPathForTests&) = delete;
    TVectorPathForTests& operator=(const TVectorPathForTests&) = delete;

private:
    TVectorPath FBefore;
};
