#pragma once

#include "admin/ui/SettingsWindow.h"

class QLineEdit;
class QWidget;

// The program's folders (section "FOLDERS"; the PDF folder in "STANDARD"). An empty folder
// means the standard folder.
class TMappeOppsettForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TMappeOppsettForm(bool advanced, QWidget *parent = nullptr);
    QLineEdit *edit(const QString &objectName) const;
    QWidget *advancedPanel() const { return m_advanced; }

protected:
    void loadKeys() override;
    void saveKeys() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Folder
    {
        QLineEdit *edit;
        QString key;
        bool standardSection;
    };
    QList<Folder> m_folders;
    QWidget *m_advanced;
};

// Modal; the window is freed afterwards.
void ShowFolderSetup(bool advanced);
