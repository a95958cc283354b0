/*
 * Walks the main window through its pages, then the first manhole's dialogs, maintenance mode,
 * every registered dialog and four prompter boxes. Before each window is passed to the visitor
 * with a name, pending layout work is settled. The page tour and the manhole tour stop quietly at
 * the first missing project, section or manhole. Document command hooks are set only around the
 * call that opens their window and are reset to empty afterwards.
 */
#include "ui/app/windowtour.h"

#include "db/password.h"
#include "db/recordstrings.h"
#include "shell/resstrings.h"
#include "strings/stringtable.h"
#include "ui/app/aboutdialog.h"
#include "ui/app/dialogregistry.h"
#include "ui/app/mainwindow.h"
#include "ui/app/messageprompter.h"
#include "ui/app/navtree.h"
#include "ui/app/settingsdialog.h"
#include "ui/common/navnodes.h"
#include "ui/documents/documentcommands.h"
#include "ui/documents/modlistwindow.h"
#include "ui/documents/printpreview.h"
#include "ui/manhole/dirangledialog.h"
#include "ui/manhole/manholepage.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace kelvada::ui {

namespace {

void Select(TfMain& main, QTreeWidgetItem* node)
{
    main.nav().SelectNode(node);
    // Expanding shows the node's children in the tree for the next visit.
    main.tvNav->expandItem(node);
}

QTreeWidgetItem* FirstChild(QTreeWidgetItem* node)
{
    // Returns null for a null node too, so chained calls give null at the first missing level.
    return node && node->childCount() > 0 ? node->child(0) : nullptr;
}

void Visit(QWidget* window, const QString& name, const TTourVisit& visit)
{
    SettleWindows();
    visit(window, name);
}

void TourPages(TfMain& main, const TTourVisit& visit)
{
    Visit(&main, QStringLiteral("main"), visit);
    main.tvNav->expandItem(main.tnPrj);
    QTreeWidgetItem* project = FirstChild(main.tnPrj);
    if (!project) return;
    Select(main, project);
    Visit(&main, QStringLiteral("project"), visit);
    QTreeWidgetItem* section = FirstChild(project);
    if (!section) return;
    Select(main, section);
    Visit(&main, QStringLiteral("section"), visit);
    for (int i = 0; i < section->childCount(); ++i) {
        Select(main, section->child(i));
        // Named "manhole-" plus the node's text.
        Visit(&main, QStringLiteral("manhole-") + section->child(i)->text(0), visit);
    }
}

// The first manhole's dial and hole preview, module list and print preview.
void TourManholeWindows(TfMain& main, const TTourVisit& visit)
{
    // The first manhole of the first section of the first project.
    QTreeWidgetItem* manhole = FirstChild(FirstChild(FirstChild(main.tnPrj)));
    if (!manhole) return;
    Select(main, manhole);
    // Each callback shows the dialog, visits it and returns Rejected, so the dial action ends
    // without changing the manhole.
    const auto showDialog = [&visit](const QString& name) {
        return [&visit, name](TfDirAngle& dialog) {
            dialog.show();
            Visit(&dialog, name, visit);
            return int(QDialog::Rejected);
        };
    };
    TManholePage& page = main.manholePage();
    // The dial for row 2 is offered only when the list has more than one row.
    if (page.PCURowCount() > 1) page.SetAngleButtonClick(2, showDialog(QStringLiteral("fDirAngle")));
    page.eMnhMBCLDButtonClick(showDialog(QStringLiteral("fDirAngle-hole")));
    TDocNode node;
    if (!DocNodeFromTree(manhole, main.tnPrj, node)) return;
    DocumentCommandHooks().setShowModList([&visit](TfModList& window) {
        window.show();
        Visit(&window, QStringLiteral("modlist"), visit);
    });
    miModListClick(main, node);
    // The hook is reset so later module-list commands show the window the usual way.
    DocumentCommandHooks().setShowModList({});
    DocumentCommandHooks().setShowPreview([&visit](TfPrintPv& preview) {
        preview.show();
        Visit(&preview, QStringLiteral("preview"), visit);
    });
    PrintSumListClick(main, node, true);
    DocumentCommandHooks().setShowPreview({});
}

void TourMaintenance(TfMain& main, const TTourVisit& visit)
{
    main.EnterMaintenanceMode();
    main.tvNav->expandItem(main.tnMt);
    // The first module type of the first manufacturer of the first country.
    QTreeWidgetItem* type = FirstChild(FirstChild(FirstChild(main.tnMt)));
    if (!type) return;
    Select(main, type);
    Visit(&main, QStringLiteral("maintenance"), visit);
}

void TourDialogs(TfMain& main, const TTourVisit& visit)
{
    // Dialogs are created in registry order.
    for (const TDialogClass& dialogClass : DialogClasses()) {
        // The module list, the preview and the dial are shown with a manhole's content.
        if (dialogClass.formName == QLatin1String("fModList") || dialogClass.formName == QLatin1String("fPrintPv") ||
            dialogClass.formName == QLatin1String("fDirAngle"))
            continue;
        // The unique_ptr destroys each dialog once its visit ends.
        const std::unique_ptr<QWidget> dialog = dialogClass.create(main, &main);
        if (auto* settings = qobject_cast<TfSettings*>(dialog.get())) {
            settings->InitForm();
            settings->show();
            for (int tab = 0; tab < settings->pcSettings->count(); ++tab) {
                settings->pcSettings->setCurrentIndex(tab);
                // The names are 1-based, so the four settings pages give "fSettings1" to
                // "fSettings4".
                Visit(settings, dialogClass.formName + QString::number(tab + 1), visit);
            }
            continue;
        }
        if (auto* about = qobject_cast<TfAbout*>(dialog.get())) about->InitForm();
        dialog->show();
        Visit(dialog.get(), dialogClass.formName, visit);
    }
}

// The boxes of the prompter with the short texts that make them narrowest, and the input boxes.
void TourBoxes(TfMain& main, const TTourVisit& visit)
{
    const auto box = CreateMessageBox(&main, QMessageBox::Information, GetResString(AppConsts::sinfdbupdated),
                                      QMessageBox::Ok, QMessageBox::Ok);
    box->show();
    Visit(box.get(), QStringLiteral("message"), visit);
    box->hide();
    const auto question = CreateMessageBox(&main, QMessageBox::Question, GetResString(RecordStrings::scnfsavechanges),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    question->show();
    Visit(question.get(), QStringLiteral("question"), visit);
    question->hide();
    const auto password = CreateInputDialog(&main, GetResString(AppConsts::scappassworddlg),
                                            GetResString(AppConsts::stxtpassworddlg), QLineEdit::Password, QString());
    password->show();
    Visit(password.get(), QStringLiteral("password"), visit);
    password->hide();
    const auto price = CreateInputDialog(
        &main, GetTableString(QStringLiteral("AppConsts"), QStringLiteral("scapmodpricedlg")),
        GetTableString(QStringLiteral("AppConsts"), QStringLiteral("stxtmodpricedlg")), QLineEdit::Normal, QString());
    price->show();
    Visit(price.get(), QStringLiteral("price"), visit);
    price->hide();
}

} // namespace

void SettleWindows()
{
    // Handling layout requests can post new ones, so five rounds of delivering them and processing
    // events let nested layouts reach their final sizes.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void TourWindows(TfMain& main, const QSize& mainSize, const TTourVisit& visit)
{
    // Resized before showing so the first visit sees the requested size.
    main.resize(mainSize);
    main.show();
    TourPages(main, visit);
    TourManholeWindows(main, visit);
    TourMaintenance(main, visit);
    TourDialogs(main, visit);
    TourBoxes(main, visit);
}

} // namespace kelvada::ui
