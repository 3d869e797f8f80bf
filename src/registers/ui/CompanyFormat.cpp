/*
 * Keeps one TFormatForm for the Companies clean-up target in the global CompanyFormatForm.
 * EnsureCompanyFormatForm creates it on first use and deletes it when the application is about to
 * quit.
 */
#include "registers/ui/CompanyFormat.h"

#include <QApplication>

TCompanyFormatForm *CompanyFormatForm = nullptr;

TCompanyFormatForm::TCompanyFormatForm(QWidget *parent)
    : TFormatForm(CleanupTarget::Companies, parent)
{
    setObjectName(QStringLiteral("CompanyFormatForm"));
}

TCompanyFormatForm::~TCompanyFormatForm()
{
    // The global is cleared only when it points at this form, so deleting some other instance
    // leaves the live one registered.
    if (CompanyFormatForm == this)
        CompanyFormatForm = nullptr;
}

TCompanyFormatForm *EnsureCompanyFormatForm()
{
    if (!CompanyFormatForm) {
        CompanyFormatForm = new TCompanyFormatForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CompanyFormatForm;
            CompanyFormatForm = nullptr;
        });
    }
    return CompanyFormatForm;
}
