/*
 * Chooses from the processor's own report how wide the scans' vectors are and whether they ask for
 * bytes ahead. Both choices sit in function-local statics, filled on first use and handed out by
 * reference, so the test guard can overwrite them and put them back. Code that asks for the active
 * choice sees whatever is set at that moment.
 */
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
    // Tested from widest to narrowest, so the first path that runs wins.
    static const TVectorPath fastest = VectorPathRuns(TVectorPath::Avx2)   ? TVectorPath::Avx2
                                       : VectorPathRuns(TVectorPath::Sse2) ? TVectorPath::Sse2
                                                                           : TVectorPath::Scalar;
    return fastest;
}

TVectorPath ActiveVectorPath() {
    return Active();
}

bool ReadAheadPaysOn(const TProcessorKind& processor) {
    if (!processor.Amd || processor.Family != 0x19) return false;
    const unsigned m = processor.Model;
    return (m >= 0x10 && m <= 0x1F) || (m >= 0x60 && m <= 0x7F) || (m >= 0xA0 && m <= 0xAF);
}

bool ReadAheadPays() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // A processor that does not offer the leaf gets no read-ahead.
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return false;
    TProcessorKind processor;
    // The vendor's name is spread over EBX, EDX and ECX in that order. It must be compared before
    // the next call overwrites the registers.
    processor.Amd = ebx == 0x68747541 && edx == 0x69746E65 && ecx == 0x444D4163; // "AuthenticAMD"
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    // The extended family and model count only where the base family is 15.
    const unsigned baseFamily = (eax >> 8) & 0xF, baseModel = (eax >> 4) & 0xF;
    const bool extended = baseFamily == 0xF;
    // For example, EAX 0x00A60F12 has base family 0xF and extended family 0xA, giving 0x19, and
    // base model 1 with extended model 6, giving 0x61, which is in the accepted range.
    processor.Family = extended ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
    processor.Model = extended ? baseModel + (((eax >> 16) & 0xF) << 4) : baseModel;
    return ReadAheadPaysOn(processor);
#else
    return false;
#endif
}

bool ActiveReadAhead() {
    return ReadAheadActive();
}

TVectorPathForTests::TVectorPathForTests(TVectorPath path, bool readAhead)
    : FBefore(Active()), FReadAheadBefore(ReadAheadActive()) {
    // Checked before either choice is written.
    Expects(VectorPathRuns(path), "the processor runs the vector path chosen");
    Active() = path;
    ReadAheadActive() = readAhead;
}

TVectorPathForTests::~TVectorPathForTests() {
    // Puts back what this guard found, not the defaults, so nested guards must end in reverse
    // order.
    Active() = FBefore;
    ReadAheadActive() = FReadAheadBefore;
}
