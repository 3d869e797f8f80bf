/*
 * Edits the certificate tags of the current DocumentQuery row in a modal window. formShow fills
 * the five fields. Normally they come from the tags stored in the row's department and reference
 * fields. When the window is opened from a purchase, only product and serial are filled, from the
 * current ItemsQuery row. Saving builds both tag strings through CertificateTags, writes them with
 * the certificate document type and posts. Both methods act on whichever row the shared query
 * stands on when they run.
 */
#include "documents/ui/DocumentCertificateData.h"

#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

Dataset *documentCertificateDataDocuments()
{
    // Null without a module; every caller checks for null and for an active, non-empty query.
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

} // namespace

TDocumentCertificateDataForm::TDocumentCertificateDataForm(bool fromPurchase, QWidget *parent)
    : BvWindow(parent), m_fromPurchase(fromPurchase)
{
    setObjectName(QStringLiteral("DocumentCertificateDataForm"));
    setWindowTitle(QStringLiteral("Sertifikatdata"));
    const ClosableFrame frame = buildClosableFrame(this, 4, QStringLiteral("Sertifikatdata"));
    auto *form = new QFormLayout(frame.body);
    SubjectLabel = new QLabel(frame.body);
    SubjectLabel->setObjectName(QStringLiteral("SubjectLabel"));
    form->addRow(SubjectLabel);
    // Each call adds one labelled row; the label is read as UTF-8 and the object name as Latin-1.
    auto edit = [&frame, form](const char *name, const char *label) {
        auto *e = new QLineEdit(frame.body);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    ManEdit = edit("ManEdit", "Produktnummer:");
    SerEdit = edit("SerEdit", "Serienummer:");
    CidEdit = edit("CidEdit", "Sertifikatnummer:");
    DatEdit = edit("DatEdit", "Dato:");
    CodEdit = edit("CodEdit", "Kode:");
    auto *save = new QPushButton(QStringLiteral("Lagre i dokument"), frame.body);
    save->setObjectName(QStringLiteral("SaveButton"));
    connect(save, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    form->addRow(save);
}

void TDocumentCertificateDataForm::formShow()
{
    PaintCaptionPanel(findChild<CaptionPanel *>());
    Dataset *ds = documentCertificateDataDocuments();
    // Without an active, non-empty query the fields stay empty; saving checks the query again and
    // then does nothing.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    SubjectLabel->setText(ds->fieldByName(QStringLiteral("subject")).asString());
    // From a purchase, product and serial come from ItemsQuery's from_pos and serial fields. The
    // other three fields start empty, and the document's stored tags are not read.
    if (m_fromPurchase) {
        Dataset *items = DatabaseModule->ItemsQuery;
        if (items->isActive() && !items->isEmpty()) {
            ManEdit->setText(items->fieldByName(QStringLiteral("from_pos")).asString());
            SerEdit->setText(items->fieldByName(QStringLiteral("serial")).asString());
        }
        return;
    }
    // MAN and SER are stored in department, and CID, DAT and COD in reference; SaveButtonClick
    // writes the same two fields back.
    const QString department = ds->fieldByName(QStringLiteral("department")).asString();
    const QString reference = ds->fieldByName(QStringLiteral("reference")).asString();
    ManEdit->setText(GetTagValue(QStringLiteral("MAN"), department));
    SerEdit->setText(GetTagValue(QStringLiteral("SER"), department));
    CidEdit->setText(GetTagValue(QStringLiteral("CID"), reference));
    DatEdit->setText(GetTagValue(QStringLiteral("DAT"), reference));
    CodEdit->setText(GetTagValue(QStringLiteral("COD"), reference));
}

bool TDocumentCertificateDataForm::SaveButtonClick()
{
    Dataset *ds = documentCertificateDataDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return false;
    QString department;
    QString reference;
    // Both strings are built before the row is touched, so a refused value leaves the row as it
    // was, with no edit started.
    const Result r = CertificateTags(ManEdit->text(), SerEdit->text(), CidEdit->text(),
                                     DatEdit->text(), CodEdit->text(), &department, &reference);
    if (!r) {
        Prompt::refuse(r.message());
        return false;
    }
    // An edit already in progress is joined rather than restarted; if the row cannot enter edit,
    // nothing is written.
    if (!ds->isEditing() && !ds->edit())
        return false;
    ds->fieldByName(QStringLiteral("department")).setAsString(department);
    ds->fieldByName(QStringLiteral("reference")).setAsString(reference);
    // Each save also makes the row a certificate, whatever type it had before.
    ds->fieldByName(QStringLiteral("document_type")).setAsInteger(DocumentTypeCode::Certificate);
    return bool(ds->post());
}

void ShowDocumentCertificateData(bool fromPurchase)
{
    // Lives on the stack, so it is freed when the modal run returns.
    TDocumentCertificateDataForm form(fromPurchase);
    form.showModal();
}
