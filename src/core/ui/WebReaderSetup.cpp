/*
 * Edits three per-user web reader settings: when the window is shown it reads them from the user
 * settings file, and when it closes it writes them back there, switching the store back to the
 * main file after each. The window's placement is restored on show and saved on close under the
 * same name. InstallWebReaderSetup registers a hook that builds the window afresh for each call
 * and shows it modally.
 */
#include "core/ui/WebReaderSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TWebReaderSetupForm::TWebReaderSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("WebReaderSetupForm"));
    setWindowTitle(QStringLiteral("Nettleserinstillinger"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("TopPanel"));
    m_caption->setCaption(QStringLiteral("Nettleseroppsett"));
    connect(m_caption, &CaptionPanel::menuRequested, this, &QWidget::close);
    layout->addWidget(m_caption);
    auto *form = new QFormLayout;
    form->setContentsMargins(10, 10, 10, 10);
    homepage = new QLineEdit(this);
    homepage->setObjectName(QStringLiteral("homepage"));
    bvweb = new QLineEdit(this);
    bvweb->setObjectName(QStringLiteral("bvweb"));
    standard = new QCheckBox(QStringLiteral("Bruk Brevandolin som nettleser"), this);
    standard->setObjectName(QStringLiteral("standard"));
    auto *note = new QLabel(QStringLiteral("Bruk dette valget hvis du  vil åpne nettlenker i "
                                           "Brevandolin, uten å starte din egen nettleser."),
                            this);
    note->setWordWrap(true);
    form->addRow(QStringLiteral("Hjemmeside:"), homepage);
    form->addRow(QStringLiteral("Brevandolin WEB:"), bvweb);
    // An empty label puts the check box and its note in the field column, under the two text
    // fields.
    form->addRow(QString(), standard);
    form->addRow(QString(), note);
    layout->addLayout(form);
    layout->addStretch(1);
    resize(520, 220);
}

void TWebReaderSetupForm::formShow()
{
    PaintCaptionPanel(m_caption);
    RestoreWindowPlacement(this, QStringLiteral("WebReaderSetupForm"), WindowModeName);
    // The settings store stays on the user file only for these reads; it is switched back to the
    // main file before returning.
    RegUseUserIni();
    homepage->setText(RegReadString(QStringLiteral("NettleserHjemmeside")));
    bvweb->setText(RegReadString(QStringLiteral("BrevandolinWEB")));
    standard->setChecked(RegReadBool(QStringLiteral("StandardNettleser")));
    RegUseMainIni();
}

void TWebReaderSetupForm::formClose()
{
    RegUseUserIni();
    RegWriteString(QStringLiteral("NettleserHjemmeside"), homepage->text());
    RegWriteString(QStringLiteral("BrevandolinWEB"), bvweb->text());
    // Each value is written unconditionally, so closing always stores what the fields show.
    RegWriteBool(QStringLiteral("StandardNettleser"), standard->isChecked());
    RegUseMainIni();
    // Saved under the same name that formShow restores from.
    SaveWindowPlacement(this, QStringLiteral("WebReaderSetupForm"), WindowModeName);
}

void InstallWebReaderSetup()
{
    SetWebReaderSetupHook([] {
        // A local object, so the window is destroyed as soon as the hook returns.
        TWebReaderSetupForm form;
        form.showModal();
    });
}
