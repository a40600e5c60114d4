#include "ReadFloor.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "image/BlockMatch.h"
#include "image/VectorPath.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The bytes each step of the vector loops reads, and asks one line ahead for.
constexpr std::size_t stepBytes = 256;

// The place ReadAheadBytes on in the stream of all the spans' bytes, moved
// along as they are read: the floor asks for what it will read that much
// later across the spans' ends, as the scans ask for the parts of later rows.
class TReadAheadCursor {
public:
    explicit TReadAheadCursor(const std::vector<TByteSpan>& spans)
        : FSpan(spans.data()), FEnd(spans.data() + spans.size()) {
        Move(ReadAheadBytes);
    }

    void Move(std::size_t bytes) {
        FAt += bytes;
        while (FSpan != FEnd && FAt >= FSpan->Bytes) {
            FAt -= FSpan->Bytes;
            ++FSpan;
        }
    }

#if defined(__i386__) || defined(__x86_64__)
    // Asks for the line at the place and moves it a step of the loops on.
    // Built for SSE, as the 32-bit build has the hint only there.
    __attribute__((target("sse2"), always_inline)) void HintAndStep() {
        if (FSpan != FEnd) __builtin_prefetch(FSpan->First + FAt, 0, 1);
        Move(stepBytes);
    }
#endif

private:
    const TByteSpan* FSpan;
    const TByteSpan* FEnd;
    std::size_t FAt = 0;
};

using TSpanCount = std::size_t (*)(const std::vector<TByteSpan>& spans, std::uint8_t byte);

// 64-bit words, for the bytes after the last whole step: 1 when one
// of them is not `byte`.
std::size_t WordsDiffering(const std::uint8_t* p, std::size_t bytes, std::uint8_t byte) {
    const std::uint64_t v = 0x0101010101010101u * byte;
    std::uint64_t differ = 0;
    std::size_t i = 0;
    for (; bytes - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        differ |= word ^ v;
    }
    for (; i < bytes; ++i) differ |= std::uint8_t(p[i] ^ byte);
    return differ != 0;
}

std::size_t SpansDifferingByWords(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) differing += WordsDiffering(span.First, span.Bytes, byte);
    return differing;
}

#if defined(__i386__) || defined(__x86_64__)

// One loop for every width: Vector is one of the compilers' vectors of bytes,
// and the loop is built for the target of the function it is inlined into,
// a leaf that keeps its vectors in registers (the 32-bit Windows stack is
// aligned to 4 bytes only). It reads stepBytes a step, asks for the line
// ReadAheadBytes on in the stream where the scans ask ahead, and gathers what
// differs, tested once every 4 KiB without a branch: every byte is read,
// whatever it holds. What is left after the last whole step is read as the
// step that ends at the span's end.
// Inlined only into functions with the vectors' target, so no vector crosses
// a call whose convention the warning is about.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
template <class Vector>
__attribute__((always_inline)) inline Vector Xored(const std::uint8_t* q, const Vector& v) {
    Vector x;
    std::memcpy(&x, q, sizeof x);
    return x ^ v;
}

template <class Vector>
__attribute__((always_inline)) inline void StepDifference(const std::uint8_t* q, const Vector& v,
                                                          Vector& differ) {
    constexpr std::size_t w = sizeof(Vector);
    for (std::size_t k = 0; k < stepBytes; k += 4 * w)
        differ |= (Xored(q + k, v) | Xored(q + k + w, v)) |
                  (Xored(q + k + 2 * w, v) | Xored(q + k + 3 * w, v));
}

// Whether any bit is set, from the vector's words in registers.
template <class Vector> __attribute__((always_inline)) inline bool Any(const Vector& differ) {
    using TWords16 = std::uint64_t __attribute__((vector_size(16)));
    using TWords32 = std::uint64_t __attribute__((vector_size(32)));
    using TWords = std::conditional_t<sizeof(Vector) == 16, TWords16, TWords32>;
    const auto words = reinterpret_cast<TWords>(differ);
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < sizeof(Vector) / 8; ++k) any |= words[k];
    return any != 0;
}

// The spans one after the other in one function, as the vectors stay in
// registers from one span to the next; the cursor only where the scans ask
// for bytes ahead, as it takes registers the 32-bit build has few of.
template <class Vector, bool hint>
__attribute__((always_inline)) inline std::size_t
SpansDifferingIn(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    TReadAheadCursor ahead(spans);
    const Vector v = Vector{} + byte;
    std::size_t differing = 0;
    for (const TByteSpan& span : spans) {
        if (span.Bytes < stepBytes) {
            if constexpr (hint) ahead.Move(span.Bytes);
            differing += WordsDiffering(span.First, span.Bytes, byte);
            continue;
        }
        const std::uint8_t* const last = span.First + (span.Bytes - stepBytes);
        for (const std::uint8_t* q = span.First;;) {
            const std::uint8_t* const chunkEnd = last - q > 4096 ? q + 4096 : last;
            Vector differ{};
            for (; q < chunkEnd; q += stepBytes) {
                if constexpr (hint) ahead.HintAndStep();
                StepDifference(q, v, differ);
            }
            if (q < last) {
                differing += Any(differ);
                continue;
            }
            if constexpr (hint) ahead.Move(std::size_t(span.First + span.Bytes - q));
            StepDifference(last, v, differ);
            differing += Any(differ);
            break;
        }
    }
    return differing;
}

template <class Vector>
__attribute__((always_inline)) inline std::size_t
SpansDifferingAlong(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    return ActiveReadAhead() ? SpansDifferingIn<Vector, true>(spans, byte)
                             : SpansDifferingIn<Vector, false>(spans, byte);
}

using TBytes16 = std::uint8_t __attribute__((vector_size(16)));
using TBytes32 = std::uint8_t __attribute__((vector_size(32)));

__attribute__((target("sse2"))) std::size_t SpansDifferingSse2(const std::vector<TByteSpan>& spans,
                                                               std::uint8_t byte) {
    return SpansDifferingAlong<TBytes16>(spans, byte);
}

__attribute__((target("avx2"))) std::size_t SpansDifferingAvx2(const std::vector<TByteSpan>& spans,
                                                               std::uint8_t byte) {
    return SpansDifferingAlong<TBytes32>(spans, byte);
}

#endif

// The floor reads with the vectors the program's own scans use.
TSpanCount CountFor(TVectorPath path) {
    switch (path) {
#if defined(__i386__) || defined(__x86_64__)
    case TVectorPath::Avx2:
        return SpansDifferingAvx2;
    case TVectorPath::Sse2:
        return SpansDifferingSse2;
#endif
    default:
        return SpansDifferingByWords;
    }
}

} // namespace

const char* ReadFloorVectors() {
    static std::string name;
    name =
        std::string(VectorPathName(ActiveVectorPath())) + (ActiveReadAhead() ? ", read ahead" : "");
    return name.c_str();
}

std::size_t ChunksDiffering(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    return CountFor(ActiveVectorPath())(spans, byte);
}
