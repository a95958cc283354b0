// The manhole page offscreen: the real main window on a copy of the delivered database, a project and
// a section made by SQL, manholes entered through the page only (typing, leaving fields, choosing from
// the lists, picking angles on the dial, pressing Save), every message answered by the scripted
// prompter, and the stored rows compared with the command-line generator.

#include "manhole/generatecommand.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navnodes.h"
#include "ui/app/navtree.h"
#include "ui/manhole/dirangledialog.h"
#include "ui/manhole/elevationpanel.h"
#include "ui/manhole/manholepage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;
using Kind = ScriptedPrompter::Kind;

namespace {

const QString kUpdated = QStringLiteral("Database updated successfully.");
const QString kNotFilled = QStringLiteral("Field must be filled.");
const QString kInvalid = QStringLiteral("Invalid value.");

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
    if (code == QLatin1String("LYUK")) return QStringLiteral("SOCKET");
    if (code == QLatin1String("MEGRENDELOI") || code == QLatin1String("HOZOTT")) return QStringLiteral("CUSTOM");
    return code;
}

void Choose(QComboBox* combo, const QString& code)
{
    int index = combo->findText(code);
    const QString text = index >= 0 ? code : Shown(code);
    if (index < 0) index = combo->findText(text);
    for (int i = 0; index < 0 && i < combo->count(); ++i)
        if (combo->itemText(i).endsWith(QLatin1Char(' ') + text)) index = i;
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("%1 has no item %2 (items: %3)")
                                        .arg(combo->objectName(), text)
                                        .arg([combo] {
                                            QStringList items;
                                            for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
                                            return items.join(QStringLiteral(", "));
                                        }())));
    combo->setCurrentIndex(index);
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
    QString flow;
    QString lowerPart; // cm, "AK"
    int wall = 0;
    bool sludgePit = false;
    QString cover;
    QString coverThickness; // customer cover
    QString base;
    QStringList connectors; // CODE:DIAMETER:FALL:ANGLE, angle "dial:N" picks N on the dial
    QString hole;           // TYPE:DM:TOP:LEFT
};

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestManholePage : public QObject {
    Q_OBJECT

    QString startDir_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<TfMain> window_;

    ScriptedPrompter& prompter() { return *prompter_; }
    TfMain& w() { return *window_; }
    TManholePage& mnh() { return window_->manholePage(); }
    QTreeWidgetItem* current() { return window_->tvNav->currentItem(); }

    void start(const QStringList& sql = {})
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir_->path());
        QVERIFY(QFile::copy(QStringLiteral(KELVADA_DELIVERED_DB), QStringLiteral("pelkom.sdb")));
        QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
        {
            Dataset ds;
            ds.setDatabaseName(QStringLiteral("pelkom.sdb"));
            ds.execSQL(QStringLiteral(
                "INSERT INTO projekt (azon, megnev, hagcso, gyartokod, penznemkod, arfolyam, gypenznemkod, szallmod) "
                "VALUES (1, 'P', 'N', 'TORVA', 'HUF', 1, 'HUF', 'M')"));
            ds.execSQL(QStringLiteral("INSERT INTO szakasz (projektazon, azon, megnev, sulykorlat, hagcsodb, glettdbz, "
                                      "hagcso) VALUES (1, 1, 'S', 4095, 0, 0, 'N'), (1, 2, 'L', 4095, 0, 0, 'I')"));
            for (const QString& statement : sql) ds.execSQL(statement);
        }
        AppSettings().ConfirmSave = false;
        prompter_ = std::make_unique<ScriptedPrompter>();
        window_ = std::make_unique<TfMain>(*prompter_);
        QVERIFY(window_->FormCreate());
        window_->resize(1280, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    QString value(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(dir_->path() + QStringLiteral("/pelkom.sdb"));
        RunQuery(ds, sql);
        return ds.eof() ? QString() : ds.field(0).asString();
    }

    QStringList rows(const QString& sql)
    {
        Dataset ds;
        ds.setDatabaseName(dir_->path() + QStringLiteral("/pelkom.sdb"));
        RunQuery(ds, sql);
        QStringList out;
        for (; !ds.eof(); ds.next()) {
            QStringList fields;
            for (int i = 0; i < ds.fieldCount(); ++i) fields << ds.field(i).asString();
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

    QTreeWidgetItem* section(const QString& name = QStringLiteral("S"))
    {
        w().tnPrj->setExpanded(true);
        QTreeWidgetItem* project = w().tnPrj->child(0);
        project->setExpanded(true);
        for (int i = 0; i < project->childCount(); ++i)
            if (project->child(i)->text(0) == name) return project->child(i);
        return nullptr;
    }

    QTreeWidgetItem* newManhole(const QString& name, const QString& sectionName = QStringLiteral("S"))
    {
        QTreeWidgetItem* s = section(sectionName);
        w().tvNav->setCurrentItem(s);
        prompter().expect(Kind::InputText, QStringLiteral("Name of the Manhole:"), Answer::Yes, name);
        QTest::keyClick(w().tvNav, Qt::Key_Insert);
        return current();
    }

    QTreeWidgetItem* manholeNode(const QString& name)
    {
        QTreeWidgetItem* s = section();
        s->setExpanded(true);
        for (int i = 0; i < s->childCount(); ++i)
            if (s->child(i)->text(0) == name) return s->child(i);
        return nullptr;
    }

    void save() { QTest::mouseClick(mnh().bSaveManhole, Qt::LeftButton); }

    QString focused() const
    {
        QWidget* f = window_->focusWidget();
        return f ? f->objectName() : QString();
    }

    void shot(const QString& name)
    {
        const QByteArray folder = qgetenv("KELVADA_SHOTS");
        if (!folder.isEmpty()) w().grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + ".png");
    }

    // Enters a manhole through the page.
    void enter(const Entry& e)
    {
        TManholePage& p = mnh();
        if (e.levelDiff.isEmpty()) {
            Type(p.eMnhSurfLevel, e.surface);
            Type(p.eMnhFlowLevel, e.flow);
        } else {
            Type(p.eMnhLevelDiff, e.levelDiff);
        }
        Choose(p.cbMnhSystem, QString(GetResString(QStringLiteral("AppConsts"), QStringLiteral("SCapMhSys_") + e.system,
                                                   e.system)));
        Choose(p.cbMnhWallWidth, QString::number(e.wall));
        if (!e.lowerPart.isEmpty()) Type(p.eMnhLPHeight, e.lowerPart);
        if (e.sludgePit) Check(p.cbMnhSludgePit, true);
        Choose(p.cbMnhCoverModule, e.cover);
        if (!e.coverThickness.isEmpty()) Type(p.eMnhCoverThickness, e.coverThickness);
        if (!e.base.isEmpty()) Choose(p.cbMnhBaseModule, e.base);
        for (int row = 0; row < e.connectors.size(); ++row) {
            const QStringList f = e.connectors[row].split(QLatin1Char(':'));
            Choose(p.cbMnhPCUType[row], f[0]);
            if (p.eMnhPCUDm[row]->isEnabled()) Type(p.eMnhPCUDm[row], f[1]);
            if (p.eMnhPCUFall[row]->isEnabled()) Type(p.eMnhPCUFall[row], f[2]);
            if (f[3].startsWith(QLatin1Char('d'))) pickOnDial(row + 1, f[3].mid(1).toInt());
            else if (p.eMnhPCUAngle[row]->isEnabled()) Type(p.eMnhPCUAngle[row], f[3]);
        }
        if (!e.hole.isEmpty()) {
            const QStringList f = e.hole.split(QLatin1Char(':'));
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
            const QPoint at(qRound(153 - 112 * std::sin(rad)), qRound(153 + 112 * std::cos(rad)));
            QTest::mouseClick(dialog.imgAngleGraph, Qt::LeftButton, {}, at);
            return dialog.angle() == angle ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QCOMPARE(mnh().eMnhPCUAngle[row - 1]->text(), QString::number(angle));
    }

    // The command line's stack for the same manhole: type|code|count rows.
    QStringList generated(const Entry& e, const QString& levelDiffCm)
    {
        QStringList args{QStringLiteral("--db"), QStringLiteral("pelkom.sdb"), QStringLiteral("--manufacturer"),
                         QStringLiteral("TORVA"), QStringLiteral("--weight-limit"), QStringLiteral("4095"),
                         QStringLiteral("--system"), e.system, QStringLiteral("--level-diff"),
                         QString::number(levelDiffCm.toInt() * 10), QStringLiteral("--wall"),
                         QString::number(e.wall), QStringLiteral("--jointing"),
                         mnh().rbMnhRubberJointing->isChecked() ? QStringLiteral("G") : QStringLiteral("C"),
                         QStringLiteral("--cover"), e.cover, QStringLiteral("--json")};
        if (!e.lowerPart.isEmpty()) args << QStringLiteral("--lower-part") << QString::number(e.lowerPart.toInt() * 10);
        if (!e.coverThickness.isEmpty()) args << QStringLiteral("--cover-height") << e.coverThickness;
        if (e.sludgePit) args << QStringLiteral("--sand-trap");
        if (e.system == QLatin1String("VA")) args << QStringLiteral("--cunette");
        if (!e.base.isEmpty()) args << QStringLiteral("--base") << e.base;
        for (QString c : e.connectors) {
            QStringList f = c.split(QLatin1Char(':'));
            if (f[3].startsWith(QLatin1Char('d'))) f[3] = f[3].mid(1);
            if (e.system == QLatin1String("VA")) f[2] = QStringLiteral("0");
            args << QStringLiteral("--connector") << f.join(QLatin1Char(':'));
        }
        if (!e.hole.isEmpty()) args << QStringLiteral("--hole") << e.hole;
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        ScriptedPrompter quiet;
        const int code = RunGenerateCommand(args, outStream, errStream, quiet);
        outStream.flush();
        errStream.flush();
        if (code != 0) qWarning() << args << out << err;
        QStringList stack;
        const QJsonObject result = QJsonDocument::fromJson(out.toUtf8()).object();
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
                    if (c.startsWith(code + QLatin1Char(':'))) code += QLatin1Char(' ') + c.section(QLatin1Char(':'), 1, 1);
            stack << type + QLatin1Char('|') + code + QLatin1Char('|') +
                         QString::number(o.value(QStringLiteral("count")).toInt());
        }
        return stack;
    }

private slots:
    void initTestCase()
    {
        InitResources();
        QLocale::setDefault(QLocale::c());
        startDir_ = QDir::currentPath();
    }

    void cleanup()
    {
        if (prompter_) QVERIFY(prompter().allSeen());
        window_.reset();
        prompter_.reset();
        AppSettings() = TAppSettings{};
        QDir::setCurrent(startDir_);
        dir_.reset();
    }

    void endToEndSave_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("levelDiff");
        Entry e100;
        e100.system = QStringLiteral("100");
        e100.surface = QStringLiteral("105.30");
        e100.flow = QStringLiteral("102.85");
        e100.wall = 120;
        e100.cover = QStringLiteral("MEGRENDELOI");
        e100.coverThickness = QStringLiteral("150");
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
        enter(entry);
        QCOMPARE(mnh().eMnhLevelDiff->text(), levelDiff);
        shot(QStringLiteral("entered_") + entry.system);
        prompter().expect(Kind::Information, kUpdated);
        save();
        QVERIFY(prompter().allSeen());
        QVERIFY(HasNodeData(node));
        QCOMPARE(w().tnLastIns, nullptr);
        const int azon = NodeID(node);
        const QStringList stored = rows(QStringLiteral("SELECT tipuskod, elemkod, db FROM aknaelem WHERE aknaazon=%1 "
                                                       "ORDER BY azon")
                                            .arg(azon));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored, generated(entry, levelDiff));
        // Reloaded: the stored result, nothing counts as changed.
        QCOMPARE(w().nbUI->currentWidget(), w().pMnh);
        QVERIFY(!w().nav().DataChanged(true));
        QVERIFY(mnh().lMnhEffLevelDiffVal->text().endsWith(QLatin1String(" [cm]")));
        const QString sum = value(QStringLiteral("SELECT SUM(db) FROM aknaelem_va WHERE aknaazon=%1").arg(azon));
        QCOMPARE(mnh().lMnhModuleNoVal->text(), sum + QStringLiteral(" [pcs]"));
        QVERIFY(mnh().cbMnhCoverModule->currentText().endsWith(Shown(entry.cover)));
        if (!entry.coverThickness.isEmpty()) QCOMPARE(mnh().eMnhCoverThickness->text(), entry.coverThickness);
        QCOMPARE(mnh().gbMnhBaseModuleCover->isVisible(), !entry.hole.isEmpty());
        for (int row = 0; row < entry.connectors.size(); ++row)
            QVERIFY(mnh().cbMnhPCUType[row]->currentIndex() >= 0);
        shot(QStringLiteral("saved_") + entry.system);
    }
};

QTEST_MAIN(TestManholePage)
#include "tst_manholepage.moc"
