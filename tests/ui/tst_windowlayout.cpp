// Every window of the program at the screen sizes people use, in every delivered language: the tour
// of kelvada-screenshots (the main window with each page, each dialog, the module list, the preview,
// the dial, the message and input boxes) at 1024 x 768 and 1280 x 800, and in each window every
// label, button, check box, radio button, tab, group title, column header and the window title must
// show its whole text. The screen is 1280 x 800 at 96 dpi and the font DejaVu Sans 9 pt, so the
// result is the same on every machine.

#include "documents/documentfonts.h"
#include "manhole/elevationdrawing.h"
#include "projectfixture.h"
#include "scriptedprompter.h"
#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "shell/windowplacement.h"
#include "strings/language.h"
#include "ui/app/mainwindow.h"
#include "ui/app/navtree.h"
#include "ui/app/windowtour.h"
#include "ui/common/languagetexts.h"
#include "ui/common/navnodes.h"
#include "ui/common/titlewidth.h"
#include "ui/documents/documentcommands.h"
#include "ui/documents/modlistwindow.h"
#include "ui/manhole/elevationpanel.h"
#include "ui/manhole/manholepage.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

using namespace kelvada;
using namespace kelvada::ui;
using kelvada::test::ScriptedPrompter;

namespace {

// The four languages whose .lng files enterWorkDir copies from data/Languages and every
// data-driven test runs through; a name with no file there fails the copy.
const QStringList kLanguages{QStringLiteral("english"), QStringLiteral("german"), QStringLiteral("hungarian"),
                             QStringLiteral("slovak")};

// Turns a caption into the text it draws: for "Save && &Exit", "&&" first becomes a placeholder,
// the lone "&" is removed, and the placeholder becomes "&", giving "Save & Exit".
QString Plain(QString text)
{
    // "&&" shows one ampersand; a single "&" marks the mnemonic and is not drawn.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    // The placeholder keeps a doubled ampersand from being removed with the mnemonic marks.
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Names a widget in findings by its objectName, or by its class name when none is set, as for an
// unnamed QGroupBox.
QString Name(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The part of a widget that its parents up to the nearest scrolled viewport do not cut off (a scroll
// area may hide part of its contents: that is scrolling, not cutting).
QRect UnclippedRect(const QWidget* widget)
{
    // Starts with the whole widget in its own coordinates and cuts it by each ancestor in turn, so
    // the result stays in the widget's coordinates.
    QRect visible = widget->rect();
    QPoint offset;
    // Stops at the window, so a dialog is never cut by the widget that owns it.
    for (const QWidget* w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        // A parent that is a scroll area's viewport ends the walk: contents outside the viewport
        // can be scrolled into view.
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
            break;
        // offset is w's position in the current parent, summed along the way, so each parent's
        // rect is moved into the widget's coordinates before the cut. Example: a widget 100 wide
        // at x 10 in a parent 60 wide keeps 0..50.
        offset += w->pos();
        visible &= parent->rect().translated(-offset);
    }
    // Empty when some ancestor hides the widget completely, which Shown uses to skip it.
    return visible;
}

// Where a text that needs `needed` shows in `room`: empty when it shows whole.
QString Shortfall(const QSize& needed, const QRect& room)
{
    // Both sides must fit; a text too tall fails just as a text too wide does.
    if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
    // For a need of 120 x 16 in a room of 100 x 20 this reads "needs 120 x 16, has 100 x 20".
    return QStringLiteral("needs %1 x %2, has %3 x %4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Measures a label's text the way the label lays it out and compares it with what its contents
// rect leaves after the margin and after any ancestor's cut.
QString CheckLabel(const QLabel* label)
{
    // Labels without text and labels showing a pixmap have no caption to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    const int margin = label->margin();
    // margin is taken off each of the four sides.
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    room &= UnclippedRect(label);
    QSize needed;
    // AutoText counts as rich text only when Qt::mightBeRichText says so, the same choice QLabel
    // makes.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        // A QTextDocument in the label's font and without margin gives the size the HTML takes;
        // with word wrap it is laid out at the room's width, so only a word or line wider than
        // that makes idealWidth exceed it.
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) document.setTextWidth(room.width());
        needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    } else {
        // Lines its author broke the text into show as such: wrapping one again leaves a word alone.
        if (label->wordWrap() && label->text().contains(QLatin1Char('\n')))
            for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                // Each line is trimmed, so leading or trailing spaces around a break do not count;
                // the first line too wide ends the check with its own message.
                const int width = label->fontMetrics().horizontalAdvance(line.trimmed());
                if (width > room.width())
                    return QStringLiteral("the line \"%1\" needs %2 px, has %3 px")
                        .arg(line)
                        .arg(width)
                        .arg(room.width());
            }
        // QLabel treats "&" as a mnemonic only when it has a buddy; without one the ampersands are
        // drawn and must be measured.
        const bool mnemonic = label->buddy() != nullptr;
        const QString text = mnemonic ? Plain(label->text()) : label->text();
        // An unwrapped label is measured in a practically unbounded rect so its text stays on its
        // own lines; a wrapped one is measured at the room's width, so a word longer than that
        // line still overflows.
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        needed = label->fontMetrics()
                     .boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags, text)
                     .size();
    }
    // An empty result means the label's text fits whole.
    return Shortfall(needed, room);
}

// Measures a button's caption against the content rect the style gives that kind of button, cut by
// its ancestors.
QString CheckButton(const QAbstractButton* button)
{
    // Buttons without text and tool buttons that show only their icon have no caption to cut.
    if (button->text().isEmpty()) return {};
    if (auto* tool = qobject_cast<const QToolButton*>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    // The option carries the button's state, text and icon so the style computes the same content
    // rect it paints into.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int extra = 0;
    // Check boxes and radio buttons get their own content element, which lies beside the
    // indicator; every other button, tool buttons with text included, uses the push button's.
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    // Only on push-button content does the icon share the row with the text, so its width plus 4
    // px is added to what the text needs.
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull()) extra = button->iconSize().width() + 4;
    QRect room = button->style()->subElementRect(contents, &option, button);
    room &= UnclippedRect(button);
    // TextShowMnemonic leaves the "&" marks out of the width, as the button draws them.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return Shortfall(QSize(text.width() + extra, text.height()), room);
}

// Asks the style where it draws the group box's title and checks that this place lies inside the
// box's visible part and is as wide as the title.
QString CheckGroupTitle(const QGroupBox* group)
{
    // A group box without a title, such as a plain frame, has nothing to check.
    if (group->title().isEmpty()) return {};
    // The option is filled as for painting: frame and label subcontrols, the check box when
    // checkable, and Flat for a flat box, since each changes where the style puts the title.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(group->alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QRect room = group->rect() & UnclippedRect(group);
    const QSize needed = group->fontMetrics().size(Qt::TextShowMnemonic, group->title());
    // Both parts are required: a label rect wide enough but outside the box is cut by the box, and
    // one inside the box but narrower than the title is cut by the style.
    if (room.contains(label) && label.width() >= needed.width()) return {};
    // Reports the width of the label rect that the box actually shows.
    return QStringLiteral("title needs %1 px, the box shows %2 px").arg(needed.width()).arg((label & room).width());
}

// Header sections: a title that a selection draws in bold is measured in bold, and room is left for
// the sort indicator where the columns sort.
QStringList CheckHeader(const QHeaderView* header)
{
    // Returns one finding per cut section; a header without a model has no sections to report.
    QStringList findings;
    if (!header->model()) return findings;
    QFont font = header->font();
    // With highlightSections a header draws the sections of the selection in bold, so the wider
    // bold width is what must fit.
    if (header->highlightSections()) font.setBold(true);
    const QFontMetrics metrics(font);
    // The header margin is counted on both sides of the title; the sort indicator, where shown,
    // takes its mark size plus one more margin.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int indicator = header->isSortIndicatorShown()
                              ? header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin
                              : 0;
    // Hidden sections and sections without a title are skipped.
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section)) continue;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        if (text.isEmpty()) continue;
        const int needed = metrics.horizontalAdvance(text) + 2 * margin + indicator;
        // A horizontal section has its own width; a vertical header's sections all share the
        // header's width.
        int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
        // A column beyond the grid's edge is cut unless the grid scrolls sideways.
        const auto* grid = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
        // Without a visible horizontal scroll bar the part of a section past the viewport's right
        // edge cannot be reached. Example: a section at 200 and 120 wide in a viewport 280 wide
        // keeps 80 px.
        if (header->orientation() == Qt::Horizontal && !(grid && grid->horizontalScrollBar()->isVisible()))
            room = std::min(room, header->viewport()->width() - header->sectionViewportPosition(section));
        // Nor may the window cut the grid at its edge.
        if (header->orientation() == Qt::Horizontal)
            room = std::min(room, header->viewport()->visibleRegion().boundingRect().right() + 1 -
                                      header->sectionViewportPosition(section));
        // All sections are checked, so one header can give several findings.
        if (needed > room)
            findings << QStringLiteral("column \"%1\" needs %2 px, has %3 px").arg(text).arg(needed).arg(room);
    }
    return findings;
}

// Checks each tab's caption against the tab's rect, cut by the bar's own rect so tabs pushed
// beyond the bar count as cut.
QStringList CheckTabs(const QTabBar* bar)
{
    QStringList findings;
    // PM_TabBarTabHSpace is the style's horizontal space around a tab's text and is added to the
    // text width.
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int tab = 0; tab < bar->count(); ++tab) {
        const int needed = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(tab)).width() + padding;
        // A tab entirely outside the bar gives an empty room of width 0 and is reported.
        const QRect room = bar->tabRect(tab) & bar->rect();
        if (needed > room.width())
            findings << QStringLiteral("tab \"%1\" needs %2 px, has %3 px")
                            .arg(Plain(bar->tabText(tab)))
                            .arg(needed)
                            .arg(room.width());
    }
    return findings;
}

// Shown on screen, or in a scroll area's contents.
bool Shown(const QWidget* widget, const QWidget* window)
{
    // A widget of a dialog shown over the window has another window() and is left to the check of
    // that dialog.
    return widget->isVisible() && widget->window() == window && !UnclippedRect(widget).isEmpty();
}

// Every caption of a window that shows less than its whole text, as "control: what".
QStringList CheckWindow(QWidget* window)
{
    // findings is filled in the order findChildren returns the widgets.
    QStringList findings;
    // note drops empty problems, so each check can return an empty string for a whole caption.
    const auto note = [&findings](const QWidget* widget, const QString& text, const QString& problem) {
        if (!problem.isEmpty()) findings << QStringLiteral("%1 \"%2\": %3").arg(Name(widget), text, problem);
    };
    // TitleBarWidth gives the width a window needs for its title; a window narrower than that is
    // reported under its own name.
    if (!window->windowTitle().isEmpty() && TitleBarWidth(window->windowTitle()) > window->width())
        note(window, window->windowTitle(),
             QStringLiteral("the title needs a window of %1 px, it is %2 px")
                 .arg(TitleBarWidth(window->windowTitle()))
                 .arg(window->width()));
    // findChildren searches recursively, so controls inside group boxes, pages and scroll area
    // contents are all reached.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!Shown(widget, window)) continue;
        // The casts are tried in this order and only the first match is checked, so each widget
        // gets one check.
        if (auto* label = qobject_cast<QLabel*>(widget))
            note(label, label->text(), CheckLabel(label));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            note(button, Plain(button->text()), CheckButton(button));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            note(group, group->title(), CheckGroupTitle(group));
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            for (const QString& finding : CheckHeader(header))
                note(header->parentWidget() ? header->parentWidget() : header, header->objectName(), finding);
        else if (auto* bar = qobject_cast<QTabBar*>(widget))
            for (const QString& finding : CheckTabs(bar))
                note(bar, QString(), finding);
    }
    // An empty list means every shown caption of the window is whole.
    return findings;
}

// A stored manhole with its levels and an outflow and three inflows.
int AddManholeWithInflows(test::TestDatabase& db, int project, int section, const QString& name, const QString& system,
                          int levelDiff)
{
    // test::AddManhole stores the manhole; the UPDATE then sets bszint to 105.30 and fszint
    // levelDiff millimetres lower, for 2450 giving 102.85.
    const int id = test::AddManhole(db, project, section, name, levelDiff, system);
    db.exec(QStringLiteral("UPDATE akna SET bszint=105.30, fszint=%1 WHERE azon=%2")
                .arg(QString::number(105.30 - levelDiff / 1000.0, 'f', 2))
                .arg(id));
    // The three inserts copy the manhole's first element with tipuskod 'CSE', changing only db,
    // cseatm, bukas and iranyszog; the pairs used are 150 with 90, 400 with 180 and 900 with 270.
    const int falls[] = {150, 400, 900};
    const int angles[] = {90, 180, 270};
    // The copies need a 'CSE' element already stored for this manhole; without one the SELECT
    // finds no row and nothing is inserted.
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO aknaelem (projektazon, szakaszazon, aknaazon, tipuskod, elemkod, "
                               "displaytipuskod, displayelemkod, db, cseatm, bukas, iranyszog, tomeg) SELECT "
                               "projektazon, szakaszazon, aknaazon, tipuskod, elemkod, displaytipuskod, "
                               "displayelemkod, 1, 200, %1, %2, tomeg FROM aknaelem WHERE aknaazon=%3 AND "
                               "tipuskod='CSE' ORDER BY azon LIMIT 1")
                    .arg(falls[i])
                    .arg(angles[i])
                    .arg(id));
    return id;
}

} // namespace

// Starts the program in a working directory built from one test database and checks what its
// windows show; each test function starts with enterWorkDir and cleanup restores the global state
// after it.
class TestWindowLayout : public QObject {
    Q_OBJECT

private:
    // Built once in initTestCase and copied into the working directory for each test, so no test
    // sees another's changes to the data.
    std::unique_ptr<test::TestDatabase> db_;
    // One temporary directory serves every test; enterWorkDir replaces the files in it each time.
    QTemporaryDir workDir_;
    // The directory the run started in, restored after each test function.
    QString startDir_;

    // A working directory with the database, the delivered language files and no settings.
    void enterWorkDir()
    {
        // The database and settings files are removed first because QFile::copy does not
        // overwrite, and because a settings file left by an earlier test would change where and
        // how large the window starts.
        QDir::setCurrent(workDir_.path());
        QFile::remove(QStringLiteral("pelkom.sdb"));
        QFile::remove(QStringLiteral("settings.cfg"));
        QVERIFY(QFile::copy(db_->fileName(), QStringLiteral("pelkom.sdb")));
        // The copy is set readable and writable by its owner.
        QFile::setPermissions(QStringLiteral("pelkom.sdb"), QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(QStringLiteral("Languages"));
        for (const QString& language : kLanguages) {
            const QString target = QStringLiteral("Languages/%1.lng").arg(language);
            QFile::remove(target);
            // KELVADA_SOURCE_DIR points at the source tree, so the language files are the ones
            // delivered with the program.
            QVERIFY(QFile::copy(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/%1.lng").arg(language), target));
        }
    }

    // Starts the program in a language at a window size.
    std::unique_ptr<TfMain> start(ScriptedPrompter& prompter, const QString& language, const QSize& size)
    {
        // A null result means FormCreate or the language load failed; callers check it with
        // QVERIFY.
        auto window = std::make_unique<TfMain>(prompter);
        if (!window->FormCreate()) return nullptr;
        if (!window->LoadLanguage(GetLanguageFile(language))) return nullptr;
        // The chosen language is also stored in the global settings, which cleanup resets after
        // the test.
        AppSettings().Language = language;
        window->resize(size);
        window->show();
        // The window is resized before it is shown, and SettleWindows follows so the layout is
        // done before anything is measured.
        SettleWindows();
        return window;
    }

    // The first manhole of the first section, its branch loaded.
    static QTreeWidgetItem* firstManhole(TfMain& window)
    {
        // The project node is expanded and then its first project, which loads that branch; the
        // first section's first child is the first manhole.
        window.tvNav->expandItem(window.tnPrj);
        QTreeWidgetItem* project = window.tnPrj->child(0);
        window.tvNav->expandItem(project);
        // This holds for the database built in initTestCase, with one project whose one section
        // holds MH1 and MH2.
        return project->child(0)->child(0);
    }

    // Gives data-driven tests eight rows, each of the four languages at each of the two sizes,
    // named as in "german 1024x768".
    static void sizesAndLanguages()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const QString& language : kLanguages)
            for (const QSize& size : {QSize(1024, 768), QSize(1280, 800)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(language).arg(size.width()).arg(size.height())))
                    << language << size;
    }

private slots:
    void initTestCase()
    {
        InitResources();
        RegisterDocumentFonts();
        // If DejaVu Sans is not installed the font set in main falls back to another, and every
        // width measured here would differ, so the run stops at this point.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        startDir_ = QDir::currentPath();
        db_ = std::make_unique<test::TestDatabase>();
        const int project = test::AddProject(*db_, QStringLiteral("Riverside Drainage"));
        const int section = test::AddSection(*db_, project, QStringLiteral("Main Street"));
        // Two manholes in the same section, each with an outflow and three inflows, differing in
        // system and level difference.
        AddManholeWithInflows(*db_, project, section, QStringLiteral("MH1"), QStringLiteral("100"), 2450);
        AddManholeWithInflows(*db_, project, section, QStringLiteral("MH2"), QStringLiteral("80"), 3120);
    }

    void cleanup()
    {
        // Settings, resource strings and language texts are global; resetting them keeps one
        // test's language from carrying into the next.
        AppSettings() = TAppSettings{};
        ResetResStrings();
        LanguageTexts().clear();
        QDir::setCurrent(startDir_);
    }

    // The check itself: every kind of caption it looks at is found when cut, a whole one is not.
    void theCheckFindsCutCaptions()
    {
        // A dialog of 260 x 300 in which every kind of caption is placed deliberately too small,
        // plus one label that fits; the check must name each cut one and leave the whole one out.
        QDialog window;
        window.setObjectName(QStringLiteral("fCut"));
        window.setWindowTitle(QStringLiteral("A title far too long for a window this narrow"));
        window.resize(260, 300);
        const auto place = [](QWidget* widget, const char* name, const QRect& geometry) {
            widget->setObjectName(QString::fromLatin1(name));
            widget->setGeometry(geometry);
        };
        // "lCut" has 30 px for a caption much wider than that.
        place(new QLabel(QStringLiteral("Level Difference:"), &window), "lCut", QRect(0, 0, 30, 20));
        place(new QLabel(QStringLiteral("OK"), &window), "lWhole", QRect(150, 0, 100, 20));
        // The first line of "lWrapped" is wider than its 200 px, so the test expects the line
        // check to report it rather than let the wrap break it.
        auto* wrapped =
            new QLabel(QStringLiteral("The password must be alphanumeric, min. 4 and max. 12\ncharacters."), &window);
        wrapped->setWordWrap(true);
        place(wrapped, "lWrapped", QRect(0, 20, 200, 60));
        place(new QPushButton(QStringLiteral("Module List..."), &window), "bCut", QRect(0, 80, 40, 24));
        place(new QCheckBox(QStringLiteral("Cunette"), &window), "cbCut", QRect(60, 80, 30, 20));
        place(new QRadioButton(QStringLiteral("Flanged"), &window), "rbCut", QRect(100, 80, 30, 20));
        place(new QGroupBox(QStringLiteral("General Parameters"), &window), "gbCut", QRect(0, 110, 50, 40));
        // The unnamed box is 60 px wide, so the label of 200 px inside it is cut by its parent,
        // not by its own size; this is what UnclippedRect must find.
        auto* box = new QGroupBox(&window);
        box->setGeometry(120, 110, 60, 40);
        place(new QLabel(QStringLiteral("Surface Level:"), box), "lClipped", QRect(5, 5, 200, 20));
        auto* grid = new QTableWidget(1, 1, &window);
        grid->setHorizontalHeaderLabels({QStringLiteral("Aggr. Weight [kg]")});
        // The header gets its own name because header findings carry it as their text, while the
        // grid's name comes first.
        grid->horizontalHeader()->setObjectName(QStringLiteral("hCut"));
        // A 40 px column is too narrow for "Aggr. Weight [kg]".
        grid->setColumnWidth(0, 40);
        place(grid, "sgCut", QRect(0, 160, 250, 100));
        window.show();
        SettleWindows();
        const QString findings = CheckWindow(&window).join(QLatin1Char('\n'));
        // Findings are matched by name, so each name must appear somewhere in the joined text.
        for (const char* name : {"fCut", "lCut", "lWrapped", "bCut", "cbCut", "rbCut", "gbCut", "lClipped", "hCut"})
            QVERIFY2(findings.contains(QString::fromLatin1(name)),
                     qPrintable(QStringLiteral("%1 not found in:\n%2").arg(QString::fromLatin1(name), findings)));
        // "OK" in 100 px fits and must not be reported.
        QVERIFY2(!findings.contains(QStringLiteral("lWhole")), qPrintable(findings));
    }

    void everyCaptionShowsWhole_data() { sizesAndLanguages(); }
    // Every window the tour shows is checked at one language and size; findings are collected and
    // reported together so one run lists every cut caption.
    void everyCaptionShowsWhole()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        enterWorkDir();
        ScriptedPrompter prompter;
        const std::unique_ptr<TfMain> window = start(prompter, language, size);
        QVERIFY(window);
        QStringList findings;
        QStringList visited;
        // TourWindows calls back once per window it shows, with the window and its tour name; the
        // names are kept to check that the tour went through all windows.
        TourWindows(*window, size, [&](QWidget* shown, const QString& name) {
            visited << name;
            for (const QString& finding : CheckWindow(shown))
                findings << QStringLiteral("%1, %2: %3").arg(name, language, finding);
        });
        // The manhole page in each system, whose captions differ ("Upper Module:" in the sinkhole system,
        // the lower part's height in the mixed one).
        window->nav().SelectNode(firstManhole(*window));
        TManholePage& page = window->manholePage();
        for (int index = 0; index < page.cbMnhSystem->count(); ++index) {
            // Changing the system does not change the captions by itself; MnhGenParFieldExit is
            // called as when leaving the field, and the page updates for the new system before the
            // check.
            page.cbMnhSystem->setCurrentIndex(index);
            page.MnhGenParFieldExit(page.cbMnhSystem);
            SettleWindows();
            // The whole main window is checked, with the page in it, for each entry of the combo
            // box.
            for (const QString& finding : CheckWindow(window.get()))
                findings << QStringLiteral("manhole page, system %1, %2: %3")
                                .arg(page.cbMnhSystem->currentText(), language, finding);
        }
        // The tour reached every kind of window.
        for (const QString& name :
             {QStringLiteral("project"), QStringLiteral("section"), QStringLiteral("manhole-MH1"),
              QStringLiteral("maintenance"), QStringLiteral("fSettings3"), QStringLiteral("modlist"),
              QStringLiteral("preview"), QStringLiteral("fDirAngle"), QStringLiteral("password")})
            QVERIFY2(visited.contains(name), qPrintable(name + QStringLiteral(" was not shown")));
        // The message starts with a line break so each finding lands on its own line in the test
        // output.
        QVERIFY2(findings.isEmpty(), qPrintable(QLatin1Char('\n') + findings.join(QLatin1Char('\n'))));
        // The prompter must report allSeen at the end, as in the other tests that start the
        // program.
        QVERIFY(prompter.allSeen());
    }

    // At its start size on a 1280 x 800 screen the manhole page shows whole, without scroll bars, and
    // its drawing shows every label whole: each piece's code and height, each pipe's diameter and fall,
    // both levels and the title.
    void manholePageShowsWholeAtTheStartSize_data()
    {
        // Eight rows, each language with each of the two stored manholes.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("manhole");
        for (const QString& language : kLanguages)
            for (const QString& manhole : {QStringLiteral("MH1"), QStringLiteral("MH2")})
                QTest::newRow(qPrintable(language + QLatin1Char(' ') + manhole)) << language << manhole;
    }
    void manholePageShowsWholeAtTheStartSize()
    {
        QFETCH(QString, language);
        QFETCH(QString, manhole);
        enterWorkDir();
        ScriptedPrompter prompter;
        // start is not used here: ShowAtStart decides the size itself, and with no settings file
        // it must give kDefaultMainWindowSize, not maximised.
        auto window = std::make_unique<TfMain>(prompter);
        QVERIFY(window->FormCreate());
        QVERIFY(window->LoadLanguage(GetLanguageFile(language)));
        // No settings kept: the window starts at its start size, not maximised, on this screen.
        window->ShowAtStart();
        SettleWindows();
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->size(), kDefaultMainWindowSize);
        QTreeWidgetItem* section = firstManhole(*window)->parent();
        QTreeWidgetItem* node = nullptr;
        // The manhole is found by its caption among the section's children; if none matches node
        // stays null and the QVERIFY stops the test.
        for (int i = 0; i < section->childCount(); ++i)
            if (section->child(i)->text(0) == manhole) node = section->child(i);
        QVERIFY(node);
        window->nav().SelectNode(node);
        SettleWindows();
        TManholePage& page = window->manholePage();
        auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("sbMnhBody"));
        QVERIFY(scroll);
        // At the start size the form must fit its scroll area both ways.
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), "the form scrolls sideways");
        QVERIFY2(!scroll->verticalScrollBar()->isVisible(), "the form scrolls up and down");
        const TElevationPanel* panel = page.elevationPanel();
        QVERIFY(panel->hasData());
        QVERIFY(panel->isVisible() && panel->width() > 0);
        // The layout is computed again from the panel's drawing area and data, giving the same
        // labels the panel draws, each with its text, rect and the room it had.
        const TElevationLayout layout = LayoutManholeElevation(panel->drawingArea(), panel->data());
        QStringList cut;
        // A label fails if the layout marks it as not whole or if its rect leaves the drawing
        // area.
        for (const TElevationLabel& label : layout.Labels)
            if (!label.Whole() || !panel->drawingArea().contains(label.Rect))
                cut << QStringLiteral("\"%1\" at %2,%3 %4 x %5 in a column of %6")
                           .arg(label.Text)
                           .arg(label.Rect.x())
                           .arg(label.Rect.y())
                           .arg(label.Rect.width())
                           .arg(label.Rect.height())
                           .arg(label.Room.width());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // Every piece and every pipe is labelled, and so are both levels.
        const QStringList texts = [&layout] {
            QStringList all;
            for (const TElevationLabel& label : layout.Labels)
                all << label.Text;
            return all;
        }();
        for (const TElevationModule& piece : panel->data().Modules)
            QVERIFY2(texts.join(QLatin1Char('\n')).contains(piece.Code), qPrintable(piece.Code));
        // 105.30 is the level set by AddManholeWithInflows, formatted in the current locale as the
        // drawing shows it.
        QVERIFY(texts.join(QLatin1Char('\n')).contains(QLocale().toString(105.30, 'f', 2)));
        // Four pipe labels: the stored pipe element and its three copies.
        QCOMPARE(texts.join(QLatin1Char('\n')).count(QStringLiteral("DN ")), 4);
        // The drawing grows with the window, and so does the form: neither takes all the width.
        const int form = page.sMnh->sizes().at(0);
        const int drawing = page.sMnh->sizes().at(1);
        window->resize(kDefaultMainWindowSize + QSize(300, 0));
        SettleWindows();
        QVERIFY(page.sMnh->sizes().at(1) > drawing);
        QVERIFY(page.sMnh->sizes().at(0) > form);
    }

    // Number fields are as wide as their longest valid value in every language and at every size.
    void numberFieldsShowTheirLongestValue_data() { sizesAndLanguages(); }
    // Each field's text room is worked out as a line edit lays it out, and its longest value in
    // the current locale must fit.
    void numberFieldsShowTheirLongestValue()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        enterWorkDir();
        ScriptedPrompter prompter;
        const std::unique_ptr<TfMain> window = start(prompter, language, size);
        QVERIFY(window);
        window->nav().SelectNode(firstManhole(*window));
        SettleWindows();
        TManholePage& page = window->manholePage();
        // The level's longest value is formatted with the current locale, so its separator is
        // measured as shown.
        const QString level = QLocale().toString(-99999.99, 'f', 2);
        const QList<std::pair<QLineEdit*, QString>> fields{{page.eMnhSurfLevel, level},
                                                           {page.eMnhFlowLevel, level},
                                                           {page.eMnhLevelDiff, QStringLiteral("3000")},
                                                           {page.eMnhPCUFall[1], QStringLiteral("30000")},
                                                           {page.eMnhPCUAngle[1], QStringLiteral("355")},
                                                           {page.eMnhPCUDm[0], QStringLiteral("1600")}};
        for (const auto& [field, longest] : fields) {
            // What a line edit has for its text: inside its frame, margins and buttons.
            QStyleOptionFrame option;
            option.initFrom(field);
            // The frame width is taken from the style only when the field draws a frame.
            option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            const QMargins margins = field->textMargins();
            // The text margins are taken off, then 2 px more on each side.
            room = room.marginsRemoved(margins).adjusted(2, 0, -2, 0);
            int buttons = 0;
            // Each visible action on the field adds 22 px to what the value needs.
            for (QAction* action : field->actions())
                if (action->isVisible()) buttons += 22;
            // A failure names the field and gives the pixels it shows against those the value
            // needs.
            QVERIFY2(field->fontMetrics().horizontalAdvance(longest) + buttons <= room.width(),
                     qPrintable(QStringLiteral("%1 shows %2 px of the %3 px of \"%4\"")
                                    .arg(field->objectName())
                                    .arg(room.width() - buttons)
                                    .arg(field->fontMetrics().horizontalAdvance(longest))
                                    .arg(longest)));
        }
    }

    // Size, position, maximised state and the splitters come back at the next start.
    void theWindowStandsWhereItWasLeft()
    {
        enterWorkDir();
        ScriptedPrompter prompter;
        QList<int> mainSizes;
        QList<int> manholeSizes;
        {
            const std::unique_ptr<TfMain> window = start(prompter, QStringLiteral("english"), QSize(1100, 760));
            QVERIFY(window);
            window->move(40, 50);
            window->nav().SelectNode(firstManhole(*window));
            SettleWindows();
            auto* sMain = window->findChild<QSplitter*>(QStringLiteral("sMain"));
            // The main splitter is set and the manhole splitter moved 60 px toward the drawing;
            // what the splitters report after that is what must come back.
            sMain->setSizes({260, 840});
            TManholePage& page = window->manholePage();
            page.sMnh->setSizes({page.sMnh->sizes().at(0) + 60, page.sMnh->sizes().at(1) - 60});
            mainSizes = sMain->sizes();
            manholeSizes = page.sMnh->sizes();
            QVERIFY(window->close());
        }
        // The stored placement must hold the size, both splitters and not maximised.
        const TWindowPlacement kept = ReadWindowPlacement(QStringLiteral("settings.cfg"));
        QCOMPARE(kept.Geometry.size(), QSize(1100, 760));
        QCOMPARE(kept.MainSplitter, mainSizes);
        QCOMPARE(kept.ManholeSplitter, manholeSizes);
        QVERIFY(!kept.Maximized);
        auto window = std::make_unique<TfMain>(prompter);
        QVERIFY(window->FormCreate());
        QVERIFY(window->LoadLanguage(GetLanguageFile(QStringLiteral("english"))));
        // Started again with the settings just written: ShowAtStart must bring back size, position
        // and the main splitter.
        window->ShowAtStart();
        SettleWindows();
        QCOMPARE(window->size(), QSize(1100, 760));
        QCOMPARE(window->geometry().topLeft(), kept.Geometry.topLeft());
        QCOMPARE(window->findChild<QSplitter*>(QStringLiteral("sMain"))->sizes(), mainSizes);
        window->nav().SelectNode(firstManhole(*window));
        SettleWindows();
        // The manhole splitter comes back only once the manhole page is shown.
        QCOMPARE(window->manholePage().sMnh->sizes(), manholeSizes);
        // Maximised: kept as such, with the size it returns to.
        window->showMaximized();
        SettleWindows();
        // Closing while maximised must store the maximised state and still keep 1100 x 760 as the
        // size it returns to.
        QVERIFY(window->close());
        QVERIFY(ReadWindowPlacement(QStringLiteral("settings.cfg")).Maximized);
        QCOMPARE(ReadWindowPlacement(QStringLiteral("settings.cfg")).Geometry.size(), QSize(1100, 760));
        // Assigning the new window destroys the closed one; this start loads no language and must
        // still come up maximised.
        window = std::make_unique<TfMain>(prompter);
        QVERIFY(window->FormCreate());
        window->ShowAtStart();
        SettleWindows();
        QVERIFY(window->isMaximized());
        QVERIFY(prompter.allSeen());
    }

    // The module list's titles are bold from the start and stay whole when a row is selected; its
    // drawing is as wide as its labels need.
    void moduleListTitlesStayBoldAndWhole()
    {
        // The module list opens through a hook, so the checks run inside it while the list is
        // shown.
        enterWorkDir();
        ScriptedPrompter prompter;
        const std::unique_ptr<TfMain> window = start(prompter, QStringLiteral("english"), QSize(1280, 800));
        QVERIFY(window);
        QTreeWidgetItem* manhole = firstManhole(*window);
        window->nav().SelectNode(manhole);
        TDocNode node;
        QVERIFY(DocNodeFromTree(manhole, window->tnPrj, node));
        bool shown = false;
        TElevationData elevation;
        // The elevation data give the minimum width the drawing needs for its labels at the
        // drawing's height.
        QVERIFY(QueryElevationData(window->datasets(), node.id, elevation, prompter));
        // A QVERIFY or QCOMPARE that fails in this lambda returns from the lambda only; the
        // failure is still recorded, and shown tells whether the hook ran at all.
        DocumentCommandHooks().setShowModList([&shown, &elevation](TfModList& list) {
            shown = true;
            list.show();
            SettleWindows();
            // The drawing beside the list shows its labels whole.
            QVERIFY(list.imgElevation->isVisible());
            QVERIFY(list.imgElevation->width() >= ElevationMinimumWidth(elevation, list.imgElevation->height()));
            QHeaderView* header = list.dbgMain->horizontalHeader();
            // Selecting a row must not change the header's pixels: the titles are bold before the
            // selection, so the selection has nothing to change.
            const QImage before = header->grab().toImage();
            list.dbgMain->selectRow(0);
            SettleWindows();
            QCOMPARE(header->grab().toImage(), before);
            // Drawn in bold: the title row is as wide in ink as the bold title.
            QFont bold = header->font();
            bold.setBold(true);
            const QString title = list.dbgMain->horizontalHeaderItem(2)->text();
            const QImage image = header->grab().toImage();
            // Section 2 is scanned 1 px inside its sides and 2 px inside the top and bottom, with
            // pixels darker than gray 96 counted as ink.
            const int left = header->sectionViewportPosition(2);
            const int right = left + header->sectionSize(2);
            int first = right;
            int last = left;
            for (int x = left + 1; x < right - 1; ++x)
                for (int y = 2; y < image.height() - 2; ++y)
                    if (qGray(image.pixel(x, y)) < 96) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            // The ink runs from the first to the last dark column; for 310 and 389 that is 80 px.
            // With no ink it comes out negative and fails.
            const int ink = last - first + 1;
            const int boldWidth = QFontMetrics(bold).horizontalAdvance(title);
            // The ink width may differ from the bold title's width by up to 3 px.
            QVERIFY2(qAbs(ink - boldWidth) <= 3,
                     qPrintable(QStringLiteral("ink %1 px, bold title %2 px").arg(ink).arg(boldWidth)));
        });
        miModListClick(*window, node);
        // The hook is cleared so that later code does not run this lambda.
        DocumentCommandHooks().setShowModList({});
        QVERIFY(shown);
        QVERIFY(prompter.allSeen());
    }

    // A concept has one name in a language: the jointing on the manhole page is called as in the
    // conversion dialog.
    void eachJointingHasOneName_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : kLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }
    // Reads the delivered language file directly, so no window or working directory is needed.
    void eachJointingHasOneName()
    {
        QFETCH(QString, language);
        TLanguageFile file;
        QVERIFY(ReadLanguageFile(QStringLiteral(KELVADA_SOURCE_DIR "/data/Languages/%1.lng").arg(language), file));
        for (const char* jointing : {"rbFlangedJointing", "rbRubberJointing"}) {
            // For "rbFlangedJointing" this gives "FlangedJointing", looked up as
            // "fMain.rbMnhFlangedJointing" and as "fConvSct.rbFlangedJointing"; both must exist
            // and be the same text.
            const QString name = QString::fromLatin1(jointing).mid(2);
            QString onPage;
            QString inConversion;
            QVERIFY(file.captions.find(QStringLiteral("fMain.rbMnh") + name, onPage));
            QVERIFY(file.captions.find(QStringLiteral("fConvSct.rb") + name, inConversion));
            QCOMPARE(onPage, inConversion);
        }
    }
};

int main(int argc, char** argv)
{
    // One screen of 1280 x 800 at 96 dpi and one font, whatever the machine has.
    QTemporaryDir config;
    // The screen description lives in a temporary directory that is kept until main returns, so
    // the platform can read it.
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    // If the file cannot be written the run ends with 1 before any test.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "layout", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    // QT_QPA_PLATFORM is read when QApplication is built, so the offscreen platform and its screen
    // must be set before.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(screens));
    QApplication app(argc, argv);
    // The application font is set before the tests; initTestCase checks that it resolved to DejaVu
    // Sans.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    TestWindowLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowlayout.moc"
