#include "admin/ui/TableSetup.h"

#include "core/zb_reg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>

const QStringList &TTableSetupForm::TableCaptionList()
{
    static const QStringList list = {QStringLiteral("Avvik"),
                                     QStringLiteral("Brukere"),
                                     QStringLiteral("Dokumenter"),
                                     QStringLiteral("Faktura"),
                                     QStringLiteral("Firmaer"),
                                     QStringLiteral("Grupper"),
                                     QStringLiteral("Innkjøp"),
                                     QStringLiteral("Jobber"),
                                     QStringLiteral("Kalender"),
                                     QStringLiteral("Kontakter"),
                                     QStringLiteral("Kontoer"),
                                     QStringLiteral("Nyheter"),
                                     QStringLiteral("Ordrer"),
                                     QStringLiteral("Pakker"),
                                     QStringLiteral("Posteringer"),
                                     QStringLiteral("Prosjekt"),
                                     QStringLiteral("Sertifikat"),
                                     QStringLiteral("System"),
                                     QStringLiteral("Reklame"),
                                     QStringLiteral("Tilbud"),
                                     QStringLiteral("Utstyr"),
                                     QStringLiteral("Varer"),
                                     QStringLiteral("Varetransaksjoner"),
                                     QStringLiteral("Varegrupper"),
                                     QStringLiteral("Ukjent")};
    return list;
}

const QStringList &TTableSetupForm::TableNameList()
{
    static const QStringList list = {QStringLiteral("deviations"),  QStringLiteral("users"),
                                     QStringLiteral("document"),    QStringLiteral("invoice"),
                                     QStringLiteral("company"),     QStringLiteral("groups"),
                                     QStringLiteral("po"),          QStringLiteral("jobs"),
                                     QStringLiteral("calendar"),    QStringLiteral("contact"),
                                     QStringLiteral("accounts"),    QStringLiteral("news"),
                                     QStringLiteral("orders"),      QStringLiteral("package"),
                                     QStringLiteral("entries"),     QStringLiteral("project"),
                                     QStringLiteral("certificate"), QStringLiteral("subproject"),
                                     QStringLiteral("banner"),      QStringLiteral("offer"),
                                     QStringLiteral("asset"),       QStringLiteral("product"),
                                     QStringLiteral("items"),       QStringLiteral("productview"),
                                     QStringLiteral("unknown")};
    return list;
}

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
    RegDefaultSection();
}

void TTableSetupForm::saveKeys()
{
    const QStringList &names = TableNameList();
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    for (int i = 0; i < names.size(); ++i)
        RegWriteBool(QStringLiteral("NO_") + names.at(i),
                     m_list->item(i)->checkState() == Qt::Checked);
    RegDefaultSection();
}

void ShowTableSetup()
{
    TTableSetupForm form;
    form.showModal();
}
