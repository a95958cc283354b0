#pragma once
// Replacing a file whole. The content goes into a temporary file beside the target; every write is
// checked, the data is synced to the disk, and only then is the temporary file renamed over the
// target. On any failure the temporary file is removed, the target stays as it was and the result
// carries the system's reason ("No space left on device", "File too large").
//
// QSaveFile alone does not give this: it buffers small writes, and when the flush inside commit()
// fails (a full disk, a file size limit) commit() still renames the short file over the old one. So
// the temporary file is written unbuffered, each short write is retried until the system names its
// error, and the first failure is kept: producers that ignore what their writes return (QSvgGenerator's
// text stream) cannot lose it, and commit() refuses after it.

#include "shell/resstrings.h"

#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <memory>

namespace kelvada {

namespace AppConsts {
inline constexpr ResString serrfilenotwritten{"AppConsts", "serrfilenotwritten", "Cannot write the file \"%s\": %s"};
} // namespace AppConsts

// The outcome of replacing a file.
struct TWriteResult {
    // The system's reason, or why the path may not be replaced; empty when the file was replaced.
    QString reason;
    // The file and the reason in one sentence, for a message box or standard error.
    QString message;

    bool ok() const { return reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// A file written piece by piece and replaced whole by commit(). Destroying a writer that was not
// committed discards its temporary file.
class TWholeFileWriter {
public:
    // protectedFile: the file the content is made from, which must never be replaced by it.
    explicit TWholeFileWriter(const QString& path, const QString& protectedFile = {});
    ~TWholeFileWriter();
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;

    // Refuses a path that may not be replaced (OutputFileProblem) and opens the temporary file.
    bool open();
    // Appends data; false after the first failure, and for every write after it.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes);
    // A write-only device over write() for producers that write piece by piece (QImage::save,
    // QSvgGenerator); open while the writer is.
    QIODevice* device();
    // Syncs the content to the disk and renames it over the target; false, with the target untouched
    // and the temporary file removed, when anything failed since open().
    bool commit();
    // Discards the temporary file; the target stays as it was. The reason is kept unless a failure
    // came first (a producer that failed on its own says why); after a commit it does nothing.
    void cancel(const QString& reason);

    // Empty reason until something failed.
    const TWriteResult& result() const { return result_; }
    const QString& path() const { return path_; }

private:
    class Device;
    bool fail(const QString& reason);
    void discard();

    QString path_;
    QString protectedFile_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<Device> device_;
    TWriteResult result_;
    bool open_ = false;
    bool committed_ = false;
};

// Replaces the file at path by bytes (TWholeFileWriter in one call).
TWriteResult WriteWholeFile(const QString& path, const QByteArray& bytes, const QString& protectedFile = {});

// Called once at program start: under a file size limit (ulimit -f) a write beyond it then fails with
// "File too large", which the writer reports, instead of the signal ending the program halfway.
void ReportFileSizeLimitAsWriteError();

} // namespace kelvada
