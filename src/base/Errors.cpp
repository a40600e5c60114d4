/*
 * Composes each error's message while the error is constructed, so that what() later returns
 * finished text. Fixed texts go straight to the base class; those with paths pass through one
 * filling routine first, and TKept selects the format where two paths are named.
 */
#include "base/Errors.h"

#include <cstring>
#include <initializer_list>

namespace {

// Fills each "%s" in turn, as long as there are both; the paths go in after
// the format has been read, so a path that holds "%s" itself stays as it is.
std::string WithPaths(const char* format, std::initializer_list<std::string> paths) {
    std::string text;
    const char* rest = format;
    for (const std::string& path : paths) {
        const char* mark = std::strstr(rest, "%s");
        if (!mark) break;
        text.append(rest, mark);
        text += path;
        // Steps over both characters of the mark: in "a %s b %s" the second search starts at " b
        // %s".
        rest = mark + 2;
    }
    // The tail after the last mark filled, or the whole format if it has none.
    return text + rest;
}

std::string WithPath(const char* format, const std::string& path) {
    return WithPaths(format, {path});
}

// Each format names the target first and the file left second, the order in which EFKeptError
// passes them.
const char* KeptFormat(TKept kept) {
    switch (kept) {
    case TKept::NotRestored:
        return "ファイル %s を元に戻せません。元の画像は %s にあります";
    case TKept::AfterSave:
        return "ファイル %s を保存しました。元の画像は %s に残っています";
    case TKept::Unfinished:
        return "ファイル %s を作成できません。書きかけのファイル %s を削除できません";
    case TKept::NewLeft:
        return "ファイル %s を保存できません。新しい画像は %s に残っています";
    case TKept::CopyLeft:
        return "ファイル %s を保存できません。元の画像の写しが %s に残っています";
    case TKept::Earlier:
        return "ファイル %s を保存しました。以前に中断された保存の画像が %s に残っています";
    }
    // Reached only by a value outside the enumerators; the message is then empty.
    return "";
}

} // namespace

EOutOfMemory::EOutOfMemory() : EPlatformError("メモリが不足しています") {}

EInvalidGraphic::EInvalidGraphic() : EPlatformError("ビットマップイメージが不正です") {}

EFOpenError::EFOpenError(const std::string& path)
    : EPlatformError(WithPath("ファイル %s は開けません", path)) {}

EFCreateError::EFCreateError(const std::string& path)
    : EPlatformError(WithPath("ファイル %s を作成できません", path)) {}

EFCreateError::EFCreateError(const char* format, const std::string& path)
    : EPlatformError(WithPath(format, path)) {}

// The protected constructor lets this error bring its own text while handlers for EFCreateError
// still catch it.
EFHeldError::EFHeldError(const std::string& path)
    : EFCreateError("ファイル %s は他のプログラムが開いているため保存できません", path) {}

EFKeptError::EFKeptError(TKept kept, const std::string& path, const std::string& where)
    : EPlatformError(WithPaths(KeptFormat(kept), {path, where})) {}

EReadError::EReadError() : EPlatformError("ストリームからの読み込みエラー") {}

EWriteError::EWriteError() : EPlatformError("ストリームへの書き込みエラー") {}

EOutOfResources::EOutOfResources() : EPlatformError("システム リソースが不足しています") {}
