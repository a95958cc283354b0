#include "ui/app/dialogregistry.h"

#include "ui/app/aboutdialog.h"
#include "ui/app/progressdialog.h"
#include "ui/app/settingsdialog.h"
#include "ui/documents/modlistwindow.h"
#include "ui/documents/printpreview.h"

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
    static const QList<TDialogClass> classes{
        WithParent<TfAbout>("fAbout"),     WithParent<TfProgress>("fProgress"), WithContext<TfSettings>("fSettings"),
        WithParent<TfModList>("fModList"), WithContext<TfPrintPv>("fPrintPv"),
    };
    return classes;
}

} // namespace kelvada::ui
