// The main window's placement in "settings.cfg": written beside the settings without disturbing
// them, read back exactly, absent from older files, never written into a damaged or refused file; and
// where the window starts on screens of different sizes.

#include "shell/settingsfile.h"
#include "shell/windowplacement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvada;

// Registers the placement type so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(kelvada::TWindowPlacement)

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk by the time the helper
// returns.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, which lets comparisons against expected
// content simply fail.
QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a placement from exactly the four fields that the comparisons cover.
TWindowPlacement Placement(const QRect& geometry, bool maximized, const QList<int>& main, const QList<int>& manhole)
{
    TWindowPlacement placement;
    placement.Geometry = geometry;
    placement.Maximized = maximized;
    placement.MainSplitter = main;
    placement.ManholeSplitter = manhole;
    return placement;
}

// Frame margins (left, top, right, bottom) with a 30-pixel title bar; StartPlacement adds them to
// the client geometry, and every start row must still fit the screen with them.
const QMargins kFrame(4, 30, 4, 4);

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString fileName_;

private slots:
    // Runs before each test; it removes both a folder and a file at the path because
    // aDamagedOrRefusedFileIsLeftAlone leaves a folder there, so each test starts with no settings
    // file.
    void init()
    {
        QVERIFY(dir_.isValid());
        fileName_ = dir_.filePath(QStringLiteral("settings.cfg"));
        QDir(fileName_).removeRecursively();
        QFile::remove(fileName_);
    }

    void anOlderFileReadsAsBefore()
    {
        // A file with only [Settings] reads as a default placement; after saving, the old bytes
        // must still be the file's prefix, so the window section is added and the settings are not
        // rewritten.
        const QByteArray old("[Settings]\nConfirmSave=0\nShowSKKTotal=1\nLanguage=german\n");
        WriteFile(fileName_, old);
        QCOMPARE(ReadWindowPlacement(fileName_), TWindowPlacement{});
        // The placement joins the file; the settings read as they did.
        const TWindowPlacement placement = Placement(QRect(12, 40, 1100, 700), false, {180, 900}, {520, 560});
        QVERIFY(SaveWindowPlacement(fileName_, placement));
        TAppSettings settings;
        QString language;
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Read);
        QVERIFY(!settings.ConfirmSave);
        QVERIFY(settings.ShowSKKTotal);
        QCOMPARE(language, QStringLiteral("german"));
        QVERIFY(ReadFile(fileName_).startsWith(old));
        QCOMPARE(ReadWindowPlacement(fileName_), placement);
        // Saving the settings keeps the placement.
        settings.ConfirmSave = true;
        // SaveConfig runs after the placement was written and must keep the window section intact.
        QVERIFY(SaveConfig(fileName_, settings));
        QCOMPARE(ReadWindowPlacement(fileName_), placement);
    }

    void roundTrip_data()
    {
        QTest::addColumn<TWindowPlacement>("placement");
        // The rows cover a negative x kept for a maximised window (the size it returns to) and an
        // empty manhole splitter list that must read back as empty.
        QTest::newRow("normal") << Placement(QRect(0, 0, 1240, 730), false, {197, 1037}, {560, 470});
        QTest::newRow("maximised, with the size it returns to")
            << Placement(QRect(-300, 20, 900, 600), true, {250, 1600}, {700, 900});
        QTest::newRow("never on the manhole page") << Placement(QRect(30, 30, 800, 600), false, {197, 600}, {});
    }
    void roundTrip()
    {
        QFETCH(TWindowPlacement, placement);
        QVERIFY(SaveWindowPlacement(fileName_, placement));
        QCOMPARE(ReadWindowPlacement(fileName_), placement);
        // The settings of a file that had none are the defaults.
        TAppSettings settings;
        QString language;
        QCOMPARE(ReadConfig(fileName_, settings, language), ConfigStatus::Read);
        QVERIFY(settings.ConfirmSave);
        QVERIFY(language.isEmpty());
    }

    // Geometry and splitter sizes are judged separately: a word, a size beyond any screen or a
    // zero width drops the geometry, a bad or negative size drops the splitter, and nine sizes
    // drop only the splitter.
    void unreadableValuesAreNoPlacement_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("geometry");
        QTest::addColumn<int>("mainSizes");
        QTest::newRow("whole") << QByteArray("Left=1\nTop=2\nWidth=3\nHeight=4\nMainSplitter=5,6\n") << true << 2;
        QTest::newRow("a word") << QByteArray("Left=one\nTop=2\nWidth=3\nHeight=4\nMainSplitter=5,x\n") << false << 0;
        QTest::newRow("beyond every screen")
            << QByteArray("Left=1\nTop=2\nWidth=300000000\nHeight=4\nMainSplitter=-5,6\n") << false << 0;
        QTest::newRow("no size") << QByteArray("Left=1\nTop=2\nWidth=0\nHeight=4\n") << false << 0;
        QTest::newRow("too many splitter sizes")
            << QByteArray("Left=1\nTop=2\nWidth=3\nHeight=4\nMainSplitter=1,2,3,4,5,6,7,8,9\n") << true << 0;
    }
    void unreadableValuesAreNoPlacement()
    {
        QFETCH(QByteArray, section);
        WriteFile(fileName_, "[Window]\n" + section);
        const TWindowPlacement placement = ReadWindowPlacement(fileName_);
        QFETCH(bool, geometry);
        QCOMPARE(!placement.Geometry.isEmpty(), geometry);
        QFETCH(int, mainSizes);
        QCOMPARE(placement.MainSplitter.size(), mainSizes);
    }

    void aDamagedOrRefusedFileIsLeftAlone()
    {
        const QByteArray damaged("[Settings]\nConfirmSave=0\ngarbage line\n");
        WriteFile(fileName_, damaged);
        const TWindowPlacement placement = Placement(QRect(0, 0, 900, 700), false, {197, 700}, {});
        // The result is ignored; the check is that a file with a line lacking '=' keeps its bytes
        // and reads as no placement.
        SaveWindowPlacement(fileName_, placement);
        QCOMPARE(ReadFile(fileName_), damaged);
        QCOMPARE(ReadWindowPlacement(fileName_), TWindowPlacement{});
        QFile::remove(fileName_);
        // With a folder at the path, saving must leave it a folder rather than replace it.
        QVERIFY(QDir().mkpath(fileName_));
        SaveWindowPlacement(fileName_, placement);
        QVERIFY(QFileInfo(fileName_).isDir());
    }

    void anUnchangedPlacementIsNotWrittenAgain()
    {
        // The appended comment line survives only if the second save with an identical placement
        // does not touch the file.
        const TWindowPlacement placement = Placement(QRect(5, 6, 900, 700), false, {197, 700}, {400, 300});
        QVERIFY(SaveWindowPlacement(fileName_, placement));
        // Replacing the file would drop the marker that only this copy has.
        WriteFile(fileName_, ReadFile(fileName_) + "; mine\n");
        QVERIFY(SaveWindowPlacement(fileName_, placement));
        QVERIFY(ReadFile(fileName_).endsWith("; mine\n"));
    }

    void startPlacement_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<TWindowPlacement>("kept");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        // The start size of 1240 x 730 plus the frame is 1248 x 764; (1280 - 1248) / 2 + 4 = 20
        // and (770 - 764) / 2 + 30 = 33 give the centred rect; on 1920 x 1050 the same sum gives
        // 340 and 173.
        const QRect laptop(0, 0, 1280, 770); // 1280 x 800 with a panel of 30 pixels
        const QRect centred(20, 33, 1240, 730);
        QTest::newRow("1280 x 800, nothing kept: the whole start size, centred")
            << laptop << TWindowPlacement{} << centred << false;
        // 1248 x 764 does not fit in 1024 x 738, so the window is maximised, with geometry equal
        // to the available area minus the frame: 1016 x 704 at (4, 30).
        QTest::newRow("1024 x 768: maximised")
            << QRect(0, 0, 1024, 738) << TWindowPlacement{} << QRect(4, 30, 1016, 704) << true;
        QTest::newRow("1920 x 1080: the start size, centred")
            << QRect(0, 0, 1920, 1050) << TWindowPlacement{} << QRect(340, 173, 1240, 730) << false;
        QTest::newRow("kept on the screen")
            << laptop << Placement(QRect(100, 60, 900, 600), false, {}, {}) << QRect(100, 60, 900, 600) << false;
        QTest::newRow("kept maximised") << laptop << Placement(QRect(100, 60, 900, 600), true, {}, {})
                                        << QRect(100, 60, 900, 600) << true;
        // A kept rect is used only when it fits with its frame: x 2000 is off this screen, y 10
        // puts the title bar 20 pixels above it, and 1900 x 1000 is too large, so each falls back
        // to the centred start size.
        QTest::newRow("kept on a screen that is gone")
            << laptop << Placement(QRect(2000, 60, 900, 600), false, {}, {}) << centred << false;
        QTest::newRow("kept with the title bar above the screen")
            << laptop << Placement(QRect(100, 10, 900, 600), false, {}, {}) << centred << false;
        QTest::newRow("kept larger than this screen")
            << laptop << Placement(QRect(0, 30, 1900, 1000), false, {}, {}) << centred << false;
    }
    void startPlacement()
    {
        QFETCH(QRect, available);
        QFETCH(TWindowPlacement, kept);
        const TStartPlacement start = StartPlacement(available, kFrame, kept);
        QTEST(start.Geometry, "geometry");
        QTEST(start.Maximized, "maximized");
        // The window and its frame lie on the screen.
        QVERIFY(available.contains(start.Geometry.marginsAdded(kFrame)));
    }
};

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
