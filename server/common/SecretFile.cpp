/*
 * Reads and writes small private text files with POSIX calls, so that the mode is set at creation
 * and the data is synced. WritePrivate replaces a file through a temporary one, while ReadOrCreate
 * creates the file in place or, when it already exists, checks its mode and reads it.
 */
#include "server/common/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace SecretFile {

namespace {

// write may take only part of the text or be interrupted by a signal, so the loop goes on from the
// bytes already done.
void WriteAll(int fd, const std::string& text, const std::filesystem::path& path) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
        }
        done += size_t(n);
    }
}

std::string Trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

}  // namespace

void WritePrivate(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temp = path;
    // The temporary file sits beside the target, because rename cannot cross file systems; the
    // process id keeps two processes apart.
    temp += ".tmp" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    try {
        WriteAll(fd, text, path);
        // Synced before the rename, so that the new name does not point at data that has not
        // reached the disk.
        if (::fsync(fd) != 0) throw std::runtime_error("cannot write " + path.string());
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    }
}

std::string ReadOrCreate(const std::filesystem::path& path, const std::function<std::string()>& make) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::string text = make();
        try {
            WriteAll(fd, text, path);
            ::fsync(fd);
        } catch (...) {
            ::close(fd);
            ::unlink(path.c_str());
            // The partial file is removed first; otherwise the next start would find it and take
            // it for the full secret.
            throw;
        }
        ::close(fd);
        // Trimmed like the read path below, so the first start and later ones return the same
        // text.
        return Trim(text);
    }
    if (errno != EEXIST)
        throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot read " + path.string());
    // Any group or other bit refuses the file: 0640 & 077 is 040, while 0600 & 077 is 0.
    if ((info.st_mode & 077) != 0) {
        throw std::runtime_error(path.string() + " is readable by others (needs mode 0600)");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return Trim(text.str());
}

}  // namespace SecretFile
