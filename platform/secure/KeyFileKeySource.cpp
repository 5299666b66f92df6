/*
 * Keeps the credential key as the raw bytes of one file. Loading opens the file once and judges
 * the open descriptor by type, owner, mode and size before it reads; storing fills a sibling file
 * and renames it into place. Both report failure through their return value.
 */
#include "platform/secure/KeyFileKeySource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "framework/log/TeskLog.h"

namespace platform {

std::optional<CredentialKey> KeyFileKeySource::LoadKey() {
    const int fd = ::open(_filePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    CredentialKey key{};
    // fstat works on the open descriptor, so the checks hold for the very file that is read. The
    // size must be exactly 32 bytes: a file of 31 or 33 is refused.
    bool isUsable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                    (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
                    info.st_size == static_cast<off_t>(key.size());
    if (isUsable) isUsable = ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!isUsable) {
        TeskLog::Log(LogLevel::Warning,
                     "[KeyFileKeySource]\tThe key file is not private to this user; not used");
        return std::nullopt;
    }
    return key;
}

bool KeyFileKeySource::StoreKey(const CredentialKey& key) {
    std::error_code error;
    const auto dir = _filePath.parent_path();
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, error);
        ::chmod(dir.c_str(), 0700);
    }
    // Written beside the old file and renamed over it, so a failed write
    // never leaves half a key.
    const std::string tempPath = _filePath.string() + ".tmp";
    ::unlink(tempPath.c_str());
    // O_EXCL fails when the name exists, hence the unlink of a leftover just before.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(tempPath.c_str(), _filePath.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
