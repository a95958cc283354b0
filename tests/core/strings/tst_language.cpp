// Language files: reference expansion in TLinkStringList, reading the sections, replacing string
// table entries by qualified name, and the files that are neither read nor listed (FIFOs, devices,
// folders, huge files).

#include "manhole/manholetexts.h"
#include "pricing/pricingstrings.h"
#include "shell/resstrings.h"
#include "strings/helpdocuments.h"
#include "strings/language.h"
#include "strings/linkstringlist.h"
#include "strings/stringtable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kelvada;

using Family = std::span<const ResString* const>;
// Registers the span of entry pointers so a family can be a QTest data column.
Q_DECLARE_METATYPE(Family)

namespace {

// "name=value" lines to a list.
TLinkStringList List(const QStringList& lines)
{
    // The line is split at the first '=' and neither side is trimmed; every line the tests pass
    // contains one.
    TLinkStringList list;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        list.add(line.left(eq), line.mid(eq + 1));
    }
    return list;
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so overrides made by ApplyResourceStrings or SetResString do
    // not carry into later tests.
    void cleanup() { ResetResStrings(); }

    void expansion_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expanded");
        // Rows: a reference that leads back into an entry already being expanded stays literal, so
        // "a=x<b>" and "b=y<a>" give "xy<a>", and in the longer cycle starting at b, <b> is left
        // inside c's text. An unclosed '<' and empty brackets stay as written.
        QTest::newRow("a reference to a common entry")
            << QStringList{QStringLiteral("bSave=Save <Common1>"), QStringLiteral("Common1=Project")}
            << QStringLiteral("bSave") << QStringLiteral("Save Project");
        QTest::newRow("names without regard to case")
            << QStringList{QStringLiteral("a=<COMMON1>!"), QStringLiteral("common1=x")} << QStringLiteral("A")
            << QStringLiteral("x!");
        QTest::newRow("a missing name stays") << QStringList{QStringLiteral("a=Save <Nothing> now")}
                                              << QStringLiteral("a") << QStringLiteral("Save <Nothing> now");
        QTest::newRow("recursive") << QStringList{QStringLiteral("a=1<b>"), QStringLiteral("b=2<c>"),
                                                  QStringLiteral("c=3")}
                                   << QStringLiteral("a") << QStringLiteral("123");
        QTest::newRow("two entries referring to each other")
            << QStringList{QStringLiteral("a=x<b>"), QStringLiteral("b=y<a>")} << QStringLiteral("a")
            << QStringLiteral("xy<a>");
        QTest::newRow("an entry referring to itself")
            << QStringList{QStringLiteral("a=x<a>")} << QStringLiteral("a") << QStringLiteral("x<a>");
        QTest::newRow("a longer cycle") << QStringList{QStringLiteral("a=<b>"), QStringLiteral("b=<c>"),
                                                       QStringLiteral("c=<a>!")}
                                        << QStringLiteral("b") << QStringLiteral("<b>!");
        QTest::newRow("one entry twice") << QStringList{QStringLiteral("a=<b>-<b>"), QStringLiteral("b=z")}
                                         << QStringLiteral("a") << QStringLiteral("z-z");
        QTest::newRow("no closing bracket") << QStringList{QStringLiteral("a=<b> and <b"), QStringLiteral("b=z")}
                                            << QStringLiteral("a") << QStringLiteral("z and <b");
        // A bar becomes CR LF, and the text brought in by the reference is unaffected.
        QTest::newRow("a bar is a line break") << QStringList{QStringLiteral("a=first|<b>"), QStringLiteral("b=second")}
                                               << QStringLiteral("a") << QStringLiteral("first\r\nsecond");
        QTest::newRow("empty brackets stay")
            << QStringList{QStringLiteral("a=x <> y")} << QStringLiteral("a") << QStringLiteral("x <> y");
    }
    void expansion()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, name);
        TLinkStringList list = List(entries);
        // References are expanded before bars are converted.
        list.expandReferences();
        list.convertBars();
        QString value;
        // Lookup ignores case, as the row that asks for "A" shows.
        QVERIFY(list.find(name, value));
        QTEST(value, "expanded");
    }

    // References that double at every level or nest far deeper than any translation stop expanding at
    // the bounds and stay as written; the list is expanded at once instead of exhausting memory.
    void expansionIsBounded()
    {
        // Thirteen entries, each with four references to the next level, expand unbounded to 4^12
        // = 16,777,216 copies of "ha"; the test expects the length to stay within four times
        // kMaxExpandedLength while the start is still expanded.
        QStringList doubling;
        // Four references a level: 4^12 times "ha" unbounded.
        for (int i = 0; i < 12; ++i)
            doubling << QStringLiteral("L%1=<L%2><L%2><L%2><L%2>").arg(i).arg(i + 1);
        doubling << QStringLiteral("L12=ha");
        TLinkStringList grown = List(doubling);
        grown.expandReferences();
        QString value;
        QVERIFY(grown.find(QStringLiteral("L0"), value));
        QVERIFY(value.size() <= 4 * TLinkStringList::kMaxExpandedLength);
        QVERIFY(value.startsWith(QStringLiteral("haha")));

        // Each D_i is "<D_{i+1}>x", so D0 collects one x per level; expansion stops after
        // kMaxReferenceDepth + 1 levels, keeping that level's reference as written before the
        // collected x's.
        QStringList chain;
        for (int i = 0; i < 3000; ++i)
            chain << QStringLiteral("D%1=<D%2>x").arg(i).arg(i + 1);
        TLinkStringList deep = List(chain);
        deep.expandReferences();
        QVERIFY(deep.find(QStringLiteral("D0"), value));
        const int depth = TLinkStringList::kMaxReferenceDepth + 1;
        QCOMPARE(value, QStringLiteral("<D%1>").arg(depth) + QString(depth, QLatin1Char('x')));
    }

    void fileSectionsAndResources()
    {
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("test.lng"));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // [Common] entries feed references in both [Captions] and [Resources]; the spaces around "
        // Adatok " are trimmed, and resource names are matched as group.name without regard to
        // case.
        file.write("[Common]\nPrj=Projekt\n[Captions]\nfMain.bSaveProject=<Prj> mentése\nfMain.lPrjHdr = Adatok \n"
                   "[Resources]\nappconsts.sinfdbupdated=<Prj> mentve.\nAPPCONSTS.SCapCtryName_HU=Magyarország\n"
                   "nosuch.entry=x\n");
        file.close();
        TLanguageFile language;
        QVERIFY(ReadLanguageFile(fileName, language));
        QString value;
        QVERIFY(language.captions.find(QStringLiteral("fMain.bSaveProject"), value));
        QCOMPARE(value, QStringLiteral("Projekt mentése"));
        QVERIFY(language.captions.find(QStringLiteral("fmain.lprjhdr"), value));
        QCOMPARE(value, QStringLiteral("Adatok"));
        // Applying removes every entry that matched a table name from the list; an entry naming
        // nothing is left in the list.
        ApplyResourceStrings(language.resources);
        QCOMPARE(GetResString(AppConsts::sinfdbupdated), QStringLiteral("Projekt mentve."));
        QCOMPARE(GetTableString(QStringLiteral("AppConsts"), QStringLiteral("scapctryname_hu")),
                 QStringLiteral("Magyarország"));
        // Used entries are removed; what names nothing stays and is ignored.
        QVERIFY(!language.resources.contains(QStringLiteral("appconsts.sinfdbupdated")));
        QVERIFY(language.resources.contains(QStringLiteral("nosuch.entry")));
        // A file that does not exist cannot be read and returns false.
        QVERIFY(!ReadLanguageFile(dir.filePath(QStringLiteral("missing.lng")), language));
    }

    // The folder "Languages" as a user may leave it: only what the reader takes is offered, and the
    // reader refuses the rest without blocking on a FIFO or reading a device without end.
    void onlyRegularFilesOfBoundedSize()
    {
        // The inner block closes the three files before the folder is listed; notes.txt lacks the
        // .lng extension, and large.lng is one byte over the limit.
        QTemporaryDir dir;
        const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        {
            QFile good(path("good.lng"));
            QVERIFY(good.open(QIODevice::WriteOnly));
            good.write("[Resources]\nappconsts.sinfdbupdated=Mentve.\n");
            QFile large(path("large.lng"));
            QVERIFY(large.open(QIODevice::WriteOnly));
            // resize sets the length without writing the content.
            QVERIFY(large.resize(kMaxLanguageFileSize + 1));
            QFile other(path("notes.txt"));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        // A symbolic link to a regular file is both listed and readable, while links to a FIFO or
        // to /dev/zero and a folder named .lng are neither.
        QVERIFY(QFile::link(path("good.lng"), path("Alias.lng")));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.lng")).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero.lng")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.lng")));
        // Names are listed without the .lng extension.
        QCOMPARE(AvailableLanguages(dir.path()), (QStringList{"Alias", "good"}));
        TLanguageFile language;
        QVERIFY(ReadLanguageFile(path("Alias.lng"), language));
        for (const char* refused : {"large.lng", "fifo.lng", "zero.lng", "folder.lng"})
            QVERIFY2(!ReadLanguageFile(path(refused), language), refused);
    }

    void builtInTexts()
    {
        // These checks assume no language is applied: built-in English text, an empty QString for
        // an unknown name, and a language name mapped to its relative path under Languages.
        QCOMPARE(GetTableString(QStringLiteral("AppConsts"), QStringLiteral("SCapCtryName_HU")),
                 QStringLiteral("Hungary"));
        // The Help items name the delivered English documents before any language is loaded.
        for (const THelpDocument& document : DeliveredHelpDocuments())
            QCOMPARE(GetTableString(QStringLiteral("AppConsts"),
                                    QStringLiteral("SRefHelpFile_") + QString::fromLatin1(document.item)),
                     QString::fromLatin1(document.path));
        QCOMPARE(GetTableString(QStringLiteral("AppConsts"), QStringLiteral("nosuch")), QString());
        QCOMPARE(GetLanguageFile(QStringLiteral("german")), QStringLiteral("Languages/german.lng"));
    }

    // The core looks these families up among their owners' members, not in the table: a member
    // missing from its family would show as an empty caption.
    void familiesHoldEveryEntryOfTheirPrefix_data()
    {
        // Each table entry whose name starts with the prefix, ignoring case, is overridden and
        // must then be found through its family with the group upper-cased and the name
        // lower-cased; the count must equal the family's size, and an unknown name gives an empty
        // string.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<Family>("family");
        QTest::newRow("countries") << QStringLiteral("SCapCtryName_") << Family(PricingStrings::CountryNames);
        QTest::newRow("module types") << QStringLiteral("SCapTypeName_") << Family(ManholeTexts::TypeNames);
        QTest::newRow("grid columns") << QStringLiteral("SCapColNames_") << Family(PricingStrings::ColumnNames);
    }

    void familiesHoldEveryEntryOfTheirPrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(Family, family);
        int members = 0;
        for (const ResString& entry : StringTable()) {
            const QString name = QString::fromLatin1(entry.name);
            if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
            const QString group = QString::fromLatin1(entry.group);
            // The override stays until cleanup resets the table.
            SetResString(group, name, QStringLiteral("translated ") + name);
            QCOMPARE(GetFamilyString(family, group.toUpper(), name.toLower()), QStringLiteral("translated ") + name);
            ++members;
        }
        QCOMPARE(members, static_cast<int>(family.size()));
        QCOMPARE(GetFamilyString(family, QStringLiteral("AppConsts"), prefix + QStringLiteral("XX")), QString());
    }

    // Lookups ignore case, so group.name is lower-cased before the check; two entries differing
    // only in case would count as a duplicate.
    void tableNamesAreUnique()
    {
        QSet<QString> names;
        for (const ResString& entry : StringTable()) {
            const QString name = (QLatin1String(entry.group) + QLatin1Char('.') + QLatin1String(entry.name)).toLower();
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
