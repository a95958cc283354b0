#pragma once
// TfAbout: program name and version, build number and date, a legal notice and a contact line in
// Hungarian or English.

#include <QDialog>

class QLabel;

namespace kelvada::ui {

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent);
    void InitForm();

private:
    QLabel* imgLogo;
    QLabel* lAppName;
    QLabel* lBuildNo;
    QLabel* lBuildDate;
    QLabel* lDisclaimer;
    QLabel* lSupport;
};

// "#" and the build number padded with zeros to four characters.
QString BuildNoCaption(const QString& buildNo);

} // namespace kelvada::ui
