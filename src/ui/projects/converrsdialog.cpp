/*
 * Shows the error lines of a conversion in a read-only text box and saves them to a text file the
 * user chooses. bSaveClick gets the file name from chooseFile_, which opens a save dialog by
 * default and can be replaced.
 */
#include "ui/projects/converrsdialog.h"
#include "ui/common/languagetexts.h"

#include "projects/bulkstrings.h"
#include "projects/convsection.h"
#include "shell/textformat.h"
#include "ui/common/appcontext.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvada::ui {

TfConvErrs::TfConvErrs(TAppContext& context, const QStringList& errors, QWidget* parent)
    : QDialog(parent), context_(context), errors_(errors)
{
    setObjectName(QStringLiteral("fConvErrs"));
    setWindowTitle(tr("Converting errors"));
    mErrors = new QPlainTextEdit(this);
    mErrors->setObjectName(QStringLiteral("mErrors"));
    mErrors->setReadOnly(true);
    // One error per line.
    mErrors->setPlainText(errors.join(QLatin1Char('\n')));
    auto* buttons = new QDialogButtonBox(this);
    bSave = buttons->addButton(tr("Save..."), QDialogButtonBox::ActionRole);
    bSave->setObjectName(QStringLiteral("bSave"));
    bExit = buttons->addButton(tr("Exit"), QDialogButtonBox::RejectRole);
    bExit->setObjectName(QStringLiteral("bExit"));
    connect(bSave, &QPushButton::clicked, this, &TfConvErrs::bSaveClick);
    connect(bExit, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mErrors);
    layout->addWidget(buttons);
    resize(600, 360);
    chooseFile_ = [this] {
        QFileDialog dialog(this, GetResString(BulkStrings::scapsavefileas), {}, QStringLiteral("TXT (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without a suffix gets ".txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // The overwrite question is the program's own.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // An empty name means the dialog was cancelled or no file was chosen.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    ApplyLanguageTexts(this);
}

void TfConvErrs::bSaveClick()
{
    // Without a chooser the name is empty and nothing is saved.
    const QString fileName = chooseFile_ ? chooseFile_() : QString();
    if (fileName.isEmpty()) return;
    // The overwrite question defaults to No, and declining it leaves the existing file untouched.
    if (QFileInfo::exists(fileName) &&
        !context_.prompter().askYesNo(Format(GetResString(BulkStrings::swrnfileexists), fileName), Answer::No))
        return;
    // The failure message from SaveConvErrors follows the general error text on a line of its own.
    if (const TWriteResult written = SaveConvErrors(fileName, errors_); !written)
        context_.prompter().error(GetResString(AppConsts::serropfailed) + QStringLiteral("\r\n") + written.message);
}

} // namespace kelvada::ui
