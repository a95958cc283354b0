#pragma once
// The section page `pSct`: weight limit, ladders, plaster, built-in-ladder flag and notes.

#include "projects/sectionrecord.h"

#include <QObject>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace kelvada::ui {

class TAppContext;

class TSectionPage : public QObject {
    Q_OBJECT
public:
    TSectionPage(TAppContext& app, QWidget* page);

    // Fills the page from the node's record (kept open in dsQry), or with the defaults of a new
    // section of the parent project.
    bool QuerySection(QTreeWidgetItem* node);
    // Inserts or updates the node's record; a new node receives its azon.
    bool SaveSection(QTreeWidgetItem* node);

    TSectionValues values() const;
    void showValues(const TSectionValues& v);
    bool DataChanged(bool includeNotes) const;

    QWidget* pSct;
    QGroupBox* gbSctGenPars = nullptr;
    QLineEdit* eSctWeightLimit = nullptr;
    QLineEdit* eSctLadder = nullptr;
    QLineEdit* eSctPlaster = nullptr;
    QCheckBox* cbSctLadderNeeded = nullptr;
    QPlainTextEdit* mSctNotes = nullptr;
    QPushButton* bSaveSection = nullptr;

private:
    void build();
    bool queryExisting(int azon);

    TAppContext& app_;
};

} // namespace kelvada::ui
