#pragma once

#include "documents/ui/QualityWindows.h"

#include <QDate>

// "Sertifikater": the certificates of CertificateTable; opens on the critical ones.
class TCertificateListForm : public TFilterListForm
{
    Q_OBJECT
public:
    explicit TCertificateListForm(QWidget *parent = nullptr);
    ~TCertificateListForm() override;

    // The day the filters count from (today unless set).
    void setToday(const QDate &day) { m_today = day; }
    QDate today() const;

    void ComboBox1CloseUp();
    void applyItem(int item);
    // An empty text removes the filter; another is searched, stored as
    // "LastCertificateInputStr" and shown under "Filter".
    void search(const QString &text);
    void Filter1Click();
    void Image6Click() override;

protected:
    void openTable() override;
    void openCard() override;
    void panelSearch(const QString &text) override;
    void showAll() override;

private:
    QDate m_today;
};

extern TCertificateListForm *CertificateListForm;
TCertificateListForm *EnsureCertificateListForm();
// The main window's and the to-do page's "Sertifikater".
void ShowCertificateList();
