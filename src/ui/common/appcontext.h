#pragma once
// What pages and dialogs need of the running program: the datasets, the prompter, the progress of
// long operations, the settings record, the currency table, suspending the main window's redraw and a
// parent for modal windows. The main window implements it; pages and dialogs receive it instead of the
// main window, so none of them depends on the window itself.

#include "db/access.h"
#include "pricing/currencies.h"
#include "shell/appsettings.h"
#include "shell/prompter.h"

#include <QImage>

class QWidget;

namespace kelvada::ui {

class TAppContext {
public:
    virtual ~TAppContext() = default;

    virtual Datasets& datasets() = 0;
    virtual Prompter& prompter() = 0;
    // Progress of long operations through the progress window.
    virtual Progress& progress() = 0;
    virtual TCurrencyTable& currencies() = 0;
    TAppSettings& settings() { return AppSettings(); }

    // Painting of the main window suspended while a page is filled.
    virtual void DisableRedraw() = 0;
    virtual void EnableRedraw() = 0;
    virtual bool redrawSuspended() const = 0;

    // The parent of modal dialogs and message boxes.
    virtual QWidget* dialogParent() = 0;
    // Loads a language file and relabels the running program; false when the file does not exist.
    virtual bool LoadLanguage(const QString& fileName)
    {
        (void)fileName;
        return false;
    }
    // The glyph of the angle fields' buttons.
    virtual const QImage& ellipseGlyph() const = 0;
};

} // namespace kelvada::ui
