#include "PeImage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using TBytes = std::vector<char>;

// Every read is checked against the file's end: a broken file is reported,
// never read past.
template <class T> T At(const TBytes& bytes, std::size_t offset, const char* what) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        throw std::runtime_error(std::string(what) + " lies past the end of the file");
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

struct TSections {
    std::vector<IMAGE_SECTION_HEADER> Headers;

    // Where the bytes of a relative virtual address are in the file.
    std::size_t Offset(DWORD rva) const {
        for (const IMAGE_SECTION_HEADER& s : Headers) {
            const DWORD size = s.Misc.VirtualSize ? s.Misc.VirtualSize : s.SizeOfRawData;
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < size &&
                rva - s.VirtualAddress < s.SizeOfRawData)
                return std::size_t(s.PointerToRawData) + (rva - s.VirtualAddress);
        }
        throw std::runtime_error("an address in no section's bytes: " + std::to_string(rva));
    }
};

std::string TextAt(const TBytes& bytes, std::size_t offset) {
    const auto start = bytes.begin() + std::ptrdiff_t(std::min(offset, bytes.size()));
    const auto end = std::find(start, bytes.end(), '\0');
    if (end == bytes.end()) throw std::runtime_error("a DLL name runs past the end of the file");
    return std::string(start, end);
}

// The names of the functions one DLL's lookup table imports by name (not by
// ordinal); the table ends with a zero.
void AddImportedNames(const TBytes& bytes, const TSections& sections, DWORD table,
                      std::vector<std::string>& names) {
    for (std::size_t at = sections.Offset(table);; at += sizeof(DWORD)) {
        const auto thunk = At<DWORD>(bytes, at, "an import lookup table");
        if (thunk == 0) break;
        if (thunk & IMAGE_ORDINAL_FLAG32) continue;
        names.push_back(TextAt(bytes, sections.Offset(thunk) + sizeof(WORD))); // after the hint
    }
}

void ReadImports(const TBytes& bytes, const TSections& sections,
                 const IMAGE_DATA_DIRECTORY& imports, TPeImage& image) {
    if (imports.Size == 0) return;
    std::size_t at = sections.Offset(imports.VirtualAddress);
    // The table ends with a descriptor of zeros.
    for (;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto entry = At<IMAGE_IMPORT_DESCRIPTOR>(bytes, at, "the import directory");
        if (entry.Name == 0) break;
        image.ImportedDlls.push_back(TextAt(bytes, sections.Offset(entry.Name)));
        // The lookup table, or where a linker left none, the address table,
        // which holds the same until the loader fills it.
        const DWORD table = entry.OriginalFirstThunk ? entry.OriginalFirstThunk : entry.FirstThunk;
        AddImportedNames(bytes, sections, table, image.ImportedNames);
    }
}

} // namespace

TPeImage ReadPeImage(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) throw std::runtime_error("the file cannot be opened");
    const TBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    const auto dos = At<IMAGE_DOS_HEADER>(bytes, 0, "the DOS header");
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw std::runtime_error("no DOS header");
    std::size_t at = std::size_t(dos.e_lfanew);
    if (At<DWORD>(bytes, at, "the PE signature") != IMAGE_NT_SIGNATURE)
        throw std::runtime_error("no PE signature");
    TPeImage image;
    at += sizeof(DWORD);
    image.File = At<IMAGE_FILE_HEADER>(bytes, at, "the file header");
    at += sizeof(IMAGE_FILE_HEADER);
    if (image.File.SizeOfOptionalHeader < sizeof(IMAGE_OPTIONAL_HEADER32))
        throw std::runtime_error("no 32-bit optional header");
    image.Optional = At<IMAGE_OPTIONAL_HEADER32>(bytes, at, "the optional header");
    if (image.Optional.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        throw std::runtime_error("the optional header is not PE32");

    TSections sections;
    at += image.File.SizeOfOptionalHeader;
    for (WORD i = 0; i < image.File.NumberOfSections; ++i, at += sizeof(IMAGE_SECTION_HEADER))
        sections.Headers.push_back(At<IMAGE_SECTION_HEADER>(bytes, at, "the section table"));
    ReadImports(bytes, sections, image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT), image);
    return image;
}
