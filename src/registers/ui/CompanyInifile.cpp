/*
 * Shows the inifile column of the current company row in a multi-line editor bound to
 * CompanySource, under a caption panel that names the company. One window lives in the global
 * CompanyIniFileForm. EnsureCompanyIniFileForm creates it on first use and deletes it when the
 * application is about to quit. formShow restores the window's position and formClose saves it,
 * both under one placement name, and neither touches its size.
 */
#include "registers/ui/CompanyInifile.h"

#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QToolButton>

TCompanyIniFileForm *CompanyIniFileForm = nullptr;

namespace {
const QString CompanyInifilePlacementName = QStringLiteral("CompanyIniFileForm");
}

TCompanyIniFileForm::TCompanyIniFileForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("CompanyIniFileForm"));
    setWindowTitle(QStringLiteral("Innstillingsfil"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);
    // DatabaseModule may not exist yet, and the memo is then built with a null source.
    IniMemo = new DbMemo(DatabaseModule ? DatabaseModule->CompanySource : nullptr,
                         QStringLiteral("inifile"), this);
    IniMemo->setObjectName(QStringLiteral("IniMemo"));
    // No wrapping and both scroll bars always on: every stored line stays on one row, however
    // long.
    IniMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    IniMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    IniMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(IniMemo, 1);
    resize(scaledPixels(600, this), scaledPixels(500, this));
}

TCompanyIniFileForm::~TCompanyIniFileForm()
{
    if (CompanyIniFileForm == this)
        CompanyIniFileForm = nullptr;
}

void TCompanyIniFileForm::formShow()
{
    Dataset *ds = DatabaseModule ? DatabaseModule->CompanyTable : nullptr;
    // The company name is shown only when CompanyTable is open and has a row; otherwise the
    // caption is blanked, so a name from an earlier show does not linger.
    MainPanel->setCaption(ds && ds->isActive() && !ds->isEmpty()
                                  ? ds->fieldByName(QStringLiteral("companyname")).asString()
                                  : QString());
    PaintCaptionPanel(MainPanel);
    // formClose saves under the same name and mode, so this reads back what the last close wrote.
    RestoreWindowPlacement(this, CompanyInifilePlacementName, QStringLiteral("OnlyPos"));
}

void TCompanyIniFileForm::formClose()
{
    SaveWindowPlacement(this, CompanyInifilePlacementName, QStringLiteral("OnlyPos"));
}

TCompanyIniFileForm *EnsureCompanyIniFileForm()
{
    if (!CompanyIniFileForm) {
        CompanyIniFileForm = new TCompanyIniFileForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CompanyIniFileForm;
            CompanyIniFileForm = nullptr;
        });
    }
    return CompanyIniFileForm;
}
