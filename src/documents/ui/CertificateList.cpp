/*
 * Implements the certificate list window. Rows are narrowed by an item of ComboBox1, whose names
 * come from CertificateFilterNames, or by free text typed in Edit1. Opening the table selects the
 * critical item. The text item shows Edit1 and searches with its contents. Any other item hides
 * Edit1 and installs a user filter built by CertificateFilterWhere for the date and the current
 * user. A search also selects the text item. The window is a shared instance created on demand and
 * is shown only when the user may read the certificate table.
 */
#include "documents/ui/CertificateList.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "documents/CertificateList.h"
#include "documents/ui/CertificateData.h"
#include "platform/Dataset.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TCertificateListForm *CertificateListForm = nullptr;

namespace {

// Written on every search that is not empty. Image6Click copies it to "LastInputStr" before
// running the panel.
const QString CertificateListSearchKey = QStringLiteral("LastCertificateInputStr");

Dataset *certificateListCertificateTable()
{
    return DatabaseModule ? DatabaseModule->CertificateTable : nullptr;
}

} // namespace

TCertificateListForm::TCertificateListForm(QWidget *parent)
    : TFilterListForm(certificateListCertificateTable(), QStringLiteral("CertificateListForm"),
                      QStringLiteral("Sertifikater"), CertificateFilterNames(), false, parent)
{
    setColumns({{"ownername", "Eier", 160},
                {"companyname", "Firma", 180},
                {"certtype", "Type", 140},
                {"certclass", "Klasse", 80},
                {"date_expire", "Utgår", 90},
                {"certifiername", "Utsteder", 160},
                {"certkey", "Nr.", 120}});
    // Each column that shows a looked-up name is paired with the row's own field, which is used
    // when sorting by that column.
    setSortField(QStringLiteral("ownername"), QStringLiteral("certowner"));
    setSortField(QStringLiteral("companyname"), QStringLiteral("certcompany"));
    setSortField(QStringLiteral("certifiername"), QStringLiteral("certifier"));
    connect(ComboBox1, &QComboBox::activated, this, &TCertificateListForm::ComboBox1CloseUp);
    // textEdited is emitted only when the user types, so the setText call in panelSearch does not
    // trigger it; that is why panelSearch calls search itself.
    connect(Edit1, &QLineEdit::textEdited, this, &TCertificateListForm::search);

    addEntry(PopupMenu1, "Filter1", "Filter", QKeySequence(Qt::CTRL | Qt::Key_F),
             [this] { Filter1Click(); });
}

TCertificateListForm::~TCertificateListForm()
{
    if (CertificateListForm == this)
        CertificateListForm = nullptr;
}

QDate TCertificateListForm::today() const
{
    // Uses m_today when it holds a valid date; otherwise the real date is read again on each call.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TCertificateListForm::openTable()
{
    DatabaseModule->TableOpen(certificateListCertificateTable(), false, false);
    // The list always opens with the critical item selected.
    applyItem(CertificateFilterCritical);
}

void TCertificateListForm::ComboBox1CloseUp()
{
    const int item = ComboBox1->currentIndex();
    Edit1->setVisible(item == CertificateFilterText);
    if (item == CertificateFilterText) {
        Edit1->setFocus();
        search(Edit1->text());
        return;
    }
    // The date is captured when the item is chosen. CurrentUserId is not captured, so it is read
    // each time the filter is evaluated.
    setUserFilter(
            [item, day = today()] { return CertificateFilterWhere(item, day, CurrentUserId); });
}

void TCertificateListForm::applyItem(int item)
{
    // setCurrentIndex does not emit activated, so ComboBox1CloseUp is called directly to apply the
    // item.
    ComboBox1->setCurrentIndex(item);
    ComboBox1CloseUp();
}

void TCertificateListForm::search(const QString &text)
{
    // Empty text removes the filter but keeps the combo and the stored text; for example, deleting
    // everything in Edit1 shows all rows while the text item stays selected.
    if (text.isEmpty()) {
        setFilter(QString());
        return;
    }
    setFilter(CertificateSearchWhere(text));
    RegWriteString(CertificateListSearchKey, text);
    // Selecting the text item and showing Edit1 keeps the combo in step when the search came from
    // the panel instead of from the combo.
    ComboBox1->setCurrentIndex(CertificateFilterText);
    Edit1->setVisible(true);
}

void TCertificateListForm::Filter1Click()
{
    applyItem(CertificateFilterText);
}

void TCertificateListForm::Image6Click()
{
    // The panel is prefilled from the shared "LastInputStr" key, so the certificate search is
    // copied there first.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(CertificateListSearchKey));
    runPanel(QStringLiteral("Sertifikater"), QStringLiteral("ES"));
}

void TCertificateListForm::panelSearch(const QString &text)
{
    Edit1->setText(text);
    search(text);
}

void TCertificateListForm::showAll()
{
    applyItem(CertificateFilterAll);
}

void TCertificateListForm::openCard()
{
    ShowCertificateDataForm();
}

TCertificateListForm *EnsureCertificateListForm()
{
    if (!CertificateListForm) {
        CertificateListForm = new TCertificateListForm;
        DeleteAtQuit(CertificateListForm, [] { CertificateListForm = nullptr; });
    }
    return CertificateListForm;
}

void ShowCertificateList()
{
    // The list is built and shown only when the module exists and allows reading the certificate
    // table.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("certificate")))
        ShowInFront(EnsureCertificateListForm());
}
