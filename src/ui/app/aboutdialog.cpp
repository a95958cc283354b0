/*
 * Builds the fixed-size About box. The constructor lays out the logo, five centred word-wrapping
 * labels and a default OK button, fills in the build number and date, and then applies the
 * language file's captions. InitForm must follow construction. It writes the program name with its
 * version and picks the Hungarian or English notice and support line from the language setting.
 * The labels the program fills are marked as data before ApplyLanguageTexts runs, so that marking
 * is already in force when the captions are applied.
 */
#include "ui/app/aboutdialog.h"

#include "shell/appsettings.h"
#include "shell/resources.h"
#include "shell/resstrings.h"
#include "shell/texthelpers.h"
#include "ui/common/languagetexts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvada::ui {

namespace {

// The notices are picked by InitForm and are not string table entries, so a language file cannot
// change them.
const QString kDisclaimerHu =
    QStringLiteral("A program a gyártó előregyártott aknaelemeinek tervezését segíti. A generált elemlistákat és "
                   "rendelési dokumentumokat a megrendelés előtt ellenőrizni kell; a program használatából eredő "
                   "károkért a fejlesztő nem vállal felelősséget.");
const QString kDisclaimerEn =
    QStringLiteral("This program helps to design manholes from the manufacturer's precast modules. Check the generated "
                   "module lists and order documents before ordering; the developers accept no liability for damages "
                   "arising from the use of the program.");
const QString kSupportHu = QStringLiteral("Terméktámogatás: support@kelvada.example");
const QString kSupportEn = QStringLiteral("Support: support@kelvada.example");

} // namespace

// PadString fills on the left with zeros up to four characters, so build number "7" gives "#0007".
QString BuildNoCaption(const QString& buildNo)
{
    return QLatin1Char('#') + PadString(buildNo, 4, QLatin1Char('0'), TSidePosition::spLeft);
}

TfAbout::TfAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(tr("About"));
    // The logo below is scaled to 290 pixels wide so that it fits inside this 318-pixel width.
    setFixedSize(318, 368);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    QImage logo;
    // A logo picture that cannot be loaded leaves the label empty, and the dialog still opens.
    if (LoadResourcePicture(logo, QStringLiteral("prnlogo")))
        imgLogo->setPixmap(QPixmap::fromImage(logo).scaledToWidth(290, Qt::SmoothTransformation));
    // Each label gets its object name, centring and word wrap, so long notices wrap within the
    // fixed width.
    auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        return label;
    };
    lAppName = makeLabel("lAppName");
    QFont bold = lAppName->font();
    bold.setBold(true);
    // The program name is drawn 1.3 times the default point size: a 9-point font becomes 11.7
    // points.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lAppName->setFont(bold);
    lBuildNo = makeLabel("lBuildNo");
    lBuildDate = makeLabel("lBuildDate");
    lDisclaimer = makeLabel("lDisclaimer");
    lSupport = makeLabel("lSupport");
    QString buildNo;
    QString buildDate;
    ReadVersionInfo(buildNo, buildDate);
    lBuildNo->setText(BuildNoCaption(buildNo));
    lBuildDate->setText(buildDate);
    auto* bOK = new QPushButton(tr("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w :
         {static_cast<QWidget*>(imgLogo), static_cast<QWidget*>(lAppName), static_cast<QWidget*>(lBuildNo),
          static_cast<QWidget*>(lBuildDate), static_cast<QWidget*>(lDisclaimer), static_cast<QWidget*>(lSupport)})
        layout->addWidget(w);
    layout->addStretch();
    layout->addWidget(bOK, 0, Qt::AlignHCenter);
    // Name, version, build and the notices are filled by the program, not by the language file.
    for (QWidget* filled :
         {static_cast<QWidget*>(lAppName), static_cast<QWidget*>(lBuildNo), static_cast<QWidget*>(lBuildDate),
          static_cast<QWidget*>(lDisclaimer), static_cast<QWidget*>(lSupport)})
        MarkAsData(filled);
    // This runs last, once every widget exists and carries its object name and the data labels are
    // marked.
    ApplyLanguageTexts(this);
}

void TfAbout::InitForm()
{
    // The title is a string table entry, so it follows the loaded language. The version label goes
    // on a second line.
    lAppName->setText(GetResString(AppConsts::SAppTitle) + QLatin1Char('\n') + AppVersionLabel());
    // The comparison ignores case, so "Hungarian" or "HUNGARIAN" also selects the Hungarian texts.
    // Any other language gets English.
    const bool hungarian = AppSettings().Language.compare(QLatin1String("hungarian"), Qt::CaseInsensitive) == 0;
    lDisclaimer->setText(hungarian ? kDisclaimerHu : kDisclaimerEn);
    lSupport->setText(hungarian ? kSupportHu : kSupportEn);
}

} // namespace kelvada::ui
