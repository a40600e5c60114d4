// A bug, never bad input: a call that breaks what its callee asks for (a crop
// outside the picture, a negative size). Input is checked before it reaches
// such a call. EProgramFault fails the test that meets it; a user sees the
// error display in Japanese, and the command ends without changing anything.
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
