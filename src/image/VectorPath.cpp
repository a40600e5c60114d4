#include "image/VectorPath.h"

#include "base/ProgramFault.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

TVectorPath& Active() {
    static TVectorPath active = FastestVectorPath();
    return active;
}

bool& ReadAheadActive() {
    static bool active = ReadAheadPays();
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
    }
    return false;
#else
    return path == TVectorPath::Scalar;
#endif
}

TVectorPath FastestVectorPath() {
    static const TVectorPath fastest = VectorPathRuns(TVectorPath::Avx2)   ? TVectorPath::Avx2
                                       : VectorPathRuns(TVectorPath::Sse2) ? TVectorPath::Sse2
                                                                           : TVectorPath::Scalar;
    return fastest;
}

TVectorPath ActiveVectorPath() {
    return Active();
}

bool ReadAheadPays() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    const bool amd = ebx == 0x68747541 && edx == 0x69746E65 && ecx == 0x444D4163; // "AuthenticAMD"
    if (!amd || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const unsigned baseFamily = (eax >> 8) & 0xF;
    const unsigned family = baseFamily == 0xF ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    return family == 0x19; // Zen 3 and Zen 4
#else
    return false;
#endif
}

bool ActiveReadAhead() {
    return ReadAheadActive();
}

TVectorPathForTests::TVectorPathForTests(TVectorPath path, bool readAhead)
    : FBefore(Active()), FReadAheadBefore(ReadAheadActive()) {
    Expects(VectorPathRuns(path), "the processor runs the vector path chosen");
    Active() = path;
    ReadAheadActive() = readAhead;
}

TVectorPathForTests::~TVectorPathForTests() {
    Active() = FBefore;
    ReadAheadActive() = FReadAheadBefore;
}
