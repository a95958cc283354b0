// The one reader of files from outside: a regular file of bounded size gives its bytes; a FIFO is
// refused without waiting for a writer, a device behind a link without reading it, a folder, a file
// over the bound and a file that is not there each with their own reason.

#include "shell/boundedfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;

// Lets BoundedFileStatus serve as a column type in read_data.
Q_DECLARE_METATYPE(BoundedFileStatus)

namespace {

// The size bound: a 1000-byte file is read, a 1001-byte file is TooLarge.
constexpr qint64 kBound = 1000;

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestBoundedFile : public QObject {
    Q_OBJECT

private:
    // One temporary folder holds every fixture for the whole test case. QTemporaryDir removes it
    // when the object is destroyed.
    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    // Runs once before all tests. The fixtures are shared by every row, and no row changes them.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        WriteFile(path("text"), "[Settings]\nConfirmSave=0\n");
        WriteFile(path("empty"), {});
        WriteFile(path("at-bound"), QByteArray(kBound, 'x'));
        {
            // Sparse: a size far over the bound costs no room.
            QFile large(path("large"));
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(64 * 1024 * 1024));
        }
        WriteFile(path("over-bound"), QByteArray(kBound + 1, 'x'));
        // Opening a FIFO for reading normally waits for a writer, so the test would hang if
        // ReadBoundedFile opened it before checking its type.
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
        // Each link points to a different kind of target: a device, the FIFO, a regular file, and
        // a name that is never created.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("link-to-zero")));
        QVERIFY(QFile::link(path("fifo"), path("link-to-fifo")));
        QVERIFY(QFile::link(path("text"), path("link-to-text")));
        QVERIFY(QFile::link(path("nowhere"), path("dangling")));
    }

    void read_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<BoundedFileStatus>("status");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("listed"); // IsBoundedRegularFile
        const auto S = BoundedFileStatus::Read;
        // listed is true exactly on the rows whose status is Read, so IsBoundedRegularFile must
        // agree with ReadBoundedFile on every row.
        QTest::newRow("regular file") << "text" << S << QByteArray("[Settings]\nConfirmSave=0\n") << true;
        QTest::newRow("empty file") << "empty" << S << QByteArray() << true;
        QTest::newRow("exactly the bound") << "at-bound" << S << QByteArray(kBound, 'x') << true;
        // A link is followed: a link to a regular file reads its target's bytes.
        QTest::newRow("link to a regular file")
            << "link-to-text" << S << QByteArray("[Settings]\nConfirmSave=0\n") << true;
        QTest::newRow("one byte over the bound")
            << "over-bound" << BoundedFileStatus::TooLarge << QByteArray() << false;
        QTest::newRow("huge sparse file") << "large" << BoundedFileStatus::TooLarge << QByteArray() << false;
        QTest::newRow("FIFO") << "fifo" << BoundedFileStatus::NotRegular << QByteArray() << false;
        QTest::newRow("link to a FIFO") << "link-to-fifo" << BoundedFileStatus::NotRegular << QByteArray() << false;
        QTest::newRow("link to /dev/zero") << "link-to-zero" << BoundedFileStatus::NotRegular << QByteArray() << false;
        QTest::newRow("folder") << "folder" << BoundedFileStatus::NotRegular << QByteArray() << false;
        QTest::newRow("missing") << "missing" << BoundedFileStatus::Missing << QByteArray() << false;
        QTest::newRow("dangling link") << "dangling" << BoundedFileStatus::Missing << QByteArray() << false;
        // A path that treats a regular file as a folder counts as Missing, not NotRegular.
        QTest::newRow("below a file") << "text/inside" << BoundedFileStatus::Missing << QByteArray() << false;
    }
    void read()
    {
        QFETCH(QString, name);
        QFETCH(BoundedFileStatus, status);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, listed);
        const BoundedFile file = ReadBoundedFile(dir_.filePath(name), kBound);
        QCOMPARE(file.status, status);
        // read() is true only for status Read, and on every other status bytes must be empty.
        QCOMPARE(file.read(), status == BoundedFileStatus::Read);
        QCOMPARE(file.bytes, bytes);
        QCOMPARE(IsBoundedRegularFile(dir_.filePath(name), kBound), listed);
    }

    void devicesAndEmptyNames()
    {
        // Devices named directly are refused as NotRegular, and an empty file name counts as
        // Missing.
        QCOMPARE(ReadBoundedFile(QStringLiteral("/dev/zero"), kBound).status, BoundedFileStatus::NotRegular);
        QCOMPARE(ReadBoundedFile(QStringLiteral("/dev/null"), kBound).status, BoundedFileStatus::NotRegular);
        QCOMPARE(ReadBoundedFile(QString(), kBound).status, BoundedFileStatus::Missing);
        QVERIFY(!IsBoundedRegularFile(QString(), kBound));
    }
};

QTEST_GUILESS_MAIN(TestBoundedFile)
#include "tst_boundedfile.moc"
