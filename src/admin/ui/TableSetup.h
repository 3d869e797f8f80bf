#pragma once

#include "admin/ui/SettingsWindow.h"

class QListWidget;

// The tables log-on leaves closed: section "RAVLO_SQL", key "NO_" + table.
class TTableSetupForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TTableSetupForm(QWidget *parent = nullptr);
    QListWidget *TableList() const { return m_list; }

    // The captions of the list and the tables they stand for, in the same order ("unknown"
    // names no table).
    static const QStringList &TableCaptionList();
    static const QStringList &TableNameList();

protected:
    void saveKeys() override;

private:
    QListWidget *m_list;
};

// Modal; the window is freed afterwards.
void ShowTableSetup();
