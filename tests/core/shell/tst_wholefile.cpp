// Replacing files whole when writes fail for real: under a file size limit every write beyond it fails
// as on a full disk. The old file must stay byte for byte, no temporary file may be left, and the
// result must carry the system's reason; producers that never check their writes must not hide it.

#include "filesizelimit.h"
#include "shell/wholefile.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

#include <array>

using namespace kelvada;
using namespace kelvada::test;

namespace {

constexpr rlim_t kLimit = 4096;
const QByteArray kOld = QByteArray("the previous content\n").repeated(10);

// A text of n bytes, different from the old content.
QByteArray Text(qsizetype n)
{
    QByteArray text = QByteArray("0123456789abcdef").repeated(n / 16 + 1);
    text.truncate(n);
    return text;
}

TWriteResult Whole(const QString& path, qsizetype size)
{
    return WriteWholeFile(path, Text(size));
}

// Many small writes whose results nobody looks at, as QSvgGenerator writes through its text stream.
TWriteResult UncheckedPieces(const QString& path, qsizetype size)
{
    TWholeFileWriter writer(path);
    if (writer.open()) {
        QTextStream stream(writer.device());
        const QByteArray text = Text(size);
        for (qsizetype i = 0; i < text.size(); i += 100)
            stream << text.mid(i, 100);
        stream.flush();
        writer.commit();
    }
    return writer.result();
}

// A PNG picture encoded straight into the writer's device.
TWriteResult Picture(const QString& path, qsizetype)
{
    QImage image(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) ^ y, (y * 13) ^ x, x * y));
    TWholeFileWriter writer(path);
    if (writer.open() && image.save(writer.device(), "PNG")) writer.commit();
    return writer.result();
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString folder_;

    QString target() const { return folder_ + QStringLiteral("/target.out"); }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        folder_ = dir_.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') +
                                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
        QVERIFY(QDir().mkpath(folder_));
    }

    void writesNewAndReplacesOld()
    {
        const QByteArray content = Text(100000);
        QVERIFY(WriteWholeFile(target(), content));
        QCOMPARE(ReadBytes(target()), content);
        QVERIFY(WriteWholeFile(target(), kOld));
        QCOMPARE(ReadBytes(target()), kOld);
        QCOMPARE(EntriesOf(folder_), QStringList{QStringLiteral("target.out")});
        QVERIFY(WriteWholeFile(target(), QByteArray()));
        QCOMPARE(QFileInfo(target()).size(), 0);
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("producer");
        QTest::addColumn<qsizetype>("size");
        // Smaller than QSaveFile's buffer: the only write to the disk used to be commit()'s flush,
        // whose failure commit() ignored, renaming a cut file into place.
        QTest::newRow("one small write") << 0 << qsizetype(9600);
        // Larger than the buffer: written straight through, cut short at the limit.
        QTest::newRow("one large write") << 0 << qsizetype(3 << 20);
        QTest::newRow("unchecked small pieces") << 1 << qsizetype(12000);
        QTest::newRow("png picture") << 2 << qsizetype(0);
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, producer);
        QFETCH(qsizetype, size);
        const std::array<TWriteResult (*)(const QString&, qsizetype), 3> producers{Whole, UncheckedPieces, Picture};
        WriteBytes(target(), kOld);
        TWriteResult result;
        {
            FileSizeLimit limit(kLimit);
            result = producers[static_cast<std::size_t>(producer)](target(), size);
        }
        QVERIFY(!result.ok());
        QCOMPARE(result.reason, FileTooLargeText());
        QVERIFY2(result.message.contains(target()) && result.message.contains(FileTooLargeText()),
                 qPrintable(result.message));
        QCOMPARE(ReadBytes(target()), kOld);
        QCOMPARE(EntriesOf(folder_), QStringList{QStringLiteral("target.out")});
        // Without the limit the same content is written: the limit was the only obstacle.
        QVERIFY(producers[static_cast<std::size_t>(producer)](target(), size));
        QVERIFY(QFileInfo(target()).size() > qint64(kLimit));
    }

    void failedNewFileLeavesNothing()
    {
        TWriteResult result;
        {
            FileSizeLimit limit(kLimit);
            result = WriteWholeFile(target(), Text(9600));
        }
        QCOMPARE(result.reason, FileTooLargeText());
        QVERIFY(EntriesOf(folder_).isEmpty());
    }

    void writesAfterAFailureAreRefused()
    {
        WriteBytes(target(), kOld);
        TWholeFileWriter writer(target());
        QVERIFY(writer.open());
        {
            FileSizeLimit limit(kLimit);
            QVERIFY(!writer.write(Text(kLimit + 1)));
        }
        // The failure is kept: later writes, even small ones that would fit, and the commit fail.
        QVERIFY(!writer.write(QByteArray("x")));
        QCOMPARE(writer.device()->write("y", 1), qint64(-1));
        QVERIFY(!writer.commit());
        QCOMPARE(writer.result().reason, FileTooLargeText());
        QCOMPARE(ReadBytes(target()), kOld);
        QCOMPARE(EntriesOf(folder_), QStringList{QStringLiteral("target.out")});
    }

    void producerFailureDiscards()
    {
        WriteBytes(target(), kOld);
        {
            TWholeFileWriter writer(target());
            QVERIFY(writer.open());
            QVERIFY(writer.write(Text(100)));
            writer.cancel(QStringLiteral("The drawing could not be made."));
            QCOMPARE(writer.result().reason, QStringLiteral("The drawing could not be made."));
            QVERIFY(!writer.commit());
        }
        {
            // Destroyed without a commit.
            TWholeFileWriter writer(target());
            QVERIFY(writer.open());
            QVERIFY(writer.write(Text(100)));
        }
        QCOMPARE(ReadBytes(target()), kOld);
        QCOMPARE(EntriesOf(folder_), QStringList{QStringLiteral("target.out")});
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1: the path
        QTest::newRow("folder") << "folder"
                                << "\"%1\" is not a regular file; it is not replaced.";
        QTest::newRow("fifo") << "fifo"
                              << "\"%1\" is not a regular file; it is not replaced.";
        QTest::newRow("hard link") << "hard link"
                                   << "\"%1\" has other hard links; it is not replaced.";
        QTest::newRow("protected") << "protected"
                                   << "\"%1\" is the table definition; it is not replaced.";
        QTest::newRow("no folder") << "no folder"
                                   << "The folder of \"%1\" does not exist.";
    }

    void refusedPaths()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = target();
        QString protectedFile;
        if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(path));
        if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("hard link")) {
            WriteBytes(path, kOld);
            QVERIFY(QFile::link(path, folder_ + QStringLiteral("/symbolic")));
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(folder_ + QStringLiteral("/second")).constData()),
                     0);
        }
        if (kind == QLatin1String("protected")) {
            WriteBytes(path, kOld);
            protectedFile = folder_ + QStringLiteral("/symbolic");
            QVERIFY(QFile::link(path, protectedFile));
        }
        if (kind == QLatin1String("no folder")) path = folder_ + QStringLiteral("/none/target.out");
        const QStringList before = EntriesOf(folder_);
        const TWriteResult result = WriteWholeFile(path, Text(10), protectedFile);
        QCOMPARE(result.reason, reason.arg(path));
        QCOMPARE(EntriesOf(folder_), before);
        if (QFileInfo(path).isFile()) QCOMPARE(ReadBytes(path), kOld);
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
