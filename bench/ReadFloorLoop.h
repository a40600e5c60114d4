// The floor's loop, written once over a width of vector and built in a
// target region for it: ReadFloor.cpp includes this once with
// ORVANE_FLOOR_VECTOR_BYTES 16 (SSE2, namespace sse2) and once with 32 (AVX2,
// namespace avx2), each defining that namespace's SpansHolding. Only the
// test of a comparison's result (Holds) differs: the compilers' vectors give
// the rest (and ReadFloor.cpp's AlignedDown the pointers' arithmetic).
// Every function is inlined into SpansHolding, so that no vector
// crosses a call (the 32-bit Windows stack is aligned to 4 bytes only). No
// include guard: it is meant to be included more than once.

#if ORVANE_FLOOR_VECTOR_BYTES == 16
#define ORVANE_FLOOR_PATH sse2
ORVANE_TARGET_REGION("sse2")
#else
#define ORVANE_FLOOR_PATH avx2
ORVANE_TARGET_REGION("avx2")
#endif
namespace ORVANE_FLOOR_PATH {

using TVector = std::uint8_t __attribute__((vector_size(ORVANE_FLOOR_VECTOR_BYTES)));

// Whether any byte of a comparison's result is set.
ORVANE_FLOOR_INLINE bool Holds(TVector equal) {
#if ORVANE_FLOOR_VECTOR_BYTES == 16
    return _mm_movemask_epi8(__m128i(equal)) != 0;
#else
    return _mm256_movemask_epi8(__m256i(equal)) != 0;
#endif
}

ORVANE_FLOOR_INLINE TVector Load(const std::uint8_t* p) {
    TVector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Of the four vectors from q, each byte's comparison with v, ORed.
ORVANE_FLOOR_INLINE TVector FourEqual(const std::uint8_t* q, TVector v) {
    constexpr std::size_t w = sizeof(TVector);
    const auto equal = [v](const std::uint8_t* p) { return TVector(Load(p) == v); };
    return (equal(q) | equal(q + w)) | (equal(q + 2 * w) | equal(q + 3 * w));
}

// The vectors a step of the loop tests at once: four, as glibc's memchr, in
// the 64-bit build, where eight took up to 1.04 times memchr on the 8-bit
// picture's spans of 2,000 bytes; eight in the 32-bit build, where with four
// the trims of the large pictures took 0.99-1.00 times the floor.
#if defined(__i386__)
constexpr std::size_t stepVectors = 8;
#else
constexpr std::size_t stepVectors = 4;
#endif

// Of the step's vectors from q, each byte's comparison with v, ORed.
ORVANE_FLOOR_INLINE TVector StepEqual(const std::uint8_t* q, TVector v) {
    if constexpr (stepVectors == 4)
        return FourEqual(q, v);
    else
        return FourEqual(q, v) | FourEqual(q + 4 * sizeof(TVector), v);
}

// Whether any of the step's vectors from q holds the byte v is made of.
ORVANE_FLOOR_INLINE bool StepHolds(const std::uint8_t* q, TVector v) {
    return Holds(StepEqual(q, v));
}

// Whether ReadStreams stretches StreamsApart long from q hold the byte, read
// as several streams as the trims read a long span: a step of each in turn.
ORVANE_FLOOR_INLINE bool GroupHolds(const std::uint8_t* q, TVector v) {
    constexpr std::size_t step = stepVectors * sizeof(TVector), apart = StreamsApart;
    static_assert(apart % step == 0);
    for (std::size_t k = 0; k < apart; k += step) {
        TVector equal = StepEqual(q + k, v);
        for (std::size_t s = 1; s < ReadStreams; ++s) equal |= StepEqual(q + s * apart + k, v);
        if (Holds(equal)) return true;
    }
    return false;
}

// Whether the span of `bytes` (at least a step and a vector) from first
// holds the byte, in the shape of glibc's memchr: its first vector as it
// lies, the four aligned ones after it, then aligned steps (of stepVectors)
// from the next boundary of four vectors (a few bytes read twice, from the
// cache), each tested, and the step that ends at the span's end. Where more
// than ReadStreams stretches of StreamsApart are left, the steps go in
// groups of them, as the trims read. No loop's count depends on where a
// span starts: a loop of a few vectors up to a boundary, whose count changes
// from row to row, cost 5 % on the spans of the 8-bit picture.
ORVANE_FLOOR_INLINE bool SpanHolds(const std::uint8_t* first, std::size_t bytes, TVector v) {
    constexpr std::size_t w = sizeof(TVector), four = 4 * w, step = stepVectors * w;
    constexpr std::size_t group = ReadStreams * StreamsApart;
    const std::uint8_t* const end = first + bytes;
    const std::uint8_t* q = AlignedDown(first + w, w);
    bool holds = Holds(TVector(Load(first) == v)) || Holds(FourEqual(q, v));
    q = AlignedDown(q + four, four);
    for (; !holds && end - q > std::ptrdiff_t(group + step); q += group) holds = GroupHolds(q, v);
    for (; !holds && end - q > std::ptrdiff_t(step); q += step) holds = StepHolds(q, v);
    return holds || StepHolds(end - step, v);
}

// Whether either of two spans of `bytes` (at least a step and a vector),
// from first and from first + apart, holds the byte: in SpanHolds's shape,
// a step of each in turn, as the widening of the trims reads two rows' parts.
ORVANE_FLOOR_INLINE bool EitherHolds(const std::uint8_t* first, std::size_t apart,
                                     std::size_t bytes, TVector v) {
    constexpr std::size_t w = sizeof(TVector), four = 4 * w, step = stepVectors * w;
    const std::uint8_t* const end = first + bytes;
    const std::uint8_t* q = AlignedDown(first + w, w);
    if (Holds(TVector(Load(first) == v) | TVector(Load(first + apart) == v)) ||
        Holds(FourEqual(q, v) | FourEqual(q + apart, v)))
        return true;
    for (q = AlignedDown(q + four, four); end - q > std::ptrdiff_t(step); q += step)
        if (Holds(StepEqual(q, v) | StepEqual(q + apart, v))) return true;
    return Holds(StepEqual(end - step, v) | StepEqual(end - step + apart, v));
}

// How many spans hold `byte`, each read up to its first one (SpanHolds);
// fewer bytes than a step and a vector, one by one. Two spans after each
// other of the same length, no longer than a group of stretches and at
// least 32 vectors long, are read together (EitherHolds) as the trims read
// two rows' parts beside the content, and then each alone where either
// holds the byte. The trims' hints for the spans to come are asked for
// alike.
std::size_t SpansHolding(const std::vector<TByteSpan>& spans, std::uint8_t byte) {
    constexpr std::size_t w = sizeof(TVector), step = stepVectors * w;
    constexpr std::size_t paired = 32 * w, group = ReadStreams * StreamsApart;
    const TVector v = TVector{} + byte;
    const auto askFor = [&spans](std::size_t k) {
        if (k >= spans.size()) return;
        __builtin_prefetch(spans[k].First);
        __builtin_prefetch(spans[k].First + 64);
    };
    std::size_t holding = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const TByteSpan& span = spans[i];
        const std::uint8_t* const first = span.First;
        // The first lines of the spans two on, as the widening of the trims
        // asks for them: under Wine the trim of Margins, whose rows are
        // mostly such spans, was as fast as the floor without them.
        if (i + 1 < spans.size() && spans[i + 1].Bytes == span.Bytes && span.Bytes >= paired &&
            span.Bytes <= group) {
            askFor(i + 2);
            askFor(i + 3);
            if (!EitherHolds(first, std::size_t(spans[i + 1].First - first), span.Bytes, v)) {
                ++i;
                continue;
            }
        } else {
            askFor(i + 2);
        }
        if (span.Bytes < step + w)
            holding += std::find(first, first + span.Bytes, byte) != first + span.Bytes;
        else
            holding += SpanHolds(first, span.Bytes, v);
    }
    return holding;
}

} // namespace ORVANE_FLOOR_PATH
ORVANE_TARGET_REGION_END
#undef ORVANE_FLOOR_PATH
