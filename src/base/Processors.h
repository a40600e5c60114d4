// The processors this process may run on (its affinity, not the machine's
// count): work split over threads pays only where more than one is free.
#pragma once

// At least 1.
unsigned ProcessorsOfThisProcess();
