#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QLabel;

// The administrator's database tools: a page of commands, each a picture beside a label.
class TSetupAdvForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TSetupAdvForm(QWidget *parent = nullptr);
    ~TSetupAdvForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QLabel *commandLabel(int index) const { return m_labels.value(index); }

    void ConnectDatabase(); // "Koble til database"
    void RunSql(); // "Kjør SQL"
    void RunSqlFromFile(); // "Kjør SQL fra fil"
    void RunSqlScriptFile(const QString &fileName); // after the file is chosen
    void FullBackupCommand(); // "Backup av alle hele databasen og brukere"
    void TableBackupCommand(); // "Backup av tabell"

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addCommand(const QString &label, const QString &icon, void (TSetupAdvForm::*run)());
    void addCommand(const QString &label, const QString &icon, std::function<void()> run);
    void menuRequested();

    CaptionPanel *m_caption;
    QWidget *m_page;
    QList<QLabel *> m_labels;
    QList<std::function<void()>> m_commands;
};

extern TSetupAdvForm *SetupAdvForm;
// Not modal, made on first use.
void ShowSetupAdvForm();
// "Backup av alle hele databasen og brukere": asks for the folder, then writes the backup and
// says where (and why accounts were left out, when they were).
void RunFullBackupCommand();
