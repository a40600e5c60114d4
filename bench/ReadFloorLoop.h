// The floor's loop, written once over a width of vector: ReadFloor.cpp
// includes it once in each target region, inside a namespace of its own,
// with a struct of that width's operations (TOps: Vector, Splat, Load,
// Equal, Or, Holds). Every function is inlined into the one that reads all
// spans, so that no vector crosses a call (the 32-bit Windows stack is
// aligned to 4 bytes only). No include guard: it is meant to be included
// more than once.

#define ORVANE_FLOOR_INLINE __attribute__((always_inline)) inline

// Whether any of the four vectors from q holds the byte v is made of.
template <class TOps>
ORVANE_FLOOR_INLINE bool FourHold(const std::uint8_t* q, typename TOps::Vector v) {
    constexpr std::size_t w = sizeof(typename TOps::Vector);
    return TOps::Holds(TOps::Or(
        TOps::Or(TOps::Equal(TOps::Load(q), v), TOps::Equal(TOps::Load(q + w), v)),
        TOps::Or(TOps::Equal(TOps::Load(q + 2 * w), v), TOps::Equal(TOps::Load(q + 3 * w), v))));
}

// How many spans hold `byte`, each read up to its first one, in the shape of
// glibc's memchr: a span's first vector as it lies, the four aligned ones
// after it, then aligned steps of four vectors from the next boundary of
// four (a few bytes read twice, from the cache), each tested, and the four
// vectors that end at the span's end; fewer bytes than five vectors, one by
// one. No loop's count depends on where a span starts: a loop of a few
// vectors up to a boundary, whose count changes from row to row, cost 5 %
// on the spans of the 8-bit picture.
template <class TOps>
ORVANE_FLOOR_INLINE std::size_t SpansHoldingIn(const std::vector<TByteSpan>& spans,
                                               std::uint8_t byte) {
    using Vector = typename TOps::Vector;
    constexpr std::size_t w = sizeof(Vector), step = 4 * w;
    const Vector v = TOps::Splat(byte);
    std::size_t holding = 0;
    for (const TByteSpan& span : spans) {
        const std::uint8_t* const first = span.First;
        const std::uint8_t* const end = first + span.Bytes;
        if (span.Bytes < 5 * w) {
            holding += std::find(first, end, byte) != end;
            continue;
        }
        const std::uint8_t* q = AlignedDown(first + w, w);
        bool holds = TOps::Holds(TOps::Equal(TOps::Load(first), v)) || FourHold<TOps>(q, v);
        for (q = AlignedDown(q + step, step); !holds && end - q > std::ptrdiff_t(step); q += step)
            holds = FourHold<TOps>(q, v);
        holding += holds || FourHold<TOps>(end - step, v);
    }
    return holding;
}
