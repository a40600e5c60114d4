// COM on the thread that makes the object, single-threaded as a window's
// thread needs, until the object goes.
#pragma once

#include <objbase.h>

class TComApartment {
public:
    // Where COM cannot start, the calls that need it fail on their own, and
    // the program does without them.
    TComApartment()
        : FStarted(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~TComApartment() {
        if (FStarted) CoUninitialize();
    }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;

private:
    bool FStarted;
};
