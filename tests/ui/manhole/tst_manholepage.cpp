// The manhole page offscreen: the real main window on a copy of the delivered database (a file, then a
// database of the test server), a project and a section made by SQL, manholes entered through the page only (typing,
// leaving fields, choosing from the lists, picking angles on the dial, pressing Save), every message answered by the
// scripted prompter, and the stored rows compared with the command-line generator.

#include "cli/dispatcher.h"
#include "engines.h"
#include "manhole/elevationdrawing.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/app/settingsdialog.h"
#include "ui/common/languagetexts.h"
#include "ui/common/navnodes.h"
#include "ui/documents/documentcommands.h"
#include "ui/documents/modlistwindow.h"
#include "ui/manhole/dirangledialog.h"
#include "ui/manhole/elevationpanel.h"
#include "ui/manhole/manholepage.h"
#include "windowdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::OnServer;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kUpdated = QStringLiteral("Database updated successfully.");
const QString kNotFilled = QStringLiteral("Field must be filled.");
const QString kInvalid = QStringLiteral("Invalid value.");

// Sends a focus-out event straight to the widget. The code that runs when a field is left then
// runs, while the window's real focus does not move.
void Leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// The user types into a field (replacing its text) and leaves it.
void Type(QLineEdit* field, const QString& text)
{
    field->setText(text);
    Leave(field);
}

// The user chooses the item with this text (or starting with it) and leaves the list.
// The text a list shows for a catalogue code ("LYUK" is offered as "CSE SOCKET").
QString Shown(const QString& code)
{
    // Any other code is returned unchanged; the two customer codes share one shown text.
    if (code == QLatin1String("LYUK")) return QStringLiteral("SOCKET");
    if (code == QLatin1String("MEGRENDELOI") || code == QLatin1String("HOZOTT")) return QStringLiteral("CUSTOM");
    return code;
}

// Looks for the exact code, then for the exact shown text, then for the first item that ends in a
// space followed by that text. For example, "LYUK" finds no item, "SOCKET" finds none either, and
// "CSE SOCKET" matches by its end.
void Choose(QComboBox* combo, const QString& code)
{
    int index = combo->findText(code);
    const QString text = index >= 0 ? code : Shown(code);
    if (index < 0) index = combo->findText(text);
    for (int i = 0; index < 0 && i < combo->count(); ++i)
        if (combo->itemText(i).endsWith(QLatin1Char(' ') + text)) index = i;
    // On failure the message lists every item of the combo. QVERIFY2 returns from Choose only, so
    // the caller goes on with the test already marked failed.
    QVERIFY2(index >= 0,
             qPrintable(QStringLiteral("%1 has no item %2 (items: %3)").arg(combo->objectName(), text).arg([combo] {
                 QStringList items;
                 for (int i = 0; i < combo->count(); ++i)
                     items << combo->itemText(i);
                 return items.join(QStringLiteral(", "));
             }())));
    combo->setCurrentIndex(index);
    // setCurrentIndex does not send activated, which only a user's choice sends, so the signal is
    // emitted here before the list is left.
    emit combo->activated(index);
    Leave(combo);
}

void Check(QCheckBox* box, bool on)
{
    box->setChecked(on);
    Leave(box);
}

// One manhole as the user enters it and as the command line is told.
struct Entry {
    QString system;
    QString levelDiff; // cm; empty: from the levels
    QString surface;
    // The surface and flow levels are typed only when levelDiff is empty; 105.30 and 102.85 give
    // 245 cm.
    QString flow;
    QString lowerPart; // cm, "AK"
    // Wall width as the combo shows it, for example 90 becomes "90".
    int wall = 0;
    bool sludgePit = false;
    QString cover;
    QString coverThickness; // customer cover
    QString base;
    QStringList connectors; // CODE:DIAMETER:FALL:ANGLE, angle "dial:N" picks N on the dial
    QString hole;           // TYPE:DM:TOP:LEFT
    bool autoRings = false; // rubber rings counted by the program
};

} // namespace

// Lets Entry be a column of QTest data.
Q_DECLARE_METATYPE(Entry)

class TestManholePage : public QObject {
    Q_OBJECT

    QString startDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::WindowDatabase> db_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    // The window is built on the prompter and opens the database, so cleanup resets it first.
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    TManholePage& mnh() { return window_->manholePage(); }
    QTreeWidgetItem* current() { return window_->tvNav->currentItem(); }

    // Gives each slot a fresh temporary folder as its current directory, with a window database in
    // it, one project and two sections, so no slot sees another's rows.
    void start(const QStringList& sql = {})
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        db_ = std::make_unique<test::WindowDatabase>(dir_->path());
        {
            // The dataset lives only for this block, so it is closed before the window opens the
            // database.
            Dataset ds;
            ds.setDatabaseName(db_->name());
            // Project 1 with sections S (1) and L (2). L differs only in hagcso, which
            // ladderOffersOnly100 relies on.
            ds.execSQL(QStringLiteral(
                "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, szallmod) "
                "VALUES (1, 'P', 'N', 'TORVA', 'HUF', 1, 'HUF', 'M')"));
            ds.execSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, "
                                      "hagcso) VALUES (1, 1, 'S', 4095, 0, 0, 'N'), (1, 2, 'L', 4095, 0, 0, 'I')"));
            // The extra statements run after the base rows, so they can refer to project 1 and
            // section 1.
            for (const QString& statement : sql)
                ds.execSQL(statement);
        }
        AppSettings().ConfirmSave = false;
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        QVERIFY(db_->openedAs(window_->datasets().dsCom.databaseName()));
        // A fixed size keeps the page layout and the grabbed pictures the same on every run.
        window_->resize(1280, 800);
        window_->show();
        // Waits until the window is on screen, because the isVisible checks need a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // First field of the first row as text, or empty when the query returns no row.
    QString value(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(db_->name());
        RunQuery(ds, sql);
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    // Each row becomes its fields joined by '|', the same shape that generated returns, so the two
    // lists compare directly.
    QStringList rows(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(db_->name());
        RunQuery(ds, sql);
        QStringList out;
        for (; !ds.eof(); ds.next()) {
            QStringList fields;
            for (int i = 0; i < ds.fieldCount(); ++i)
                fields << ds.field(i).asString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    // The project root's first child is the project made by start. Returns null when no section
    // has the name.
    QTreeWidgetItem* section(const QString& name = QStringLiteral("S"))
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* project = w().tnPrj->child(0);
        project->setExpanded(true);
        for (int i = 0; i < project->childCount(); ++i)
            if (project->child(i)->text(0) == name) return project->child(i);
        return nullptr;
    }

    // The name prompt is scripted before Insert is pressed, because the prompt is shown while the
    // key is handled. The new node is then the current item.
    QTreeWidgetItem* newManhole(const QString& name, const QString& sectionName = QStringLiteral("S"))
    {
        QTreeWidgetItem* s = section(sectionName);
        w().tvNav->setCurrentItem(s);
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Manhole:"), Answer::Yes, name);
        QTest::keyClick(w().tvNav, Qt::Key_Insert);
        return current();
    }

    // Looks only under section S.
    QTreeWidgetItem* manholeNode(const QString& name)
    {
        QTreeWidgetItem* s = section();
        s->setExpanded(true);
        for (int i = 0; i < s->childCount(); ++i)
            if (s->child(i)->text(0) == name) return s->child(i);
        return nullptr;
    }

    // Saves by clicking the button, as a user does. checkRulesFromThePage calls SaveManhole
    // directly instead.
    void save() { QTest::mouseClick(mnh().bSaveManhole, Qt::LeftButton); }

    // Object name of the window's focus widget, compared with the control that a failed check must
    // focus. It is empty when nothing has focus.
    QString focused() const
    {
        QWidget* f = window_->focusWidget();
        return f ? f->objectName() : QString();
    }

    void shot(const QString& name)
    {
        const QByteArray folder = qgetenv("KELVADA_SHOTS");
        // Pending layouts first, as the event loop would run them before painting.
        QApplication::processEvents();
        // Pictures are written only when KELVADA_SHOTS names a folder; each one is saved there as
        // name.png.
        if (!folder.isEmpty()) w().grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + ".png");
    }

    // Enters a manhole through the page.
    void enter(const Entry& e)
    {
        // The system is chosen before the connector rows are filled, because it decides how many
        // rows exist, two for VA. Each field is left after it is set, as a user would leave it.
        TManholePage& p = mnh();
        // With an empty levelDiff the two levels are typed and the page works out the difference;
        // otherwise the difference itself is typed.
        if (e.levelDiff.isEmpty()) {
            Type(p.eMnhSurfLevel, e.surface);
            Type(p.eMnhFlowLevel, e.flow);
        } else {
            Type(p.eMnhLevelDiff, e.levelDiff);
        }
        // Combo texts by system code. An unknown code gives an empty text, which Choose reports as
        // missing.
        const QMap<QString, QString> captions{
            {"80", "80"}, {"100", "100"}, {"AK", "Mixed with Chamber"}, {"VA", "Sinkhole system"}};
        Choose(p.cbMnhSystem, captions.value(e.system));
        Choose(p.cbMnhWallWidth, QString::number(e.wall));
        if (!e.lowerPart.isEmpty()) Type(p.eMnhLPHeight, e.lowerPart);
        if (e.sludgePit) Check(p.cbMnhSludgePit, true);
        Choose(p.cbMnhCoverModule, e.cover);
        if (!e.coverThickness.isEmpty()) Type(p.eMnhCoverThickness, e.coverThickness);
        if (!e.base.isEmpty()) Choose(p.cbMnhBaseModule, e.base);
        if (e.autoRings) Check(p.cbMnhAutoCalcRubRingNo, true);
        for (int row = 0; row < e.connectors.size(); ++row) {
            const QStringList f = e.connectors[row].split(QLatin1Char(':'));
            const auto slot = static_cast<std::size_t>(row);
            Choose(p.cbMnhPCUType[slot], f[0]);
            // A catalogue connector locks its diameter, so the diameter is typed only where the
            // field is open, as for a socket; "KG315::0:0" leaves it empty.
            if (p.eMnhPCUDm[slot]->isEnabled()) Type(p.eMnhPCUDm[slot], f[1]);
            if (p.eMnhPCUFall[slot]->isEnabled()) Type(p.eMnhPCUFall[slot], f[2]);
            // An angle that starts with 'd' is picked on the dial with the number after it, so
            // "d90" gives 90. Otherwise the angle is typed unless the field is locked, as the
            // outflow's is.
            if (f[3].startsWith(QLatin1Char('d')))
                pickOnDial(row + 1, f[3].mid(1).toInt());
            else if (p.eMnhPCUAngle[slot]->isEnabled())
                Type(p.eMnhPCUAngle[slot], f[3]);
        }
        if (!e.hole.isEmpty()) {
            const QStringList f = e.hole.split(QLatin1Char(':'));
            // The hole fields are used only while the base module's cover group is shown, which
            // depends on the chosen base module.
            QVERIFY(p.gbMnhBaseModuleCover->isVisible());
            Choose(p.cbMnhBMCType, f[0]);
            Type(p.eMnhMBCDm, f[1]);
            Type(p.eMnhMBCTD, f[2]);
            Type(p.eMnhMBCLD, f[3]);
        }
    }

    // Opens the dial of a row, clicks the marker position of the angle and presses OK.
    void pickOnDial(int row, int angle)
    {
        mnh().SetAngleButtonClick(row, [angle](TfDirAngle& dialog) {
            const double rad = qDegreesToRadians(static_cast<double>(angle));
            // The dial's centre is (153, 153) and its markers lie 112 pixels out. Angle 0 is at
            // the bottom, 90 at the left (41, 153), 180 at the top and 270 at the right.
            const QPoint at(qRound(153 - 112 * std::sin(rad)), qRound(153 + 112 * std::cos(rad)));
            QTest::mouseClick(dialog.imgAngleGraph, Qt::LeftButton, {}, at);
            // The dialog is accepted only when it read the click as the same angle. A miss leaves
            // the field as it was, and the comparison below then fails.
            return dialog.angle() == angle ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QCOMPARE(mnh().eMnhPCUAngle[static_cast<std::size_t>(row - 1)]->text(), QString::number(angle));
    }

    // The command line's stack for the same manhole: type|code|count rows.
    QStringList generated(const Entry& e, const QString& levelDiffCm, int* rubberRings = nullptr)
    {
        // Lengths in cm are multiplied by ten, so a level difference of 300 is sent as 3000. The
        // jointing is read from the page's radio button: G for rubber, C otherwise.
        QStringList args{QStringLiteral("generate"),
                         QStringLiteral("--db"),
                         db_->name(),
                         QStringLiteral("--manufacturer"),
                         QStringLiteral("TORVA"),
                         QStringLiteral("--weight-limit"),
                         QStringLiteral("4095"),
                         QStringLiteral("--system"),
                         e.system,
                         QStringLiteral("--level-diff"),
                         QString::number(levelDiffCm.toInt() * 10),
                         QStringLiteral("--wall"),
                         QString::number(e.wall),
                         QStringLiteral("--jointing"),
                         mnh().rbMnhRubberJointing->isChecked() ? QStringLiteral("G") : QStringLiteral("C"),
                         QStringLiteral("--cover"),
                         e.cover,
                         QStringLiteral("--json")};
        if (!e.lowerPart.isEmpty()) args << QStringLiteral("--lower-part") << QString::number(e.lowerPart.toInt() * 10);
        if (!e.coverThickness.isEmpty()) args << QStringLiteral("--cover-height") << e.coverThickness;
        if (e.sludgePit) args << QStringLiteral("--sand-trap");
        // A VA manhole adds --cunette, which the sinkhole page turns on by itself, and its falls
        // are sent as 0.
        if (e.system == QLatin1String("VA")) args << QStringLiteral("--cunette");
        if (!e.base.isEmpty()) args << QStringLiteral("--base") << e.base;
        for (QString c : e.connectors) {
            QStringList f = c.split(QLatin1Char(':'));
            // The dial marker is dropped, so "d90" becomes "90".
            if (f[3].startsWith(QLatin1Char('d'))) f[3] = f[3].mid(1);
            if (e.system == QLatin1String("VA")) f[2] = QStringLiteral("0");
            args << QStringLiteral("--connector") << f.join(QLatin1Char(':'));
        }
        if (!e.hole.isEmpty()) args << QStringLiteral("--hole") << e.hole;
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // A nonzero exit is logged with the arguments and both outputs; the stack is then read
        // from whatever JSON came out.
        const int exitCode = RunCommandLine(args, outStream, errStream);
        if (exitCode != 0) qWarning() << args << out << err;
        QStringList stack;
        const QJsonObject result = QJsonDocument::fromJson(out.toUtf8()).object();
        // Set to -1 when the result has no rubberRings number.
        if (rubberRings) *rubberRings = result.value(QStringLiteral("rubberRings")).toInt(-1);
        for (const QJsonValue m : result.value(QStringLiteral("modules")).toArray()) {
            const QJsonObject o = m.toObject();
            QString code = o.value(QStringLiteral("code")).toString();
            const QString type = o.value(QStringLiteral("type")).toString();
            // Customer covers are stored with their thickness.
            if (type == QLatin1String("AF") && code == QLatin1String("MEGRENDELOI"))
                code += QLatin1Char(' ') + QString::number(o.value(QStringLiteral("height")).toInt());
            // Sockets and connectors brought by the customer are stored with their diameter.
            if (type == QLatin1String("CSE") && (code == QLatin1String("LYUK") || code == QLatin1String("HOZOTT")))
                for (const QString& c : e.connectors)
                    if (c.startsWith(code + QLatin1Char(':')))
                        code += QLatin1Char(' ') + c.section(QLatin1Char(':'), 1, 1);
            stack << type + QLatin1Char('|') + code + QLatin1Char('|') +
                         QString::number(o.value(QStringLiteral("count")).toInt());
        }
        return stack;
    }

    // A "100" manhole of 300 cm with a cover and an outflow, ready to save.
    void enterStandard()
    {
        Entry e;
        e.system = QStringLiteral("100");
        e.levelDiff = QStringLiteral("300");
        e.wall = 90;
        e.cover = QStringLiteral("D400-625");
        // The outflow KG315 has no diameter (the catalogue gives one), no fall and angle 0.
        e.connectors = {QStringLiteral("KG315::0:0")};
        enter(e);
    }

    // A manhole of each system as entered for the connector rows: three connectors where the system
    // takes them, the sinkhole's one.
    static Entry systemEntry(const QString& system)
    {
        Entry e;
        e.system = system;
        if (system == QLatin1String("VA")) {
            e.levelDiff = QStringLiteral("180");
            e.wall = 70;
            e.sludgePit = true;
            e.cover = QStringLiteral("RACS32");
            e.connectors = {QStringLiteral("VA160::0:0")};
        } else if (system == QLatin1String("AK")) {
            e.levelDiff = QStringLiteral("420");
            e.lowerPart = QStringLiteral("150");
            e.wall = 90;
            e.cover = QStringLiteral("B125-625");
            e.connectors = {QStringLiteral("KG315::0:0"), QStringLiteral("KG250::0:90"),
                            QStringLiteral("KG200::0:270")};
        } else if (system == QLatin1String("80")) {
            e.levelDiff = QStringLiteral("300");
            e.wall = 90;
            e.cover = QStringLiteral("D400-625");
            e.connectors = {QStringLiteral("KG200::0:0"), QStringLiteral("KG160::0:180"),
                            QStringLiteral("KG160::0:90")};
        } else {
            e.levelDiff = QStringLiteral("300");
            e.wall = 90;
            e.cover = QStringLiteral("D400-625");
            e.connectors = {QStringLiteral("KG315::0:0"), QStringLiteral("KG200::0:90"),
                            QStringLiteral("KG200::0:270")};
        }
        return e;
    }

    // The connector rows of the page: as many as the system takes, each of them shown and usable,
    // none beyond.
    void verifyConnectorRows(const QString& system)
    {
        // The sinkhole takes two rows; every other system takes kMaxPCURows.
        const int rows = system == QLatin1String("VA") ? 2 : TManholePage::kMaxPCURows;
        TManholePage& p = mnh();
        QCOMPARE(p.PCURowCount(), rows);
        for (int i = 0; i < TManholePage::kMaxPCURows; ++i) {
            const auto row = static_cast<std::size_t>(i);
            const QString where = system + QStringLiteral(", row ") + QString::number(i + 1);
            // isVisibleTo the page checks what the page shows, whatever the window's own state.
            // Rows past the count must be hidden, not just emptied.
            QVERIFY2(p.lMnhPCURow[row]->isVisibleTo(p.pMnh) == (i < rows), qPrintable(where));
            QVERIFY2(p.cbMnhPCUType[row]->isVisibleTo(p.pMnh) == (i < rows), qPrintable(where));
            QVERIFY2(p.eMnhPCUAngle[row]->isVisibleTo(p.pMnh) == (i < rows), qPrintable(where));
            if (i < rows) QVERIFY2(p.cbMnhPCUType[row]->count() > 0, qPrintable(where));
        }
    }

private slots:
    void initTestCase()
    {
        InitResources();
        // The C locale fixes the decimal point, so labels such as "290.0 [cm]" compare as written.
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
    }

    void cleanup()
    {
        // allSeen is checked while the prompter still exists, and only when start made one.
        if (prompter_) QVERIFY(prompter().allSeen());
        // The window goes first, because it was built on the prompter and opened the database.
        window_.reset();
        prompter_.reset();
        db_.reset();
        // Settings, resource strings and language texts are reset, because slots such as
        // languageSwitchRelabelsTheOpenManhole change them.
        AppSettings() = TAppSettings{};
        ResetResStrings();
        LanguageTexts().clear();
        // The start folder is made current again before the temporary folder is removed.
        QDir::setCurrent(startDir_);
        dir_.reset();
        // unwritableDatabase shortens the wait for a lock, so the default wait is restored here.
        Dataset::setBusyTimeout(Dataset::kDefaultBusyTimeoutMs);
    }

    // Each rule reached from the page shows its message and focuses its control; nothing is stored.
    void checkRulesFromThePage_data()
    {
        // Each row names one edit, the error it must bring and the object name of the control that
        // must hold the focus afterwards.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("control");
        QTest::newRow("empty level difference") << "leveldiff=" << kNotFilled << "eMnhLevelDiff";
        QTest::newRow("letters in the level difference") << "leveldiff=3x" << kInvalid << "eMnhLevelDiff";
        QTest::newRow("no cover") << "nocover" << kNotFilled << "cbMnhCoverModule";
        QTest::newRow("no outflow") << "nooutflow"
                                    << "No pipe connector unit specified for outflow."
                                    << "cbMnhPCUType1";
        QTest::newRow("inflow angle 360") << "angle=360" << kInvalid << "eMnhPCUAngle2";
        QTest::newRow("inflow angle not a multiple of 5") << "angle=92"
                                                          << "The value of direction angle must be a multiple of 5."
                                                          << "eMnhPCUAngle2";
        QTest::newRow("same angle twice") << "angle=0" << kInvalid << "eMnhPCUAngle2";
        QTest::newRow("fall height too big") << "fall=5000"
                                             << "The specified fall height (5000mm) is greater than the allowed "
                                                "maximum (610mm)."
                                             << "eMnhPCUFall2";
        QTest::newRow("empty fall height") << "fall=" << kNotFilled << "eMnhPCUFall2";
        QTest::newRow("surface level not a number") << "surf=1o5" << kInvalid << "eMnhSurfLevel";
        QTest::newRow("no system") << "nosystem" << kNotFilled << "cbMnhSystem";
        QTest::newRow("no wall width") << "nowall" << kNotFilled << "cbMnhWallWidth";
        // A missing jointing is reported on the wall width, because in "100" the width decides the
        // jointing.
        QTest::newRow("no jointing") << "nojointing"
                                     << "Jointing type must be chosen."
                                     << "cbMnhWallWidth";
        QTest::newRow("mixed: no lower part") << "lowerpart=" << kNotFilled << "eMnhLPHeight";
        QTest::newRow("mixed: lower part as high as the manhole")
            << "lowerpart=300"
            << "The height of the lower part must be less than level difference."
            << "eMnhLPHeight";
        QTest::newRow("empty cover thickness") << "thickness=" << kNotFilled << "eMnhCoverThickness";
        QTest::newRow("cover thickness 0") << "thickness=0" << kInvalid << "eMnhCoverThickness";
        QTest::newRow("without base module, no height") << "monolithic=" << kNotFilled << "eMnhMBMHeight";
        QTest::newRow("without base module, too high")
            << "monolithic=300"
            << "The height of the monolite base modul must be greater than 0 and less than the level difference."
            << "eMnhMBMHeight";
    }

    void checkRulesFromThePage()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        QFETCH(QString, control);
        start();
        newManhole(QStringLiteral("M"));
        enterStandard();
        TManholePage& p = mnh();
        // The base module and a second connector let the fall, angle and monolithic rows reach
        // their checks. The only inflow gets 180 by itself, so "angle=0" repeats the outflow's
        // angle.
        Choose(p.cbMnhBaseModule, QStringLiteral("100/100-90"));
        Choose(p.cbMnhPCUType[1], QStringLiteral("KG200"));
        const QString arg = edit.section(QLatin1Char('='), 1);
        // These values are set without leaving the field, so only the check at save meets them.
        if (edit.startsWith(QLatin1String("leveldiff="))) p.eMnhLevelDiff->setText(arg);
        if (edit == QLatin1String("nocover")) p.cbMnhCoverModule->setCurrentIndex(-1);
        if (edit == QLatin1String("nooutflow")) p.cbMnhPCUType[0]->setCurrentIndex(-1);
        if (edit.startsWith(QLatin1String("angle="))) p.eMnhPCUAngle[1]->setText(arg);
        if (edit.startsWith(QLatin1String("fall="))) p.eMnhPCUFall[1]->setText(arg);
        if (edit.startsWith(QLatin1String("surf="))) p.eMnhSurfLevel->setText(arg);
        if (edit == QLatin1String("nosystem")) p.cbMnhSystem->setCurrentIndex(-1);
        if (edit == QLatin1String("nowall")) p.cbMnhWallWidth->setCurrentIndex(-1);
        if (edit == QLatin1String("nojointing")) {
            // An auto-exclusive radio button cannot be unchecked with setChecked(false), so its
            // exclusivity is turned off first.
            p.rbMnhFlangedJointing->setAutoExclusive(false);
            p.rbMnhFlangedJointing->setChecked(false);
        }
        if (edit.startsWith(QLatin1String("lowerpart="))) {
            // After the switch to the mixed system the cover and the outflow are chosen again. A
            // lower part of 300 equals enterStandard's level difference of 300.
            Choose(p.cbMnhSystem, QStringLiteral("Mixed with Chamber"));
            Type(p.eMnhLPHeight, arg);
            Choose(p.cbMnhCoverModule, QStringLiteral("D400-625"));
            Choose(p.cbMnhPCUType[0], QStringLiteral("KG315"));
        }
        if (edit.startsWith(QLatin1String("thickness="))) {
            Choose(p.cbMnhCoverModule, QStringLiteral("MEGRENDELOI"));
            Type(p.eMnhCoverThickness, arg);
        }
        if (edit.startsWith(QLatin1String("monolithic="))) {
            // Without a base module the monolithic height is asked for. 300 equals the level
            // difference, so it is not less than it.
            Check(p.cbMnhWOBasemodule, true);
            Type(p.eMnhMBMHeight, arg);
        }
        prompter().expect(Kind::Error, message);
        // Saves directly with the current node; the single scripted error is the only prompt the
        // script allows.
        p.SaveManhole(current());
        QVERIFY(prompter().allSeen());
        QCOMPARE(focused(), control);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna")), QStringLiteral("0"));
    }

    // A sinkhole without connector is told to drill a shaft module and is saved; a mixed manhole with a
    // low lower part is warned about and saved.
    void noticesThatDoNotStopTheSave()
    {
        start();
        newManhole(QStringLiteral("V"));
        Entry va;
        va.system = QStringLiteral("VA");
        va.levelDiff = QStringLiteral("180");
        va.wall = 70;
        va.cover = QStringLiteral("RACS32");
        enter(va);
        // The missing connector comes as an Error, yet the save goes on to the success message.
        prompter().expect(Kind::Error, QStringLiteral("No pipe connector unit specified for manhole.|You have to "
                                                      "drill hole on a shaft module!"));
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(HasNodeData(current()));
        newManhole(QStringLiteral("K"));
        Entry ak;
        ak.system = QStringLiteral("AK");
        ak.levelDiff = QStringLiteral("400");
        ak.lowerPart = QStringLiteral("110");
        ak.wall = 90;
        ak.cover = QStringLiteral("B125-625");
        ak.connectors = {QStringLiteral("KG200::0:0")};
        enter(ak);
        // A lower part of 110 is under the 115 that the warning names, and the warning does not
        // stop the save.
        prompter().expect(Kind::Warning, QStringLiteral("The lower part is too low (min. 115cm)."));
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(HasNodeData(current()));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna")), QStringLiteral("2"));
    }

    // The sinkhole: two connector rows, the cunette, no taper or base module to choose, "Upper Module:";
    // the outflow and inflow share their connector.
    void sinkholeLayout()
    {
        start();
        newManhole(QStringLiteral("V"));
        TManholePage& p = mnh();
        Type(p.eMnhLevelDiff, QStringLiteral("180"));
        Choose(p.cbMnhSystem, QStringLiteral("Sinkhole system"));
        QCOMPARE(p.PCURowCount(), 2);
        // Row 2 is shown and row 3 is hidden.
        QVERIFY(p.cbMnhPCUType[1]->isVisibleTo(w().pMnh) && !p.cbMnhPCUType[2]->isVisibleTo(w().pMnh));
        QVERIFY(p.cbMnhCunette->isChecked());
        QVERIFY(!p.cbMnhTaperModule->isEnabled() && !p.cbMnhBaseModule->isEnabled());
        QCOMPARE(p.lMnhTaperModule->text(), QStringLiteral("Upper Module:"));
        QVERIFY(p.rbMnhFlangedJointing->isChecked());
        // Choosing the outflow after the inflow gives the inflow the same connector, VA200, with
        // its diameter of 200.
        Choose(p.cbMnhPCUType[1], QStringLiteral("VA160"));
        Choose(p.cbMnhPCUType[0], QStringLiteral("VA200"));
        QCOMPARE(p.cbMnhPCUType[1]->currentText(), p.cbMnhPCUType[0]->currentText());
        QCOMPARE(p.eMnhPCUDm[1]->text(), QStringLiteral("200"));
        shot(QStringLiteral("sinkhole"));
    }

    // In "100" the wall width decides the jointing; a changed width unselects the taper.
    void wallWidthSwitchesJointing()
    {
        start();
        newManhole(QStringLiteral("W"));
        TManholePage& p = mnh();
        Type(p.eMnhLevelDiff, QStringLiteral("300"));
        Choose(p.cbMnhSystem, QStringLiteral("100"));
        // A width of 120 brings rubber jointing and opens the ring count. Going back to 90 brings
        // flanged jointing back, clears the taper chosen for 120 and closes the ring count.
        Choose(p.cbMnhWallWidth, QStringLiteral("120"));
        QVERIFY(p.rbMnhRubberJointing->isChecked());
        QVERIFY(p.eMnhRubRingNo->isEnabled());
        Choose(p.cbMnhTaperModule, QStringLiteral("100/62-60-120"));
        Choose(p.cbMnhWallWidth, QStringLiteral("90"));
        QVERIFY(p.rbMnhFlangedJointing->isChecked());
        QCOMPARE(p.cbMnhTaperModule->currentIndex(), -1);
        QVERIFY(!p.eMnhRubRingNo->isEnabled());
    }

    // A socket clears and opens its diameter, a catalogue connector shows its own, locked; the only
    // inflow gets 180; the outflow angle is 0 and never editable.
    void connectorRows()
    {
        start();
        newManhole(QStringLiteral("C"));
        enterStandard();
        TManholePage& p = mnh();
        QCOMPARE(p.eMnhPCUDm[0]->text(), QStringLiteral("315"));
        QVERIFY(!p.eMnhPCUDm[0]->isEnabled() && !p.eMnhPCUAngle[0]->isEnabled());
        QCOMPARE(p.eMnhPCUAngle[0]->text(), QStringLiteral("0"));
        // A socket empties its diameter and opens it, starts with a fall of 0 and, as the only
        // inflow, gets 180.
        Choose(p.cbMnhPCUType[1], QStringLiteral("LYUK"));
        QCOMPARE(p.eMnhPCUDm[1]->text(), QString());
        QVERIFY(p.eMnhPCUDm[1]->isEnabled());
        QCOMPARE(p.eMnhPCUFall[1]->text(), QStringLiteral("0"));
        QCOMPARE(p.eMnhPCUAngle[1]->text(), QStringLiteral("180"));
        // The dial: a click at the bottom (the outflow) picks nothing; the first marker is 5 degrees.
        QCOMPARE(TfDirAngle::PickAngle(TfDirAngle::kSide, QPoint(153, 265)), 0);
        QCOMPARE(TfDirAngle::PickAngle(TfDirAngle::kSide, QPoint(143, 265)), 5);
        // Row 2 is picked at 270, on the right of the dial.
        pickOnDial(2, 270);
        // Cancel writes nothing.
        p.SetAngleButtonClick(2, [](TfDirAngle& dialog) {
            QTest::mouseClick(dialog.imgAngleGraph, Qt::LeftButton, {}, QPoint(41, 153));
            return int(QDialog::Rejected);
        });
        QCOMPARE(p.eMnhPCUAngle[1]->text(), QStringLiteral("270"));
    }

    // Every system gets its connector rows whatever system was shown before: the sinkhole its two,
    // the others all four, for a manhole being entered and for stored ones opened one after another.
    void connectorRowsFollowTheSystem_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("systems");
        const QStringList forth{"VA", "100", "AK", "VA", "80"};
        // The second order is the first one reversed, so each system follows a different system in
        // the two directions.
        const QStringList back(forth.rbegin(), forth.rend());
        QTest::newRow("new manhole, VA to 80") << false << forth;
        QTest::newRow("new manhole, 80 to VA") << false << back;
        QTest::newRow("stored manholes, VA to 80") << true << forth;
        QTest::newRow("stored manholes, 80 to VA") << true << back;
    }

    void connectorRowsFollowTheSystem()
    {
        QFETCH(bool, stored);
        QFETCH(QStringList, systems);
        start();
        const QMap<QString, QString> captions{
            {"80", "80"}, {"100", "100"}, {"AK", "Mixed with Chamber"}, {"VA", "Sinkhole system"}};
        if (!stored) {
            newManhole(QStringLiteral("M"));
            TManholePage& p = mnh();
            Type(p.eMnhLevelDiff, QStringLiteral("300"));
            for (const QString& system : systems) {
                Choose(p.cbMnhSystem, captions.value(system));
                verifyConnectorRows(system);
                // QVERIFY2 inside verifyConnectorRows returns only from that helper, so the slot
                // stops here once it has failed.
                if (QTest::currentTestFailed()) return;
                // Every row the system takes gets its connector.
                const QStringList connectors = systemEntry(system).connectors;
                for (int row = 0; row < connectors.size(); ++row) {
                    const auto slot = static_cast<std::size_t>(row);
                    Choose(p.cbMnhPCUType[slot], connectors[row].section(QLatin1Char(':'), 0, 0));
                    QVERIFY2(p.cbMnhPCUType[slot]->currentIndex() >= 0, qPrintable(system));
                    QVERIFY2(!p.eMnhPCUDm[slot]->text().isEmpty(), qPrintable(system));
                }
            }
            return;
        }
        // Stored first, each in a fresh page; then opened in the order of the row.
        for (const QString& system :
             {QStringLiteral("100"), QStringLiteral("AK"), QStringLiteral("80"), QStringLiteral("VA")}) {
            newManhole(system);
            enter(systemEntry(system));
            prompter().expect(Kind::Information, kUpdated);
            save();
            QVERIFY2(HasNodeData(current()), qPrintable(system));
        }
        for (const QString& system : systems) {
            w().tvNav->setCurrentItem(manholeNode(system));
            // Selecting a stored manhole shows the manhole page.
            QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
            verifyConnectorRows(system);
            if (QTest::currentTestFailed()) return;
            const QStringList connectors = systemEntry(system).connectors;
            for (int row = 0; row < connectors.size(); ++row)
                QVERIFY2(mnh().cbMnhPCUType[static_cast<std::size_t>(row)]->currentText().endsWith(
                             connectors[row].section(QLatin1Char(':'), 0, 0)),
                         qPrintable(system + QStringLiteral(", row ") + QString::number(row + 1)));
            QCOMPARE(int(mnh().elevationPanel()->data().Connectors.size()), connectors.size());
            // Opening a stored manhole must not count as a change.
            QVERIFY2(!w().nav().DataChanged(true), qPrintable(system));
        }
    }

    // A language chosen while a stored manhole is open relabels what the page words itself: the
    // stack's figures with their units, the leftover and its warning, and the drawing.
    void languageSwitchRelabelsTheOpenManhole()
    {
        // The stored values come back divided by ten: 2900 shows as 290.0 cm, and 3000 − 2900 =
        // 100 shows as a leftover of 10.0 cm.
        start({QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, szintkul, effszintkul, "
                              "rendszer, falvtg, fenekelemnelkul, monolitfenekmagassag, kunet, illesztes, alsoreszmag, "
                              "gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, hagcso) VALUES (1, 1, 7, 'OLD', 3000, 2900, "
                              "'100', 90, 'N', 0, 'N', 'C', 0, 0, 'N', 'N', 'N')")});
        // The language file is copied into Languages under the current, temporary folder, where
        // the settings dialog must list "german".
        QVERIFY(QDir().mkpath(QStringLiteral("Languages")));
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/german.lng"),
                            QStringLiteral("Languages/german.lng")));
        w().tvNav->setCurrentItem(manholeNode(QStringLiteral("OLD")));
        TManholePage& p = mnh();
        QCOMPARE(p.lMnhLeftoverVal->text(), QStringLiteral("Leftover: 10.0 cm"));
        QVERIFY(p.lMnhModuleNoVal->text().endsWith(QLatin1String(" [pcs]")));
        QVERIFY(p.lMnhLeftoverVal->toolTip().startsWith(QLatin1String("The stack is")));
        QCOMPARE(p.bMnhPCUAngle[1]->toolTip(), QStringLiteral("Pick the direction angle on the dial"));
        // Paints of the drawing after the switch, once the window has done what it had pending.
        int paints = 0;
        struct PaintCounter : QObject {
            int& count;
            explicit PaintCounter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) ++count;
                // Returning false lets every paint reach the panel.
                return false;
            }
        } counter(paints);
        // Pending events run before the counter is installed and the count is reset to 0, so only
        // paints after the switch are counted.
        QApplication::processEvents();
        p.elevationPanel()->installEventFilter(&counter);
        paints = 0;
        {
            // The dialog applies the language and is destroyed before the labels are read.
            TfSettings dialog(w(), &w());
            dialog.InitForm();
            const auto items = dialog.lbLangs->findItems(QStringLiteral("german"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            dialog.lbLangs->setCurrentItem(items.first());
            QVERIFY(dialog.ApplySettings());
        }
        QApplication::processEvents();
        p.elevationPanel()->removeEventFilter(&counter);
        // The same leftover, now with the German label.
        QCOMPARE(p.lMnhLeftoverVal->text(), QStringLiteral("Rest: 10.0 cm"));
        QVERIFY2(p.lMnhModuleNoVal->text().endsWith(QLatin1String(" [Stk.]")), qPrintable(p.lMnhModuleNoVal->text()));
        QVERIFY2(p.lMnhLeftoverVal->toolTip().startsWith(QLatin1String("Der Aufbau ist 10.0 cm niedriger")),
                 qPrintable(p.lMnhLeftoverVal->toolTip()));
        QVERIFY(paints > 0);
        // The hints of the picture buttons too.
        QCOMPARE(p.bMnhPCUAngle[1]->toolTip(), QStringLiteral("Richtungswinkel auf der Scheibe wählen"));
        QCOMPARE(p.bMnhMBCLD->toolTip(), QStringLiteral("Abdeckplatte mit ihrer Öffnung zeigen"));
        // Relabelling is not an edit.
        QVERIFY(!w().nav().DataChanged(true));
    }

    // A base module closed by a cover with a hole shows the hole group; "EGYEDI" needs no hole data;
    // the preview draws the cover and writes nothing back.
    void baseModuleCoverHole()
    {
        start();
        newManhole(QStringLiteral("H"));
        enterStandard();
        TManholePage& p = mnh();
        QVERIFY(!p.gbMnhBaseModuleCover->isVisible());
        // The base module 150/130 brings up the hole group.
        Choose(p.cbMnhBaseModule, QStringLiteral("150/130"));
        QVERIFY(p.gbMnhBaseModuleCover->isVisible());
        prompter().expect(Kind::Error, QStringLiteral("You must select a hole type for the Base Module Cover!"));
        p.SaveManhole(current());
        QCOMPARE(focused(), QStringLiteral("cbMnhBMCType"));
        Choose(p.cbMnhBMCType, QStringLiteral("LYUK"));
        Type(p.eMnhMBCDm, QStringLiteral("200"));
        // A top distance of 199 is too small, so the check focuses its field.
        Type(p.eMnhMBCTD, QStringLiteral("199"));
        Type(p.eMnhMBCLD, QStringLiteral("900"));
        prompter().expect(Kind::Error, QStringLiteral("HOLE center - Top cover edge distance is too small"));
        p.SaveManhole(current());
        QCOMPARE(focused(), QStringLiteral("eMnhMBCTD"));
        bool previewed = false;
        // The preview is accepted, yet the top distance stays 199: nothing is written back from
        // the dialog.
        p.eMnhMBCLDButtonClick([&previewed](TfDirAngle& dialog) {
            // The hole's top edge: 100 mm from the cover's top edge, in the middle.
            const QImage& picture = dialog.picture();
            bool holeDrawn = false;
            for (int y = 15; y < 22; ++y)
                holeDrawn = holeDrawn || picture.pixelColor(153, y) != QColor(Qt::white);
            previewed = dialog.windowTitle() == QLatin1String("BaseModule Cover Hole") && holeDrawn &&
                        picture.pixelColor(153, 60) == QColor(Qt::white);
            return int(QDialog::Accepted);
        });
        QVERIFY(previewed);
        QCOMPARE(p.eMnhMBCTD->text(), QStringLiteral("199"));
        shot(QStringLiteral("hole"));
        // With EGYEDI the diameter is emptied and locked, and the distance of 199 no longer stops
        // the save.
        Choose(p.cbMnhBMCType, QStringLiteral("EGYEDI"));
        QVERIFY(!p.eMnhMBCDm->isEnabled() && p.eMnhMBCDm->text().isEmpty());
        prompter().expect(Kind::Information, kUpdated);
        save();
        // The AFLY row stores zero for all three values.
        QCOMPARE(value(QStringLiteral("SELECT CAST(cseatm AS INTEGER) || '/' || CAST(bukas AS INTEGER) || '/' || "
                                      "CAST(iranyszog AS INTEGER) FROM aknaelem WHERE "
                                      "tipuskod='AFLY'")),
                 QStringLiteral("0/0/0"));
    }

    // Notes alone: one update, the stored modules untouched; the guard counts the notes as a change.
    void notesOnlyAndGuards()
    {
        start();
        newManhole(QStringLiteral("N"));
        enterStandard();
        prompter().expect(Kind::Information, kUpdated);
        save();
        // Module ids after the first save; the save of the notes alone must leave them as they
        // are.
        const QString modules = value(QStringLiteral("SELECT group_concat(azon) FROM aknaelem"));
        mnh().eMnhNotes->setPlainText(QStringLiteral("note"));
        // The notes count as a change only when DataChanged is asked with true.
        QVERIFY(w().nav().DataChanged(true));
        QVERIFY(!w().nav().DataChanged(false));
        prompter().expect(Kind::Information, kUpdated);
        save();
        QCOMPARE(value(QStringLiteral("SELECT megj FROM akna")), QStringLiteral("note"));
        QCOMPARE(value(QStringLiteral("SELECT group_concat(azon) FROM aknaelem")), modules);
        // Escape goes to the section, asking first when the page has unsaved edits.
        Type(mnh().eMnhLevelDiff, QStringLiteral("310"));
        // Answering No keeps the page and its edit, so the field still holds 310.
        prompter().expect(Kind::YesNo, QStringLiteral("Do you want to cancel changes?"), Answer::No);
        QTest::keyClick(mnh().eMnhNotes, Qt::Key_Escape);
        QCOMPARE(NodeLevel(current()), 3);
        QCOMPARE(mnh().eMnhLevelDiff->text(), QStringLiteral("310"));
    }

    // A database that became read-only or is locked by another program (past the wait for its lock)
    // while the page is open: the update error or the words about the other program, nothing stored,
    // the input kept on the page. On the server, which locks no file, the lock is another client's lock
    // on the manholes' table.
    void unwritableDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only") << "readonly";
        QTest::newRow("locked") << "locked";
    }

    void unwritableDatabase()
    {
        QFETCH(QString, how);
        // A 100 ms wait for a lock keeps the locked case short.
        Dataset::setBusyTimeout(100);
        start();
        QTreeWidgetItem* node = newManhole(QStringLiteral("R"));
        enterStandard();
        Dataset other;
        other.setDatabaseName(db_->name());
        // The trigger aborts every insert into akna with the read-only message. In the locked case
        // the second connection holds the lock: a table lock on the server, or on a file a write
        // transaction that takes its lock at once.
        if (how == QLatin1String("readonly"))
            other.execSQL(QStringLiteral("CREATE TRIGGER ro BEFORE INSERT ON akna BEGIN SELECT RAISE(ABORT, "
                                         "'attempt to write a readonly database'); END"));
        else if (OnServer())
            other.execSQL(QStringLiteral("BEGIN; LOCK TABLE akna IN EXCLUSIVE MODE"));
        else
            other.execSQL(QStringLiteral("BEGIN IMMEDIATE"));
        if (how == QLatin1String("readonly"))
            prompter().expectPrefix(Kind::Error, QStringLiteral("Database update error."));
        else
            prompter().expectPrefix(Kind::Error,
                                    QStringLiteral("Another program is changing the database at the moment, so "
                                                   "nothing was written.\r\nWhat you entered is kept"));
        save();
        // The new node stays without data and is still the last node inserted, with the input kept
        // on the page.
        QVERIFY(!HasNodeData(node));
        QCOMPARE(w().tnLastIns, node);
        QCOMPARE(mnh().eMnhLevelDiff->text(), QStringLiteral("300"));
        QCOMPARE(mnh().cbMnhPCUType[0]->currentText(), QStringLiteral("CSE KG315"));
        // The lock is released before the counts and before the second save.
        if (how == QLatin1String("locked")) other.execSQL(QStringLiteral("ROLLBACK"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM akna")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM aknaelem")), QStringLiteral("0"));
        // Once the database takes writes again the same input saves.
        if (how == QLatin1String("readonly")) other.execSQL(QStringLiteral("DROP TRIGGER ro"));
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(HasNodeData(node));
    }

    // A stored stack lower than its level difference by more than the smallest ring is flagged.
    void leftoverWarning()
    {
        start({QStringLiteral("INSERT INTO akna (projektazon, szakaszazon, azon, megnev, szintkul, effszintkul, "
                              "rendszer, falvtg, fenekelemnelkul, monolitfenekmagassag, kunet, illesztes, alsoreszmag, "
                              "gumigyurudb, iszapfogo, GUMIGYURUAUTOKALK, hagcso) VALUES (1, 1, 7, 'OLD', 3000, 2900, "
                              "'100', 90, 'N', 0, 'N', 'C', 0, 0, 'N', 'N', 'N')")});
        w().tvNav->setCurrentItem(manholeNode(QStringLiteral("OLD")));
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        QCOMPARE(mnh().lMnhEffLevelDiffVal->text(), QStringLiteral("290.0 [cm]"));
        QCOMPARE(mnh().lMnhLeftoverVal->text(), QStringLiteral("Leftover: 10.0 cm"));
        // The 10.0 cm leftover is larger than the 6.0 cm that the tooltip names.
        QVERIFY(mnh().lMnhLeftoverVal->toolTip().contains(QStringLiteral("6.0 cm")));
        QVERIFY(!w().nav().DataChanged(true));
    }

    // With a ladder only system "100" is offered.
    void ladderOffersOnly100()
    {
        start();
        // Section L was made with hagcso 'I'; a new manhole in it starts with the ladder checked.
        newManhole(QStringLiteral("L1"), QStringLiteral("L"));
        QVERIFY(mnh().cbMnhLadderNeeded->isChecked());
        QCOMPARE(mnh().cbMnhSystem->count(), 1);
        QCOMPARE(mnh().cbMnhSystem->currentText(), QStringLiteral("100"));
        shot(QStringLiteral("new_with_ladder"));
        QVERIFY(!mnh().bMnhModuleList->isEnabled());
    }

    // A stored manhole opens its module list from the page; a new one has none to show.
    void moduleListButton()
    {
        start();
        newManhole(QStringLiteral("ML"));
        QVERIFY(!mnh().bMnhModuleList->isEnabled());
        enterStandard();
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(mnh().bMnhModuleList->isEnabled());
        int rows = -1;
        // The hook gets the module list window in place of showing it and records its row count.
        // The hook is emptied right after the click.
        DocumentCommandHooks().setShowModList([&rows](TfModList& window) { rows = window.dbgMain->rowCount(); });
        QTest::mouseClick(mnh().bMnhModuleList, Qt::LeftButton);
        DocumentCommandHooks().setShowModList({});
        QCOMPARE(QString::number(rows),
                 value(QStringLiteral("SELECT count(*) FROM aknaelem WHERE aknaazon=%1").arg(NodeID(current()))));
    }

    void endToEndSave_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("levelDiff");
        Entry e100;
        e100.system = QStringLiteral("100");
        // The levels 105.30 and 102.85 differ by 2.45, which becomes the expected level difference
        // of 245 cm.
        e100.surface = QStringLiteral("105.30");
        e100.flow = QStringLiteral("102.85");
        e100.wall = 120;
        e100.cover = QStringLiteral("MEGRENDELOI");
        e100.coverThickness = QStringLiteral("150");
        e100.autoRings = true;
        // "LYUK:160:50:d270" is a socket of 160 with a fall of 50, picked at 270 on the dial.
        e100.connectors = {QStringLiteral("KG315::0:0"), QStringLiteral("KG200::100:d90"),
                           QStringLiteral("LYUK:160:50:d270")};
        QTest::newRow("100 from levels, customer cover, dial angles") << e100 << QStringLiteral("245");
        Entry e80;
        e80.system = QStringLiteral("80");
        e80.levelDiff = QStringLiteral("300");
        e80.wall = 90;
        e80.cover = QStringLiteral("D400-625");
        e80.connectors = {QStringLiteral("KG200::0:0"), QStringLiteral("KG160::0:d180")};
        QTest::newRow("80") << e80 << QStringLiteral("300");
        Entry ak;
        ak.system = QStringLiteral("AK");
        ak.levelDiff = QStringLiteral("420");
        ak.lowerPart = QStringLiteral("150");
        ak.wall = 90;
        ak.cover = QStringLiteral("B125-625");
        ak.connectors = {QStringLiteral("KG315::0:0"), QStringLiteral("KG250::0:d90")};
        QTest::newRow("AK mixed") << ak << QStringLiteral("420");
        Entry va;
        va.system = QStringLiteral("VA");
        va.levelDiff = QStringLiteral("180");
        va.wall = 70;
        va.sludgePit = true;
        va.cover = QStringLiteral("RACS32");
        va.connectors = {QStringLiteral("VA160::0:0")};
        QTest::newRow("VA sinkhole") << va << QStringLiteral("180");
        Entry hole;
        hole.system = QStringLiteral("100");
        hole.levelDiff = QStringLiteral("350");
        hole.wall = 90;
        hole.cover = QStringLiteral("D400-625");
        hole.base = QStringLiteral("150/130");
        hole.connectors = {QStringLiteral("B500::0:0"), QStringLiteral("KG400::0:d180")};
        // Hole of type LYUK with diameter 625, top distance 600 and left distance 700.
        hole.hole = QStringLiteral("LYUK:625:600:700");
        QTest::newRow("100 base module cover with a hole") << hole << QStringLiteral("350");
    }

    void endToEndSave()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, levelDiff);
        start();
        QTreeWidgetItem* node = newManhole(QStringLiteral("M1"));
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        // A new manhole's panel has nothing to draw before the first save.
        QVERIFY(!mnh().elevationPanel()->hasData());
        enter(entry);
        QCOMPARE(mnh().eMnhLevelDiff->text(), levelDiff);
        shot(QStringLiteral("entered_") + entry.system);
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(prompter().allSeen());
        QVERIFY(HasNodeData(node));
        // After the save, no node is left waiting for its first save.
        QCOMPARE(w().tnLastIns, nullptr);
        const int azon = NodeID(node);
        // The stored rows are taken in azon order, the order the generated stack is compared in.
        const QStringList stored = rows(QStringLiteral("SELECT tipuskod, elemkod, db FROM aknaelem WHERE aknaazon=%1 "
                                                       "ORDER BY azon")
                                            .arg(azon));
        QVERIFY(!stored.isEmpty());
        int rings = -1;
        // The command line must give the same type|code|count rows; the ring count is read from
        // its JSON.
        QCOMPARE(stored, generated(entry, levelDiff, &rings));
        if (entry.autoRings) {
            QVERIFY(rings > 0);
            QCOMPARE(value(QStringLiteral("SELECT gumigyurudb FROM akna")), QString::number(rings));
        }
        // A customer cover is stored as its code with its thickness, for example
        // "MEGRENDELOI/150".
        if (!entry.coverThickness.isEmpty())
            QCOMPARE(value(QStringLiteral("SELECT displayelemkod || '/' || CAST(cseatm AS INTEGER) FROM aknaelem "
                                          "WHERE tipuskod='AF'")),
                     entry.cover + QLatin1Char('/') + entry.coverThickness);
        // Reloaded: the stored result, nothing counts as changed.
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        QVERIFY(!w().nav().DataChanged(true));
        QVERIFY(mnh().lMnhEffLevelDiffVal->text().endsWith(QLatin1String(" [cm]")));
        // The module count label must equal the sum of db in aknaelem_va for this manhole.
        const QString sum = value(QStringLiteral("SELECT SUM(db) FROM aknaelem_va WHERE aknaazon=%1").arg(azon));
        QCOMPARE(mnh().lMnhModuleNoVal->text(), sum + QStringLiteral(" [pcs]"));
        // The cover combo ends with the shown text, which is "CUSTOM" for MEGRENDELOI.
        QVERIFY(mnh().cbMnhCoverModule->currentText().endsWith(Shown(entry.cover)));
        if (!entry.coverThickness.isEmpty()) QCOMPARE(mnh().eMnhCoverThickness->text(), entry.coverThickness);
        QCOMPARE(mnh().gbMnhBaseModuleCover->isVisible(), !entry.hole.isEmpty());
        for (int row = 0; row < entry.connectors.size(); ++row)
            QVERIFY(mnh().cbMnhPCUType[static_cast<std::size_t>(row)]->currentIndex() >= 0);
        // The elevation panel shows the stored stack: every stored stack piece, drawn.
        const TElevationPanel* panel = mnh().elevationPanel();
        QVERIFY(panel->isVisible() && panel->hasData());
        QCOMPARE(panel->data().ManholeID, azon);
        QCOMPARE(int(panel->data().Connectors.size()), entry.connectors.size());
        // Each counted piece of the listed types must be one module on the panel.
        const int pieces = value(QStringLiteral("SELECT SUM(db) FROM aknaelem WHERE aknaazon=%1 AND tipuskod IN ('AF', "
                                                "'SZGY', 'ASZ', 'AGY', 'AFE', 'AFEF')")
                                     .arg(azon))
                               .toInt();
        QCOMPARE(int(panel->data().Modules.size()), pieces);
        // grab is not const, so the panel pointer's const is cast away.
        const QImage drawing = const_cast<TElevationPanel*>(panel)->grab().toImage();
        // Every second pixel is sampled in both directions. A pixel with a gray value under 128
        // counts as ink, and more than 50 of them mean the stack was drawn.
        int inked = 0;
        for (int y = 0; y < drawing.height(); y += 2)
            for (int x = 0; x < drawing.width(); x += 2)
                inked += qGray(drawing.pixel(x, y)) < 128;
        QVERIFY(inked > 50);
        shot(QStringLiteral("saved_") + entry.system);
    }
};

KELVADA_TEST_WIDGETS_MAIN_ON_EACH_ENGINE(TestManholePage)
#include "tst_manholepage.moc"
