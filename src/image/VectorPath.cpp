/*
 * Asks the processor which vector widths it runs and keeps the choice in one function-local
 * static. That static starts at the fastest path; ActiveVectorPath reads it, and a
 * TVectorPathForTests swaps it and puts it back. The fastest path is cached separately, so a
 * test's choice does not change what FastestVectorPath returns.
 */
#include "image/VectorPath.h"

#include "base/ProgramFault.h"

namespace {

// Handed out by reference so that the test object can assign through it. Set on first use, so it
// is ready even for a static constructor in another file.
TVectorPath& Active() {
    static TVectorPath active = FastestVectorPath();
    return active;
}

} // namespace

const char* VectorPathName(TVectorPath path) {
    switch (path) {
    case TVectorPath::Scalar:
        return "scalar";
    case TVectorPath::Sse2:
        return "sse2";
    case TVectorPath::Avx2:
        return "avx2";
    case TVectorPath::Avx512:
        return "avx512";
    }
    return "?";
}

bool VectorPathRuns(TVectorPath path) {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init(); // also when called before the constructors have run
    switch (path) {
    case TVectorPath::Scalar:
        return true;
    case TVectorPath::Sse2:
        return __builtin_cpu_supports("sse2");
    // The processor's, and the system saves the registers (XGETBV), as the
    // compiler's check reads them.
    case TVectorPath::Avx2:
        return __builtin_cpu_supports("avx2");
    case TVectorPath::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
#else
    return path == TVectorPath::Scalar;
#endif
}

TVectorPath FastestVectorPath() {
    // Asked from the widest down, so the first that runs wins: AVX-512 F without BW falls through
    // to Avx2.
    static const TVectorPath fastest = VectorPathRuns(TVectorPath::Avx512) ? TVectorPath::Avx512
                                       : VectorPathRuns(TVectorPath::Avx2) ? TVectorPath::Avx2
                                       : VectorPathRuns(TVectorPath::Sse2) ? TVectorPath::Sse2
                                                                           : TVectorPath::Scalar;
    return fastest;
}

TVectorPath ActiveVectorPath() {
    return Active();
}

TVectorPathForTests::TVectorPathForTests(TVectorPath path) : FBefore(Active()) {
    Expects(VectorPathRuns(path), "the processor runs the vector path chosen");
    Active() = path;
}

TVectorPathForTests::~TVectorPathForTests() {
    // Puts back what was active at construction, so nested objects must end in reverse order.
    Active() = FBefore;
}
