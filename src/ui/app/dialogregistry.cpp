/*
 * Lists every dialog form by name, each with a factory that builds a fresh instance. WithParent
 * wraps dialogs whose constructor takes only the parent widget; WithContext wraps those that also
 * take the application context. The form name is kept beside the factory, so callers need not
 * build a dialog to know its name. The list is built once, on the first call. Its order is the
 * order in which callers such as ProgramCaptions visit the dialogs.
 */
#include "ui/app/dialogregistry.h"

#include "ui/app/aboutdialog.h"
#include "ui/app/progressdialog.h"
#include "ui/app/settingsdialog.h"
#include "ui/documents/modlistwindow.h"
#include "ui/documents/printpreview.h"
#include "ui/manhole/dirangledialog.h"
#include "ui/pricing/pricesdialog.h"
#include "ui/projects/converrsdialog.h"
#include "ui/projects/convsctdialog.h"
#include "ui/projects/copymhdialog.h"
#include "ui/projects/gensctdialog.h"
#include "ui/projects/importnetworkdialog.h"

namespace kelvada::ui {

namespace {

template <typename Dialog> TDialogClass WithParent(const char* formName)
{
    return {QString::fromLatin1(formName),
            [](TAppContext&, QWidget* parent) { return std::unique_ptr<QWidget>(new Dialog(parent)); }};
}

template <typename Dialog> TDialogClass WithContext(const char* formName)
{
    return {QString::fromLatin1(formName), [](TAppContext& context, QWidget* parent) {
                return std::unique_ptr<QWidget>(new Dialog(context, parent));
            }};
}

} // namespace

const QList<TDialogClass>& DialogClasses()
{
    // clang-format off
    static const QList<TDialogClass> classes{
        WithParent<TfAbout>("fAbout"),
        WithParent<TfProgress>("fProgress"),
        WithContext<TfSettings>("fSettings"),
        WithParent<TfModList>("fModList"),
        WithParent<TfDirAngle>("fDirAngle"),
        WithContext<TfPrintPv>("fPrintPv"),
        WithContext<TfCopyMh>("fCopyMh"),
        WithContext<TfGenSct>("fGenSct"),
        WithContext<TfImportNetwork>("fImportNetwork"),
        WithContext<TfConvSct>("fConvSct"),
        {QStringLiteral("fConvErrs"),
         [](TAppContext& context, QWidget* parent) {
             return std::unique_ptr<QWidget>(new TfConvErrs(context, QStringList(), parent));
         }},
        WithContext<TfPrices>("fPrices"),
    };
    // clang-format on
    return classes;
}

} // namespace kelvada::ui
