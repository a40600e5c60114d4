// The file that a save writes, on Windows: the save's road is chosen by
// ChooseSave.h.
#include "base/FileStreams.h"
#include "base/win32/LongPath.h"
#include "save/win32/ChooseSave.h"

struct TReplacingFile::TImpl {
    explicit TImpl(TSaveWaiting waiting) : Wait(std::move(waiting)) {}
    // Outlives the save, which draws on it.
    THeldFileWait Wait;
    std::unique_ptr<TSaveStrategy> Save;
};

TReplacingFile::TReplacingFile(const TFileName& target, TSaveWaiting waiting)
    : FImpl(std::make_unique<TImpl>(std::move(waiting))) {
    FImpl->Save = ChooseSave(SystemPath(target), target, FImpl->Wait);
}

TReplacingFile::~TReplacingFile() = default;

void TReplacingFile::Write(const void* data, std::size_t count) {
    FImpl->Save->Write(data, count);
}

void TReplacingFile::Commit() {
    FImpl->Save->Commit();
}

void TReplacingFile::Abandon() {
    FImpl->Save->Abandon();
}
