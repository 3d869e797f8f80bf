#pragma once

#include "registers/ui/ContactFormat.h"

// "Formatér firmaer": the clean-up of the companies in CompanyTable's current filter.
class TCompanyFormatForm : public TFormatForm
{
    Q_OBJECT
public:
    explicit TCompanyFormatForm(QWidget *parent = nullptr);
    ~TCompanyFormatForm() override;
};

extern TCompanyFormatForm *CompanyFormatForm;
TCompanyFormatForm *EnsureCompanyFormatForm();
