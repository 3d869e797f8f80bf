/*
 * Shows one checkable item per table caption, ticked when that table's "NO_" key under section
 * "RAVLO_SQL" is set, and saveKeys writes each tick back to the same key. Item i stands for
 * TableNameList().at(i), so the two lists must keep the same order and length.
 */
#include "admin/ui/TableSetup.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>

const QStringList &TTableSetupForm::TableCaptionList()
{
    return TableDisplayNames;
}

const QStringList &TTableSetupForm::TableNameList()
{
    return TableNames;
}

// The list is filled once, here; reopening the window through ShowTableSetup builds a fresh one
// that reads the keys again.
TTableSetupForm::TTableSetupForm(QWidget *parent)
    : TSettingsWindow(QStringLiteral("TableSetupForm"), QStringLiteral("Tabelloppsett"),
                      QStringLiteral("Tabelloppsett"), QStringLiteral("TableSetupForm"), parent)
{
    body()->addWidget(new QLabel(QStringLiteral("Tabeller som ikke skal åpnes:"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TableList"));
    body()->addWidget(m_list, 1);
    const QStringList &captions = TableCaptionList();
    const QStringList &names = TableNameList();
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QListWidgetItem(captions.at(i), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(RegReadBool(QStringLiteral("NO_") + names.at(i)) ? Qt::Checked
                                                                             : Qt::Unchecked);
    }
    // Returns to the default section, so later key reads and writes elsewhere do not land in
    // "RAVLO_SQL".
    RegDefaultSection();
}

void TTableSetupForm::saveKeys()
{
    const QStringList &names = TableNameList();
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    // Walks the names, not the items, pairing item i with name i just as the constructor did.
    for (int i = 0; i < names.size(); ++i)
        RegWriteBool(QStringLiteral("NO_") + names.at(i),
                     m_list->item(i)->checkState() == Qt::Checked);
    RegDefaultSection();
}

void ShowTableSetup()
{
    // Lives on the stack: showModal blocks, and the window is destroyed when this function
    // returns.
    TTableSetupForm form;
    form.showModal();
}
