#include "base/Errors.h"

namespace {

std::string WithPath(const char* format, const std::string& path) {
    std::string text = format;
    text.replace(text.find("%s"), 2, path);
    return text;
}

} // namespace

EOutOfMemory::EOutOfMemory() : EPlatformError("メモリが不足しています") {}

EInvalidGraphic::EInvalidGraphic() : EPlatformError("ビットマップイメージが不正です") {}

EFOpenError::EFOpenError(const std::string& path)
    : EPlatformError(WithPath("ファイル %s は開けません", path)) {}

EFCreateError::EFCreateError(const std::string& path)
    : EPlatformError(WithPath("ファイル %s を作成できません", path)) {}

EReadError::EReadError() : EPlatformError("ストリームからの読み込みエラー") {}

EWriteError::EWriteError() : EPlatformError("ストリームへの書き込みエラー") {}

EOutOfResources::EOutOfResources() : EPlatformError("システム リソースが不足しています") {}
