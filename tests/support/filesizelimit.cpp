/*
 * Lowers RLIMIT_FSIZE so that writes beyond a size fail with EFBIG, either in this process for an
 * object's lifetime or in the children of a QProcess. It also offers small file helpers for
 * checking what a failed write left behind. FileSizeLimit saves the limit and the SIGXFSZ handler
 * before changing them, and its destructor puts both back.
 */
#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>

namespace kelvada::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &previous_);
    // SIGXFSZ is ignored before the limit drops, so the first write past the limit returns EFBIG
    // instead of ending the test process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_;
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // limit back.
    lowered.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) QFAIL("the file size limit cannot be lowered");
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
}

void LimitChildFileSize(QProcess& process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        // Between fork and exec: only async-signal-safe calls.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
    });
}

QString FileTooLargeText()
{
    return qt_error_string(EFBIG);
}

QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(fileName));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kelvada::test
