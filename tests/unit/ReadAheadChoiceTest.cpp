// Which processors the scans ask for bytes ahead on: by what the processor
// is, family and model, never by a measurement.
#include <gtest/gtest.h>

#include "image/VectorPath.h"

namespace {

// One processor and the answer expected for it; the name only labels a failure.
struct TReadAheadCase {
    const char* Processor;
    TProcessorKind Kind;
    bool Pays;
};

// Family 0x19 appears with both answers, so the model has to decide: 0x11 and 0x1F pay, 0x01 and
// 0x21 do not. The row with Amd false repeats the first row's numbers to show that the vendor
// counts as well.
const TReadAheadCase readAheadCases[] = {
    {"Zen 4, EPYC Genoa", {.Amd = true, .Family = 0x19, .Model = 0x11}, true},
    {"Zen 4, the last model of its first range",
     {.Amd = true, .Family = 0x19, .Model = 0x1F},
     true},
    {"Zen 4, Ryzen Raphael", {.Amd = true, .Family = 0x19, .Model = 0x61}, true},
    {"Zen 4, Ryzen Phoenix", {.Amd = true, .Family = 0x19, .Model = 0x74}, true},
    {"Zen 4c, EPYC Bergamo", {.Amd = true, .Family = 0x19, .Model = 0xA0}, true},
    {"Zen 3, EPYC Milan", {.Amd = true, .Family = 0x19, .Model = 0x01}, false},
    {"Zen 3, Ryzen Vermeer", {.Amd = true, .Family = 0x19, .Model = 0x21}, false},
    {"Zen 3, Ryzen Cezanne", {.Amd = true, .Family = 0x19, .Model = 0x50}, false},
    {"Zen 5, EPYC Turin", {.Amd = true, .Family = 0x1A, .Model = 0x02}, false},
    {"Zen 2", {.Amd = true, .Family = 0x17, .Model = 0x31}, false},
    {"another vendor with Zen 4's numbers", {.Amd = false, .Family = 0x19, .Model = 0x11}, false},
    {"Intel", {.Amd = false, .Family = 6, .Model = 0x8F}, false},
};

// The kind is passed in rather than asked of the machine, so the result does not depend on where
// the test runs.
TEST(ReadAheadChoice, AsksAheadOnlyOnZen4) {
    for (const TReadAheadCase& c : readAheadCases)
        EXPECT_EQ(ReadAheadPaysOn(c.Kind), c.Pays) << c.Processor;
}

} // namespace
