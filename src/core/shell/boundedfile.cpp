#include "shell/boundedfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvada {

namespace {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

BoundedFileStatus StatusOfMissing(int error)
{
    return error == ENOENT || error == ENOTDIR ? BoundedFileStatus::Missing : BoundedFileStatus::Unreadable;
}

BoundedFile Refused(BoundedFileStatus status)
{
    return BoundedFile{status, {}};
}

// Reads to the end, but never more than limit bytes.
bool ReadAtMost(int fd, qint64 limit, qint64 sizeHint, QByteArray& bytes)
{
    bytes.reserve(static_cast<qsizetype>(std::min(sizeHint, limit)));
    char buffer[65536];
    while (bytes.size() < limit) {
        const qint64 wanted = std::min<qint64>(sizeof buffer, limit - bytes.size());
        const ssize_t got = ::read(fd, buffer, static_cast<size_t>(wanted));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return true;
}

} // namespace

BoundedFile ReadBoundedFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty()) return Refused(BoundedFileStatus::Missing);
    const QByteArray name = QFile::encodeName(path);
    // A first look keeps devices from being opened at all (opening some of them acts).
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return Refused(StatusOfMissing(errno));
    if (!S_ISREG(info.st_mode)) return Refused(BoundedFileStatus::NotRegular);
    if (info.st_size > maxBytes) return Refused(BoundedFileStatus::TooLarge);
    // The name may lead elsewhere by now: what counts is the file that was opened.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen()) return Refused(errno == ENXIO ? BoundedFileStatus::NotRegular : StatusOfMissing(errno));
    if (::fstat(fd.get(), &info) != 0) return Refused(BoundedFileStatus::Unreadable);
    if (!S_ISREG(info.st_mode)) return Refused(BoundedFileStatus::NotRegular);
    if (info.st_size > maxBytes) return Refused(BoundedFileStatus::TooLarge);
    BoundedFile file{BoundedFileStatus::Read, {}};
    // One byte past the bound tells a file that grew since it was looked at.
    if (!ReadAtMost(fd.get(), maxBytes + 1, static_cast<qint64>(info.st_size), file.bytes))
        return Refused(BoundedFileStatus::Unreadable);
    if (file.bytes.size() > maxBytes) return Refused(BoundedFileStatus::TooLarge);
    return file;
}

bool IsBoundedRegularFile(const QString& path, qint64 maxBytes)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size <= maxBytes;
}

} // namespace kelvada
