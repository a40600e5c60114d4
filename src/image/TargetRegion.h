// A region of a file whose functions are all built for a target of their own
// (an instruction set the rest of the build does not assume), as GCC's
// `#pragma GCC target` and clang's `#pragma clang attribute` give it: the
// templates defined inside are built for that target wherever they are
// instantiated. Only call such code where the processor has the target.
#pragma once

#define ORVANE_PRAGMA(...) _Pragma(#__VA_ARGS__)

#if defined(__clang__)
#define ORVANE_TARGET_REGION(isa)                                                                  \
    ORVANE_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define ORVANE_TARGET_REGION_END ORVANE_PRAGMA(clang attribute pop)
#else
#define ORVANE_TARGET_REGION(isa) ORVANE_PRAGMA(GCC push_options) ORVANE_PRAGMA(GCC target(isa))
#define ORVANE_TARGET_REGION_END ORVANE_PRAGMA(GCC pop_options)
#endif
