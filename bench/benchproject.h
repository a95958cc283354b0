#pragma once
// The project the document and order benchmarks share, built on the delivered catalogue through the
// generator and the stored-module writer as the manhole page stores manholes: project 1 "Bench" with
// numbered sections "S1"... of manholes "M1"..., each with three KG315 connectors at angles that
// vary, so that the consignation forms group.

#include "db/dataset.h"
#include "shell/prompter.h"

#include <QElapsedTimer>

namespace kelvada::bench {

// Says errors and warnings on stderr and answers every question with its safe default.
class QuietPrompter final : public Prompter {
public:
    void error(const QString& text) override;
    void warning(const QString& text) override;
    void information(const QString&) override {}
    bool askYesNo(const QString&, Answer) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
    bool inputPassword(const QString&, const QString&, QString&) override { return false; }
    void beep() override {}
};

double Seconds(const QElapsedTimer& timer);

// Writes the project into `ds` in one transaction and prints how long it took; false (with the
// reason on stderr) when the catalogue lacks the cover or the connector.
bool BuildBenchProject(Dataset& ds, Prompter& prompter, int sections, int perSection);

} // namespace kelvada::bench
