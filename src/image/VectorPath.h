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

// Whether asking for bytes ahead of those a scan reads (ReadAheadBytes in
// BlockMatch.h) pays on this processor, by what the processor is: on AMD's
// family 19h. Trimming pictures far larger than the cache, the hints took
// about 15 % off natively on a Zen 4 (11 % in the 32-bit build under Wine)
// and 3 to 14 % on a Zen 3, though there they cost 2 to 17 % on pictures
// the cache holds. On a Zen 5 the scans with hints took 1.3 times what the C
// library's memchr takes, which asks for nothing ahead; elsewhere they are
// unmeasured, and the scans ask for nothing as memchr does.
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
