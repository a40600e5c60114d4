/*
 * Sorts system error codes into the few kinds the save's rules act on, of which only Held is
 * waited for. A code not listed becomes Other, so it is not retried.
 */
#include "base/win32/CallFailure.h"

TFailure FailureOf(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS:
        return TFailure::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return TFailure::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return TFailure::Held;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return TFailure::Denied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return TFailure::Exists;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
        return TFailure::TooLong;
    default:
        return TFailure::Other;
    }
}
