// The delivered language files against the program: every caption of the main window, its menus and
// every registered dialog, and every string table entry has an entry in each file, and no file names
// something the program does not have. english.lng is the reference file the program writes itself
// (kelvada-langref); the Help entries name documents that are delivered.

#include "pricing/currencies.h"
#include "scriptedprompter.h"
#include "shell/inifile.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "strings/stringtable.h"
#include "ui/app/dialogregistry.h"
#include "ui/app/languagereference.h"
#include "ui/app/mainwindow.h"
#include "ui/common/languagetexts.h"
#include "ui/documents/modlistwindow.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;

namespace {

// The language files in the source tree, not an installed copy.
const QString kLanguages = QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages");

// Full paths of the .lng files sorted by name; a missing directory yields an empty list, which
// initTestCase rejects.
QStringList DeliveredFiles()
{
    QStringList files;
    for (const QString& name : QDir(kLanguages).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
        files << QDir(kLanguages).filePath(name);
    return files;
}

// Names are lowercased, so entries differing only in case count as one and match regardless of
// case.
QSet<QString> LowerNames(const TLinkStringList& list)
{
    QSet<QString> names;
    for (int i = 0; i < list.count(); ++i)
        names.insert(list.at(i).name.toLower());
    return names;
}

QSet<QString> LowerNames(const QList<TIniFile::Entry>& entries)
{
    QSet<QString> names;
    for (const TIniFile::Entry& entry : entries)
        names.insert(entry.name.toLower());
    return names;
}

// Sorted so that failure messages list the names in a stable order.
QString Listed(QSet<QString> names)
{
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", "));
}

// An unreadable file reads as empty text, which then fails the comparison or parse that uses it.
QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of C++ string literals following each other ("a" "b"), with the escapes the sources use.
QString LiteralText(const QString& source)
{
    QString out;
    // Text outside quotes, such as the whitespace and line breaks between adjacent literals, is
    // skipped.
    bool inside = false;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (!inside) {
            if (c == QLatin1Char('"')) inside = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inside = false;
        } else if (c == QLatin1Char('\\') && i + 1 < source.size()) {
            const QChar e = source[++i];
            out += e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('r') ? QChar(u'\r') : e;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

class TestLanguageFiles : public QObject {
    Q_OBJECT

private:
    // Names and texts the program itself has: captions of the main window, its menus and dialogs.
    TLinkStringList captions_;
    // Entries of the string table the program declares.
    TLinkStringList resources_;

private slots:
    void initTestCase()
    {
        // Resources are initialised before the window is created and the captions are collected.
        InitResources();
        ScriptedPrompter prompter;
        TfMain window(prompter);
        // Captions are collected from the window together with its menu bar and context menu.
        captions_ = ProgramCaptions(&window, {window.menuBar(), window.menuContext()}, window);
        resources_ = ProgramResources();
        // Lower bounds keep an empty collection or an empty language folder from passing every
        // check vacuously.
        QVERIFY(captions_.count() > 50);
        QVERIFY(!DeliveredFiles().isEmpty());
    }

    void englishIsTheReferenceTheProgramWrites()
    {
        // The file must equal the text the program generates from the collected captions and
        // resources exactly; the message names the build target that rewrites it.
        const QString expected = ReferenceLanguageText(captions_, resources_);
        QVERIFY2(ReadText(kLanguages + QStringLiteral("/english.lng")) == expected,
                 "data/Languages/english.lng is out of date: cmake --build build --target english_lng");
    }

    // One row per delivered file, named by its file name; helpEntriesNameDeliveredDocuments reuses
    // these rows.
    void complete_data()
    {
        QTest::addColumn<QString>("fileName");
        for (const QString& file : DeliveredFiles())
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }
    void complete()
    {
        QFETCH(QString, fileName);
        TIniFile ini;
        QVERIFY2(ini.parse(ReadText(fileName)), "a line is neither a section, an entry nor a comment");
        // Only the names of the Captions and Resources sections are compared, lowercased, in both
        // directions: names the program has but the file lacks, and names in the file that the
        // program lacks.
        const QSet<QString> captions = LowerNames(ini.entries(QStringLiteral("Captions")));
        const QSet<QString> resources = LowerNames(ini.entries(QStringLiteral("Resources")));
        const QSet<QString> programCaptions = LowerNames(captions_);
        const QSet<QString> programResources = LowerNames(resources_);
        QVERIFY2((programCaptions - captions).isEmpty(),
                 qPrintable(QStringLiteral("captions missing: ") + Listed(programCaptions - captions)));
        QVERIFY2((captions - programCaptions).isEmpty(),
                 qPrintable(QStringLiteral("captions of nothing: ") + Listed(captions - programCaptions)));
        QVERIFY2((programResources - resources).isEmpty(),
                 qPrintable(QStringLiteral("resources missing: ") + Listed(programResources - resources)));
        QVERIFY2((resources - programResources).isEmpty(),
                 qPrintable(QStringLiteral("resources of nothing: ") + Listed(resources - programResources)));
        // A present entry must also carry a non-blank value.
        for (const QString& section : {QStringLiteral("Captions"), QStringLiteral("Resources")})
            for (const TIniFile::Entry& entry : ini.entries(section))
                QVERIFY2(!entry.value.trimmed().isEmpty(), qPrintable(entry.name + QStringLiteral(" is empty")));
    }

    // A caption without a name cannot have an entry: it would stay English in every language. Every
    // label, button, group and grid of the main window and the dialogs that shows a text has a name
    // (a grid its declared column titles), or is marked as data.
    void everyCaptionCanBeTranslated()
    {
        ScriptedPrompter prompter;
        TfMain window(prompter);
        // Dialogs are declared after the window, so they are destroyed first and never outlive
        // their parent.
        std::vector<std::unique_ptr<QWidget>> dialogs;
        QList<QWidget*> windows{&window};
        for (const TDialogClass& dialogClass : DialogClasses()) {
            dialogs.push_back(dialogClass.create(window, &window));
            windows << dialogs.back().get();
        }
        QStringList untranslatable;
        for (QWidget* shown : windows)
            for (QWidget* control : shown->findChildren<QWidget*>()) {
                // The dialogs are children of the main window, so its findChildren also returns
                // their widgets; comparing window() counts each control once, under its own
                // top-level window.
                if (control->window() != shown || IsTranslatable(control)) continue;
                const auto* label = qobject_cast<QLabel*>(control);
                const auto* button = qobject_cast<QAbstractButton*>(control);
                const auto* group = qobject_cast<QGroupBox*>(control);
                const auto* grid = qobject_cast<QTableWidget*>(control);
                // A label counts only when it shows text rather than a pixmap, and a grid only
                // when it has columns and a visible header.
                const bool showsText = (label && label->pixmap().isNull() && !label->text().isEmpty()) ||
                                       (button && !button->text().isEmpty()) || (group && !group->title().isEmpty()) ||
                                       (grid && grid->columnCount() > 0 && !grid->horizontalHeader()->isHidden());
                // Each offender is reported as window name, class and its text, or its object name
                // for a grid.
                if (showsText)
                    untranslatable << shown->objectName() + QStringLiteral(": ") +
                                          QString::fromLatin1(control->metaObject()->className()) +
                                          QStringLiteral(" \"") +
                                          (label    ? label->text()
                                           : button ? button->text()
                                           : group  ? group->title()
                                                    : control->objectName()) +
                                          QLatin1Char('"');
            }
        QVERIFY2(untranslatable.isEmpty(), qPrintable(untranslatable.join(QStringLiteral("; "))));
    }

    // A grid's column titles come from its entry in the chosen language, also where the window fills
    // in the currency.
    void gridTitlesFollowTheLanguage()
    {
        ScriptedPrompter prompter;
        TfMain window(prompter);
        // The window loads German, and the same file is parsed separately to give the expected
        // titles.
        QVERIFY(window.LoadLanguage(kLanguages + QStringLiteral("/german.lng")));
        TIniFile german;
        QVERIFY(german.parse(ReadText(kLanguages + QStringLiteral("/german.lng"))));
        // A grid entry is named "dialog.grid" and holds the titles separated by commas; a missing
        // entry gives an empty list and that grid is skipped.
        const auto entry = [&german](const QString& name) {
            for (const TIniFile::Entry& e : german.entries(QStringLiteral("Captions")))
                if (e.name == name) return e.value.split(QLatin1Char(','));
            return QStringList();
        };
        int grids = 0;
        for (const TDialogClass& dialogClass : DialogClasses()) {
            const std::unique_ptr<QWidget> dialog = dialogClass.create(window, &window);
            for (QTableWidget* grid : dialog->findChildren<QTableWidget*>()) {
                const QStringList titles = entry(dialog->objectName() + QLatin1Char('.') + grid->objectName());
                if (titles.isEmpty()) continue;
                ++grids;
                QCOMPARE(GridTitles(grid), titles);
                QCOMPARE(grid->horizontalHeaderItem(0)->text(), titles.first());
            }
        }
        // Exactly six registered dialog grids have title entries in the German file.
        QCOMPARE(grids, 6);
        TfModList list(&window);
        // The module list is built with the currency code EUR; its total-price title must have the
        // currency filled in and keep no %s placeholder.
        list.InitForm({}, true, QStringLiteral("EUR"), TCurrencyTable(), false);
        QCOMPARE(list.dbgMain->horizontalHeaderItem(1)->text(), QStringLiteral("Menge [Stk.]"));
        QVERIFY2(list.dbgMain->horizontalHeaderItem(3)->text().startsWith(QStringLiteral("Gesamtpreis [")) &&
                     !list.dbgMain->horizontalHeaderItem(3)->text().contains(QStringLiteral("%s")),
                 qPrintable(list.dbgMain->horizontalHeaderItem(3)->text()));
        // The loaded language is global, so it is reset here to keep German texts out of later
        // cases.
        LanguageTexts() = TLinkStringList();
        ResetResStrings();
    }

    void helpEntriesNameDeliveredDocuments_data() { complete_data(); }
    void helpEntriesNameDeliveredDocuments()
    {
        QFETCH(QString, fileName);
        TIniFile ini;
        ini.parse(ReadText(fileName));
        // A help document counts as delivered if it lies under the source data folder or in the
        // folder of the built database.
        const QString built = QFileInfo(QStringLiteral(KELVADA_DELIVERED_DB)).path();
        for (const TIniFile::Entry& entry : ini.entries(QStringLiteral("Resources"))) {
            // Only help-file entries are checked; the name test ignores case.
            if (!entry.name.startsWith(QLatin1String("AppConsts.SRefHelpFile_"), Qt::CaseInsensitive)) continue;
            const QString path = entry.value.trimmed();
            const bool delivered = QFileInfo(QStringLiteral(KELVADA_SOURCE_DIR "/data/") + path).isFile() ||
                                   QFileInfo(built + QLatin1Char('/') + path).isFile();
            QVERIFY2(delivered, qPrintable(entry.name + QStringLiteral(": ") + path));
        }
    }

    // Every string table entry declared in the sources is in the table, with the same built-in text.
    void declaredEntriesAreInTheTable()
    {
        // Matches a ResString declaration with a quoted group, a quoted name and one or more
        // adjacent literals; for ResString SFoo{"G", "N", "a" "b"} the key is g.n and the text ab.
        const QRegularExpression declaration(
            QString::fromLatin1("ResString\\s+\\w+\\s*\\{\\s*\"(\\w+)\"\\s*,\\s*\"(\\w+)\"\\s*,((?:\\s*\"(?:[^\"\\\\]|"
                                "\\\\.)*\")+)\\s*\\}"));
        QHash<QString, QString> table;
        // The table is keyed by lowercased group.name so that keys match the declarations
        // regardless of case.
        for (const ResString& entry : StringTable())
            table.insert((QLatin1String(entry.group) + QLatin1Char('.') + QLatin1String(entry.name)).toLower(),
                         QString::fromUtf8(entry.text));
        int declared = 0;
        // Every header and source file below src is searched, in all subdirectories.
        QDirIterator files(QStringLiteral(KELVADA_SOURCE_DIR "/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            auto matches = declaration.globalMatch(ReadText(file));
            while (matches.hasNext()) {
                const auto match = matches.next();
                const QString name = (match.captured(1) + QLatin1Char('.') + match.captured(2)).toLower();
                QVERIFY2(table.contains(name), qPrintable(name + QStringLiteral(" of ") + file +
                                                          QStringLiteral(" is not listed in strings/stringtable.cpp")));
                // The declared literals are decoded with LiteralText and must equal the table's
                // UTF-8 text.
                QVERIFY2(table.value(name) == LiteralText(match.captured(3)),
                         qPrintable(name + QStringLiteral(": the built-in texts differ")));
                ++declared;
            }
        }
        // Requiring over 100 declarations guards against the pattern silently matching nothing.
        QVERIFY(declared > 100);
    }
};

QTEST_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
