// Faults of the program itself, never of its input: a call that breaks what
// its callee states (a crop outside the picture, a negative size). Whatever
// comes from outside is checked before it reaches such a call, so a fault
// means a bug. It is raised as EProgramFault, which fails the test that
// meets it; the error display shows it in Japanese like every other error,
// and the command ends without changing anything.
#pragma once

#include <stdexcept>

class EProgramFault : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Raises EProgramFault naming the broken condition when it does not hold.
inline void Expects(bool condition, const char* broken) {
    if (!condition) throw EProgramFault(broken);
}
