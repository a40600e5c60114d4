// Makes the file calls that saving makes fail as the system documents it:
// a chosen call, with a chosen error code, after so many calls that work,
// once or several times in a row.
#pragma once

#include <windows.h>

#include <vector>

enum class TFileStep { Create, Write, Flush, SetEnd, Replace, Move, Delete };

// What a failing ReplaceFileW has already done to the files.
enum class TReplaceEffect {
    AsDocumented, // the old file moved to the backup name for code 1177, else nothing
    OldFileGone,  // the old file removed, as the call does without a backup name
};

struct TFileFault {
    TFileStep Step;
    DWORD Error;
    int Times = 1; // calls in a row that fail; -1: every call from then on
    int After = 0; // calls of the step that work first
    TReplaceEffect Effect = TReplaceEffect::AsDocumented;
};

// The faults stay in force for the lifetime of the object.
class TInjectedFileFaults {
public:
    explicit TInjectedFileFaults(std::vector<TFileFault> faults);
    ~TInjectedFileFaults();
    TInjectedFileFaults(const TInjectedFileFaults&) = delete;
    TInjectedFileFaults& operator=(const TInjectedFileFaults&) = delete;
    // How often the step was called so far.
    int Calls(TFileStep step) const;
};
