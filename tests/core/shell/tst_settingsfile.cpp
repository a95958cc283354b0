// The settings file: reading, the rules for values that are not numbers, saving whole, a damaged
// file that falls back to the defaults and is left alone until the user saves, and something that is
// no regular file of bounded size, which is neither read nor ever replaced.

#include "filesizelimit.h"
#include "shell/inifile.h"
#include "shell/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;

namespace {

// Replaces the whole file with the given bytes.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened yields empty bytes.
QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        fileName_ = dir_.filePath(QStringLiteral("settings.cfg"));
        // dir_ is shared by all tests, so the file is removed before each one. A folder left in
        // its place would not be removed here, which is why the tests that create one remove it
        // themselves.
        QFile::remove(fileName_);
    }

    void missingFileKeepsTheInitialSettings()
    {
        TAppSettings settings;
        QString language = QStringLiteral("unchanged");
        // Missing leaves the settings at TAppSettings' defaults (ConfirmSave on, ShowSKKTotal off)
        // and does not touch language.
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Missing);
        QVERIFY(settings.ConfirmSave);
        QVERIFY(!settings.ShowSKKTotal);
        QCOMPARE(language, QStringLiteral("unchanged"));
    }

    void values_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("confirmSave");
        QTest::addColumn<bool>("showSKKTotal");
        QTest::addColumn<QString>("language");
        // CRLF line ends, as the program writes them, are read like LF ones.
        QTest::newRow("written by the program")
            << QByteArray("[Settings]\r\nConfirmSave=0\r\nShowSKKTotal=1\r\nLanguage=hungarian\r\n") << false << true
            << QStringLiteral("hungarian");
        // Section and key names match in any case, and any whole number other than 0 turns a flag
        // on, as 7 and -2 show.
        QTest::newRow("any other number is on")
            << QByteArray("[settings]\nconfirmsave=7\nSHOWSKKTOTAL=-2\n") << true << true << QString();
        // A value that is not a number, even an empty one, leaves the flag as it was: ConfirmSave
        // stays on, ShowSKKTotal stays off.
        QTest::newRow("not a number keeps the value")
            << QByteArray("[Settings]\nConfirmSave=yes\nShowSKKTotal=\n") << true << false << QString();
        // Keys under another section are ignored. The Language value is trimmed: " german " gives
        // "german". Without a Language key, language stays empty.
        QTest::newRow("other sections do not count")
            << QByteArray("[Other]\nConfirmSave=0\n[Settings]\nLanguage= german \n") << true << false
            << QStringLiteral("german");
    }
    void values()
    {
        QFETCH(QByteArray, content);
        WriteFile(fileName_, content);
        TAppSettings settings;
        QString language;
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Read);
        // QTEST compares against the data column of the given name.
        QTEST(settings.ConfirmSave, "confirmSave");
        QTEST(settings.ShowSKKTotal, "showSKKTotal");
        QTEST(language, "language");
    }

    void roundTripKeepsOtherContent()
    {
        // The file holds a comment, another section and an old ConfirmSave. Saving must keep the
        // first two and replace the third.
        WriteFile(fileName_, "; user notes\n[Window]\nWidth=800\n[Settings]\nConfirmSave=1\n");
        TAppSettings saved;
        saved.ConfirmSave = false;
        saved.ShowSKKTotal = true;
        saved.Language = QStringLiteral("slovak");
        QVERIFY(SaveConfig(fileName_, saved));
        TAppSettings read;
        QString language;
        QCOMPARE(ReadConfig(fileName_, read, language), ConfigStatus::Read);
        QCOMPARE(read.ConfirmSave, false);
        QCOMPARE(read.ShowSKKTotal, true);
        QCOMPARE(language, QStringLiteral("slovak"));
        const QByteArray text = ReadFile(fileName_);
        QVERIFY(text.contains("; user notes"));
        QVERIFY(text.contains("Width=800"));
        // Exactly one ConfirmSave entry shows that the old entry was replaced, not followed by a
        // second one.
        QCOMPARE(text.count("ConfirmSave="), 1);
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Binary bytes, text that is not UTF-8, a line without '=' inside a section, and an
        // unclosed header each make the file Damaged.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
        QTest::newRow("not UTF-8") << QByteArray("[Settings]\nLanguage=\xff\xfe\n");
        QTest::newRow("a line that is no entry") << QByteArray("[Settings]\nConfirmSave=0\ngarbage line\n");
        QTest::newRow("cut section header") << QByteArray("[Settin");
    }
    void damaged()
    {
        QFETCH(QByteArray, content);
        WriteFile(fileName_, content);
        TAppSettings settings;
        // Set before reading, so the check below shows that Damaged leaves the value unchanged.
        settings.ConfirmSave = true;
        QString language;
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Damaged);
        QVERIFY(settings.ConfirmSave);
        QVERIFY(language.isEmpty());
        // Reading never writes: the damaged file is as it was.
        QCOMPARE(ReadFile(fileName_), content);
        // Saving replaces it with a readable file.
        settings.ConfirmSave = false;
        QVERIFY(SaveConfig(fileName_, settings));
        TAppSettings read;
        QCOMPARE(ReadConfig(fileName_, read, language), ConfigStatus::Read);
        QVERIFY(!read.ConfirmSave);
    }

    // A FIFO would keep the program from starting, /dev/zero would fill its memory.
    void refused_data()
    {
        QTest::addColumn<QString>("kind");
        // Each row puts a different kind of thing in the place of settings.cfg.
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("oversized file") << "large";
    }
    void refused()
    {
        QFETCH(QString, kind);
        QByteArray large;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(fileName_).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), fileName_));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("settings.cfg")));
        } else {
            // The payload alone is kMaxSettingsFileSize bytes, so header and payload together
            // exceed the limit by the header's length.
            large = "[Settings]\nConfirmSave=0\n" + QByteArray(kMaxSettingsFileSize, ';');
            WriteFile(fileName_, large);
        }
        TAppSettings settings;
        QString language = QStringLiteral("unchanged");
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Refused);
        QVERIFY(settings.ConfirmSave);
        QCOMPARE(language, QStringLiteral("unchanged"));
        // Saving fails and leaves the thing as it was.
        settings.ConfirmSave = false;
        QVERIFY(!SaveConfig(fileName_, settings));
        // lstat does not follow links, so for "zero" it sees the link itself. Each kind is then
        // checked in its own way to be unchanged.
        struct stat info {};
        QCOMPARE(::lstat(QFile::encodeName(fileName_).constData(), &info), 0);
        if (kind == QLatin1String("fifo")) QVERIFY(S_ISFIFO(info.st_mode));
        if (kind == QLatin1String("zero")) QCOMPARE(QFile::symLinkTarget(fileName_), QStringLiteral("/dev/zero"));
        if (kind == QLatin1String("folder")) QVERIFY(S_ISDIR(info.st_mode));
        if (kind == QLatin1String("large")) QCOMPARE(ReadFile(fileName_), large);
        // The cleanup is needed because init removes only a file, not a folder.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(fileName_).removeRecursively());
        else
            QVERIFY(QFile::remove(fileName_));
    }

    void unwritableFileFailsAndKeepsTheOld()
    {
        // A folder in the place of the file cannot be replaced.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("settings.cfg")));
        QVERIFY(!SaveConfig(fileName_, TAppSettings{}));
        QVERIFY(QFileInfo(fileName_).isDir());
        // Removed here because init would not remove a folder.
        QVERIFY(QDir(fileName_).removeRecursively());
    }

    void failedSaveKeepsTheOldFile()
    {
        // The new text does not fit below the file size limit: the write fails as on a full disk.
        const QByteArray old("[Settings]\nConfirmSave=0\n");
        WriteFile(fileName_, old);
        TAppSettings settings;
        settings.Language = QStringLiteral("hungarian");
        // The result is declared outside the block so it can be checked after the size limit is
        // lifted.
        TWriteResult saved;
        {
            // The limit is the old file's length. The new text carries Language=hungarian and is
            // longer, so the write cannot finish.
            test::FileSizeLimit limit(static_cast<rlim_t>(old.size()));
            saved = SaveConfig(fileName_, settings);
        }
        QVERIFY(!saved);
        // The failure carries the file-too-large reason. The old content stays, and the folder
        // holds nothing but settings.cfg.
        QCOMPARE(saved.reason, test::FileTooLargeText());
        QCOMPARE(ReadFile(fileName_), old);
        QCOMPARE(test::EntriesOf(dir_.path()), QStringList{QStringLiteral("settings.cfg")});
    }

    void iniTextRoundTrip()
    {
        // The text includes a comment, a blank line, a value containing '=' and an empty value.
        const QString text = QStringLiteral("; c\n[A]\nx=1\ny = two = 2\n\n[B]\nz=\n");
        TIniFile ini;
        QVERIFY(ini.parse(text));
        // text() reproduces the parsed text exactly.
        QCOMPARE(ini.text(), text);
        // Lookups ignore case in both section and key. A value is split at the first '=' and keeps
        // its spaces, so "y = two = 2" gives " two = 2".
        QCOMPARE(ini.value(QStringLiteral("a"), QStringLiteral("Y")), QStringLiteral(" two = 2"));
        // An empty value ("z=") still counts as present. Keys belong to their section: x is found
        // only in [A].
        QVERIFY(ini.contains(QStringLiteral("B"), QStringLiteral("z")));
        QVERIFY(!ini.contains(QStringLiteral("B"), QStringLiteral("x")));
    }

private:
    QTemporaryDir dir_;
    QString fileName_;
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
