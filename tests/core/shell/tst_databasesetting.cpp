// The database the window program opens, as kept in "settings.cfg": a round trip beside the other
// settings, no password ever in the file, a line break that cannot start an entry of its own, and
// the TLS mode that follows the host.

#include "shell/databasesetting.h"
#include "shell/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

namespace {

// A file that cannot be opened yields empty bytes, so a missing file reads as empty.
QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file with the given bytes.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Lets TDatabaseSetting serve as a column type in roundTrip_data.
Q_DECLARE_METATYPE(TDatabaseSetting)

class TestDatabaseSetting : public QObject {
    Q_OBJECT
private slots:
    // dir_ is shared by all tests, so settings.cfg is removed before each one, and each test
    // starts with no file.
    void init()
    {
        QVERIFY(dir_.isValid());
        fileName_ = dir_.filePath(QStringLiteral("settings.cfg"));
        QFile::remove(fileName_);
    }

    void withoutASectionTheFileIsOpened()
    {
        // Neither a missing file nor a file without database entries yields anything but the
        // default setting.
        QCOMPARE(ReadDatabaseSetting(fileName_), TDatabaseSetting());
        WriteFile(fileName_, "[Settings]\nConfirmSave=0\n");
        QCOMPARE(ReadDatabaseSetting(fileName_), TDatabaseSetting());
    }

    void roundTrip_data()
    {
        QTest::addColumn<TDatabaseSetting>("setting");
        QTest::newRow("server far away") << TDatabaseSetting{true,
                                                             QStringLiteral("db.plant.example"),
                                                             QStringLiteral("5433"),
                                                             QStringLiteral("kelvada"),
                                                             QStringLiteral("sales"),
                                                             QStringLiteral("verify-full")};
        // Quotes, semicolons, '#', '=', '%' and accented letters could be read as comment starts,
        // separators or escapes, yet must come back unchanged.
        QTest::newRow("names with quotes, accents and signs")
            << TDatabaseSetting{true,
                                QStringLiteral("/var/run/postgresql"),
                                {},
                                QStringLiteral("Ár \"ajánlat\" 'B' ; #1 = %20"),
                                QStringLiteral("józsef@iroda"),
                                QStringLiteral("disable")};
        // With the first field false, the host and the other details are still written and read
        // back.
        QTest::newRow("back to the file, the server's details kept") << TDatabaseSetting{false,
                                                                                         QStringLiteral("10.0.0.7"),
                                                                                         {},
                                                                                         QStringLiteral("team"),
                                                                                         QStringLiteral("eva"),
                                                                                         QStringLiteral("require")};
    }

    void roundTrip()
    {
        QFETCH(TDatabaseSetting, setting);
        // The file starts with a comment line and other settings, to show that saving the database
        // setting rewrites only its own entries.
        WriteFile(fileName_, "; my notes\n[Settings]\nConfirmSave=0\nLanguage=german\n");
        QVERIFY(SaveDatabaseSetting(fileName_, setting).ok());
        QCOMPARE(ReadDatabaseSetting(fileName_), setting);
        // The other settings and the user's notes stay.
        TAppSettings other;
        QString language;
        QCOMPARE(ReadConfig(fileName_, other, language), ConfigStatus::Read);
        QCOMPARE(other.ConfirmSave, false);
        QCOMPARE(language, QStringLiteral("german"));
        QVERIFY(ReadFile(fileName_).startsWith("; my notes"));
        // Saving the other settings keeps the database's.
        QVERIFY(SaveConfig(fileName_, other).ok());
        QCOMPARE(ReadDatabaseSetting(fileName_), setting);
    }

    void noPasswordIsEverWritten()
    {
        QVERIFY(SaveDatabaseSetting(fileName_, {true, QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("d"),
                                                QStringLiteral("u"), QStringLiteral("prefer")})
                    .ok());
        // No key or value containing "pass", in any case, may appear in the file.
        QVERIFY(!ReadFile(fileName_).toLower().contains("pass"));
    }

    void aLineBreakStartsNoEntry()
    {
        // The host and database contain line breaks followed by text shaped as a Password entry
        // and an [Other] section header.
        TDatabaseSetting setting{
            true, QStringLiteral("host\nPassword=leaked"), {}, QStringLiteral("db\r\n[Other]"), QStringLiteral("u"),
            {}};
        QVERIFY(SaveDatabaseSetting(fileName_, setting).ok());
        const QByteArray text = ReadFile(fileName_);
        // Neither text may start a line in the saved file.
        QVERIFY2(!text.contains("\nPassword="), text.constData());
        QVERIFY2(!text.contains("\n[Other]"), text.constData());
        const TDatabaseSetting read = ReadDatabaseSetting(fileName_);
        // Reading back gives the values with the line breaks removed: "host\nPassword=leaked"
        // becomes "hostPassword=leaked".
        QCOMPARE(read.host, QStringLiteral("hostPassword=leaked"));
        QCOMPARE(read.database, QStringLiteral("db[Other]"));
    }

    void aRefusedFileIsNotReplaced()
    {
        // A folder in the place of the file is refused: saving fails, the folder stays, and
        // reading gives the defaults.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder.cfg")));
        const QString folder = dir_.filePath(QStringLiteral("folder.cfg"));
        QVERIFY(!SaveDatabaseSetting(folder, {true, {}, {}, QStringLiteral("d"), {}, {}}).ok());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(ReadDatabaseSetting(folder), TDatabaseSetting());
    }

    void tlsModeFollowsTheHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        // With no mode chosen, the mode follows the host. No host, or a path, gives disable.
        // Exactly localhost or a loopback address gives prefer. Any other name or address gives
        // verify-full.
        QTest::newRow("default socket") << QString() << QString() << QStringLiteral("disable");
        QTest::newRow("socket folder") << QStringLiteral("/run/postgresql") << QString() << QStringLiteral("disable");
        QTest::newRow("localhost") << QStringLiteral("localhost") << QString() << QStringLiteral("prefer");
        QTest::newRow("loopback v4") << QStringLiteral("127.0.0.1") << QString() << QStringLiteral("prefer");
        QTest::newRow("loopback v6") << QStringLiteral("::1") << QString() << QStringLiteral("prefer");
        QTest::newRow("a name") << QStringLiteral("db.plant.example") << QString() << QStringLiteral("verify-full");
        // Names that only begin like localhost or a loopback address get verify-full.
        QTest::newRow("a name like localhost")
            << QStringLiteral("localhost.evil.example") << QString() << QStringLiteral("verify-full");
        QTest::newRow("a name like a loopback address")
            << QStringLiteral("127.0.0.1.evil.example") << QString() << QStringLiteral("verify-full");
        QTest::newRow("an address") << QStringLiteral("192.168.1.20") << QString() << QStringLiteral("verify-full");
        // A known chosen mode wins over the host's default. An unknown word such as "none" falls
        // back to the default, here verify-full.
        QTest::newRow("chosen") << QStringLiteral("db.plant.example") << QStringLiteral("require")
                                << QStringLiteral("require");
        QTest::newRow("unknown word") << QStringLiteral("db.plant.example") << QStringLiteral("none")
                                      << QStringLiteral("verify-full");
    }

    void tlsModeFollowsTheHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        // Only the host and the chosen mode vary; the other fields stay fixed.
        QCOMPARE(EffectiveSSLMode({true, host, {}, QStringLiteral("d"), {}, chosen}), used);
    }

private:
    QTemporaryDir dir_;
    QString fileName_;
};

QTEST_GUILESS_MAIN(TestDatabaseSetting)
#include "tst_databasesetting.moc"
