#pragma once
// Shared by the fuzz targets: a GUI application on the offscreen platform (text is measured with
// fonts), a private working directory, a fresh copy of the delivered database for every input, and
// a prompter that answers every question with Yes and shows nothing.

#include "shell/prompter.h"

#include <QString>

namespace kelvada::fuzz {

// Creates the application and a private temporary folder (once).
void InitFuzzing(int* argc, char*** argv);
QString WorkDir();

// Makes the private folder the working directory while it lives (libFuzzer itself keeps the
// caller's, for its corpus and artifact paths).
class WorkDirScope {
public:
    WorkDirScope();
    ~WorkDirScope();
    WorkDirScope(const WorkDirScope&) = delete;
    WorkDirScope& operator=(const WorkDirScope&) = delete;

private:
    QString previous_;
};
// The private folder's "pelkom.sdb", replaced by a fresh copy of the template (by default the
// delivered database).
QString FreshDatabase(const QString& templateFile = QStringLiteral(KELVADA_DELIVERED_DB));

class QuietPrompter final : public Prompter {
public:
    void error(const QString&) override {}
    void warning(const QString&) override {}
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return true; }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

} // namespace kelvada::fuzz
