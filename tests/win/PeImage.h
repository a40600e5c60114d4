// A 32-bit Windows executable read from its file as the loader reads it: its
// headers and the DLLs and functions it imports. Throws std::runtime_error, saying what is
// wrong, for a file that is not one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TPeImage {
    IMAGE_FILE_HEADER File{};
    IMAGE_OPTIONAL_HEADER32 Optional{};
    std::vector<std::string> ImportedDlls;  // as the import directory spells them
    std::vector<std::string> ImportedNames; // the functions imported by name, of every DLL

    const IMAGE_DATA_DIRECTORY& Directory(int entry) const { return Optional.DataDirectory[entry]; }
};

TPeImage ReadPeImage(const std::wstring& path);
