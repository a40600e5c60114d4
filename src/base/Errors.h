// The errors the program raises, each carrying the text the user sees, in
// UTF-8 (the platform's own texts); the Windows side converts it when it shows
// the error. Portable: every layer raises them, and they are tested on Linux.
#pragma once

#include <stdexcept>
#include <string>

// Every error the platform raises. Commands never catch these; the
// application's default error display shows the message.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Memory (or address space) cannot hold what was asked for.
class EOutOfMemory : public EPlatformError {
public:
    EOutOfMemory();
};

// A picture's data does not make a bitmap the program can read.
class EInvalidGraphic : public EPlatformError {
public:
    EInvalidGraphic();
};

// A file that cannot be opened for reading; the path is in the message.
class EFOpenError : public EPlatformError {
public:
    explicit EFOpenError(const std::string& path);
};

// A file that cannot be created or replaced; the path is in the message.
class EFCreateError : public EPlatformError {
public:
    explicit EFCreateError(const std::string& path);

protected:
    EFCreateError(const char* format, const std::string& path);
};

// A file held open by another program all the while the save waited for it;
// the path is in the message.
class EFHeldError : public EFCreateError {
public:
    explicit EFHeldError(const std::string& path);
};

// A save that left a file under another name, which the message gives, so
// that nothing is lost and nothing stays unseen.
enum class TKept {
    NotRestored, // written in place, the old bytes could not be put back
    AfterSave,   // saved in place; the copy of the old bytes could not be removed
    Unfinished,  // not saved; the unfinished new file could not be removed
    NewLeft,     // not saved; the complete new picture could not be removed
    CopyLeft,    // not saved, the target as it was; the copy of its old bytes
                 // could not be removed, or its old bytes may not be on the disk
    Earlier,     // saved; earlier saves that were cut short left files that may
                 // hold the only copy of a picture
};

class EFKeptError : public EPlatformError {
public:
    // where: the file (or, for Earlier, the files) left.
    EFKeptError(TKept kept, const std::string& path, const std::string& where);
};

// A read that ended before the bytes that had to be there.
class EReadError : public EPlatformError {
public:
    EReadError();
};

// A write that fell short.
class EWriteError : public EPlatformError {
public:
    EWriteError();
};

// The system has no drawing resources left for what was asked.
class EOutOfResources : public EPlatformError {
public:
    EOutOfResources();
};

// The clipboard cannot be opened, or does not hand out what it announced.
class EClipboardError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};
