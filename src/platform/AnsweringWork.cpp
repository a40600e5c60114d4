#include "platform/AnsweringWork.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Errors.h"
#include "base/Owned.h"
#include "platform/AnsweringWait.h"
#include "platform/GdiHandles.h"

namespace {

using TOwnedEvent = TOwned<HANDLE, TNullHandleTraits<HANDLE, CloseHandle>>;

// Shared by the worker and the caller; whichever lets go last frees it, so a
// worker that outlives its caller's wait touches nothing of the caller's.
struct TWork {
    std::function<void()> Work;
    std::exception_ptr Error;
    TOwnedEvent Ended;
};

} // namespace

bool RunAnswering(std::function<void()> work, DWORD milliseconds) {
    auto shared = std::make_shared<TWork>();
    shared->Work = std::move(work);
    shared->Ended.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared->Ended) throw EOutOfResources();
    try {
        std::thread([shared] {
            try {
                shared->Work();
            } catch (...) {
                shared->Error = std::current_exception();
            }
            // The event orders the error's writing before the caller reads it.
            SetEvent(shared->Ended.get());
        }).detach();
    } catch (const std::system_error&) {
        throw EOutOfResources();
    }
    if (!WaitAnswering(shared->Ended.get(), milliseconds)) return false;
    if (shared->Error) std::rethrow_exception(shared->Error);
    return true;
}
