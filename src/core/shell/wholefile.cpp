#include "shell/wholefile.h"

#include "shell/outputpath.h"
#include "shell/textformat.h"

#include <QDir>

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace kelvada {

// Hands the producer's writes to the writer; after a failure every write is refused, so a producer
// that does not look at the results only wastes its work.
class TWholeFileWriter::Device final : public QIODevice {
public:
    explicit Device(TWholeFileWriter& writer) : writer_(writer) {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override { return writer_.write(data, size) ? size : -1; }

private:
    TWholeFileWriter& writer_;
};

TWholeFileWriter::TWholeFileWriter(const QString& path, const QString& protectedFile)
    : path_(path), protectedFile_(protectedFile), device_(std::make_unique<Device>(*this))
{
}

TWholeFileWriter::~TWholeFileWriter()
{
    device_->close();
    discard();
}

bool TWholeFileWriter::open()
{
    if (open_ || !result_.ok()) return false;
    if (const QString problem = OutputFileProblem(path_, protectedFile_); !problem.isEmpty()) return fail(problem);
    file_ = std::make_unique<QSaveFile>(path_);
    // Unbuffered: each write reaches the system at once, so its failure is seen where it happens and
    // none is left for the flush inside QSaveFile::commit(), whose failure it does not report.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(file_->errorString());
    open_ = true;
    device_->open(QIODevice::WriteOnly);
    return true;
}

bool TWholeFileWriter::write(const char* data, qint64 size)
{
    if (!open_) return fail(QStringLiteral("The file is not open."));
    while (size > 0) {
        // A short write stops at the limit without an error; the next one fails and says why.
        const qint64 written = file_->write(data, size);
        if (written <= 0) return fail(file_->errorString());
        data += written;
        size -= written;
    }
    return true;
}

bool TWholeFileWriter::write(const QByteArray& bytes)
{
    return write(bytes.constData(), bytes.size());
}

QIODevice* TWholeFileWriter::device()
{
    return device_.get();
}

bool TWholeFileWriter::commit()
{
    if (!open_) return fail(QStringLiteral("The file is not open."));
    if (!file_->flush()) return fail(file_->errorString());
    // QSaveFile syncs too but ignores the result; a file system that reports a full disk only here
    // (network file systems, delayed allocation) must not get its short file renamed into place.
    if (::fsync(file_->handle()) != 0) return fail(qt_error_string(errno));
    device_->close();
    if (!file_->commit()) return fail(file_->errorString());
    open_ = false;
    committed_ = true;
    file_.reset();
    return true;
}

void TWholeFileWriter::cancel(const QString& reason)
{
    if (!committed_) fail(reason);
}

bool TWholeFileWriter::fail(const QString& reason)
{
    if (result_.ok()) {
        result_.reason = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
        result_.message =
            Format(GetResString(AppConsts::serrfilenotwritten), QDir::toNativeSeparators(path_), result_.reason);
    }
    discard();
    return false;
}

void TWholeFileWriter::discard()
{
    // Destroying a QSaveFile that was not committed removes its temporary file.
    file_.reset();
    open_ = false;
}

TWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes, const QString& protectedFile)
{
    TWholeFileWriter writer(path, protectedFile);
    if (writer.open() && writer.write(bytes)) writer.commit();
    return writer.result();
}

void ReportFileSizeLimitAsWriteError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace kelvada
