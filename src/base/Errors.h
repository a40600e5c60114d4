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
};

// A save that could not leave everything as it was: the pictures, or a
// file of the save's own, are kept under other names, which the message
// gives, so that nothing is lost and nothing stays unseen.
enum class TKept {
    Both,        // neither picture could take the target's name back
    NewOnly,     // the old picture is gone, the new one could not take its name
    OldOnly,     // the new picture is gone, the old one could not take its name back
    NotRestored, // written in place, the old bytes could not be put back
    AfterSave,   // saved; the backup of the old picture could not be removed
    Unfinished,  // not saved; the unfinished new file could not be removed
    CopyLeft,    // not saved, the target as it was; the copy of its old bytes
                 // could not be removed
};

class EFKeptError : public EPlatformError {
public:
    // where: the file that holds the old picture (Both: the old one, then
    // the new one), or the unfinished file.
    EFKeptError(TKept kept, const std::string& path, const std::string& where,
                const std::string& alsoWhere = "");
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
