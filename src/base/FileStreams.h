// Files as streams. The interface is portable; the implementation is the
// platform's (Win32 for the program, POSIX for the native tests).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/FileName.h"
#include "base/Streams.h"

// The path as the user's messages show it, in UTF-8.
std::string PathText(const TFileName& path);

// Opens an existing file for reading, letting others read it meanwhile but not
// write it. Raises EFOpenError when it cannot be opened, and when the name is
// no file on a disk (a directory, a device, a pipe).
std::unique_ptr<TInputStream> OpenFileForReading(const TFileName& path);

// Writes a file so that a failure never costs the file that was there: the
// bytes go to a new file in the same folder, which takes the target's place
// only in Commit(), once all of it is written and flushed. A save that stops
// short is given up with Abandon(): the new file is removed and the target
// stays as it was. (On Windows a target reached through a link, in a folder
// that takes no new files, or that may be written but not replaced, is
// written in place instead, its old bytes first copied to a file in the
// temporary folder and put back on failure.)
//
// A save may wait for another program that holds the file open for a
// moment: the waiting says how it pauses (a window's thread keeps answering
// meanwhile) and lets it tell the user when it begins to wait. Empty
// members: a plain sleep, nothing said.
struct TSaveWaiting {
    std::function<void(unsigned milliseconds)> Pause;
    std::function<void()> Began;
};

class TReplacingFile : public TOutputStream {
public:
    // Raises EFCreateError when the new file cannot be made.
    explicit TReplacingFile(const TFileName& target, TSaveWaiting waiting = {});
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    void Write(const void* data, std::size_t count) override;
    // Flushes and puts the new file in the target's place. Raises
    // EWriteError when the flush fails, EFCreateError when the target cannot
    // be replaced (it is then as it was), and EFKeptError where files are
    // left under other names, which its message gives.
    void Commit();
    // Gives the save up, for a writer that stops short with an error of its
    // own. Raises EFKeptError, naming the file, where a file of the save's
    // own cannot be removed (in place: where the old bytes cannot be put
    // back). Does nothing once the save has ended: after Commit(), and after
    // a Write() or Commit() that failed, which give it up themselves. The
    // destructor gives the save up as well, but cannot tell when that fails.
    void Abandon();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
