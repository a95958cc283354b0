#pragma once
// Every dialog class of the program, by form name, with a way to build one. The reference language
// file is written from the captions of these dialogs and the delivered language files are checked
// against them, so a new dialog joins the language files by one line in dialogregistry.cpp (and by
// calling ApplyLanguageTexts(this) in its constructor).

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kelvada::ui {

class TAppContext;

struct TDialogClass {
    QString formName;
    std::function<std::unique_ptr<QWidget>(TAppContext& context, QWidget* parent)> create;
};

const QList<TDialogClass>& DialogClasses();

} // namespace kelvada::ui
