/*
 * Builds and runs the card window for one row of CertificateTable. The constructor creates a
 * two-column field panel. The first column holds the certificate's type, number, class, owner,
 * companies, dates, ignore flag and note. The second holds the picture file path, a file picker
 * and a label that previews the picture. A chosen file flows from the picker through
 * PictureFileChosen into the "picture" field and then into ShowPicture. Data changes also redraw
 * the preview while the window is visible. Showing the window restores its saved placement, and
 * closing it saves that placement again.
 */
#include "documents/ui/CertificateData.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/CertificateList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Field.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeCard.h"

#include <QFileDialog>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

TCertificateDataForm *CertificateDataForm = nullptr;

namespace {

// One name is used for both restoring and saving, so both reach the same stored placement.
const QString CertificateDataPlacementName = QStringLiteral("CertificateDataForm");

Dataset *certificateDataCertificateTable()
{
    return DatabaseModule ? DatabaseModule->CertificateTable : nullptr;
}

} // namespace

TCertificateDataForm::TCertificateDataForm(QWidget *parent)
    : TRegisterCardForm(certificateDataCertificateTable(),
                        DatabaseModule ? DatabaseModule->CertificateSource : nullptr,
                        QStringLiteral("CertificateDataForm"), QStringLiteral("Sertifikatdata"),
                        parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TCertificateDataForm::Image4Click);
    DataSource *s = source();
    // The module is captured by value and null-checked inside the lambdas, so with no module the
    // lookups get a null source instead of failing.
    TDatabaseModule *m = DatabaseModule;
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    auto date = [s, panel](const char *field, const char *name) {
        return cardDateEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // Both company lookups use the same company source and show companyname; only the bound field
    // differs.
    auto company = [s, m, panel](const char *field, const char *name) {
        return cardLookup(s, QString::fromLatin1(field), m ? m->CompanyQS : nullptr,
                          QStringLiteral("companyname"), 15, QString::fromLatin1(name), panel);
    };
    panel->addField(0, QStringLiteral("Type:"),
                    cardCombo(s, QStringLiteral("certtype"), CertificateTypes(), true,
                              QStringLiteral("TypeCombo"), panel));
    panel->addField(0, QStringLiteral("Nummer:"), edit("certkey", "NumberEdit"));
    panel->addField(0, QStringLiteral("Klasse:"), edit("certclass", "ClassEdit"));
    panel->addField(0, QStringLiteral("Eier:"),
                    cardLookup(s, QStringLiteral("certowner"), m ? m->UserQS : nullptr,
                               QStringLiteral("realname"), 15, QStringLiteral("OwnerCombo"),
                               panel));
    panel->addField(0, QStringLiteral("Firma:"), company("certcompany", "CompanyCombo"));
    panel->addField(0, QStringLiteral("Utsteder:"), company("certifier", "CertifierCombo"));
    panel->addField(0, QStringLiteral("Første dato:"), date("date_new", "NewDateEdit"));
    panel->addField(0, QStringLiteral("Utstedelsedato:"), date("date_renewed", "RenewedEdit"));
    panel->addField(0, QStringLiteral("Gyldighetsdato:"), date("date_expire", "ExpireEdit"));
    panel->addField(0, QString(),
                    cardCheck(s, QStringLiteral("usertag"),
                              QStringLiteral("Ignorer dette sertifikatet"),
                              QStringLiteral("IgnoreCheck"), panel));
    auto *memo = new DbMemo(s, QStringLiteral("object_text"), panel);
    memo->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(0, QStringLiteral("Notat:"), memo, {}, 3);

    PictureEdit = edit("picture", "PictureEdit");
    QToolButton *pick = cardPickButton(QStringLiteral("PictureFileButton"),
                                       QStringLiteral("Velg bildefil"), panel);
    // With no current row and no edit in progress, the picker opens no dialog at all.
    connect(pick, &QToolButton::clicked, this, [this] {
        if (!hasRow() && !dataset()->isEditing())
            return;
        // QFileDialog returns an empty string on cancel, and that result is ignored below.
        const QString chosen = chooseForCardRow(dataset(), [this] {
            return QFileDialog::getOpenFileName(
                    this, QString(), QString(),
                    QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
        });
        if (!chosen.isEmpty())
            PictureFileChosen(chosen);
    });
    panel->addField(1, QStringLiteral("Bildefil:"), PictureEdit, {pick});
    PictureImage = new QLabel(panel);
    PictureImage->setObjectName(QStringLiteral("PictureImage"));
    PictureImage->setAlignment(Qt::AlignCenter);
    // Only a minimum size is set; ShowPicture scales the image to whatever size the label has when
    // it runs.
    PictureImage->setMinimumSize(scaledPixels(240, this), scaledPixels(240, this));
    panel->addField(1, QString(), PictureImage, {}, 8);
    panel->finish();
    if (s) {
        // Redraws on a whole-row change (an invalid field) or a change to "picture" only, so edits
        // to other fields do not reload the image. Changes while the window is hidden are skipped,
        // because formShow redraws anyway.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            if (isVisible() && (!field.isValid() || field.name() == QLatin1String("picture")))
                ShowPicture();
        });
    }
    watchKeys();
    resize(scaledPixels(900, this), scaledPixels(560, this));
}

TCertificateDataForm::~TCertificateDataForm()
{
    if (CertificateDataForm == this)
        CertificateDataForm = nullptr;
}

void TCertificateDataForm::formShow()
{
    // Placement is restored before ShowPicture runs, so the image is scaled to the restored label
    // size.
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, CertificateDataPlacementName, WindowModeName);
    ShowPicture();
    UpdateButtons();
}

void TCertificateDataForm::formClose()
{
    SaveWindowPlacement(this, CertificateDataPlacementName, WindowModeName);
}

void TCertificateDataForm::updateCaption()
{
    MainPanel->setCaption(QStringLiteral("Sertifikatdata [") + QString::number(currentId()) +
                          QLatin1Char(']'));
}

void TCertificateDataForm::PictureFileChosen(const QString &path)
{
    Dataset *ds = dataset();
    // Needs an active dataset. If no edit is in progress there must be a row, and edit() must
    // succeed; otherwise the path is dropped without changing anything.
    if (!ds || !ds->isActive() || (!ds->isEditing() && (!hasRow() || !ds->edit())))
        return;
    // Only the path is stored in the field; the image itself is read from disk again by
    // ShowPicture.
    ds->fieldByName(QStringLiteral("picture")).setAsString(path);
    ShowPicture();
}

void TCertificateDataForm::ShowPicture()
{
    // Clearing first means that an empty dataset or an unreadable file leaves a blank label
    // instead of the previous row's picture.
    PictureImage->clear();
    Dataset *ds = dataset();
    // A row being inserted into an empty table still gets through this check.
    if (!ds || !ds->isActive() || (ds->isEmpty() && !ds->isEditing()))
        return;
    const QPixmap pixmap(ds->fieldByName(QStringLiteral("picture")).asString());
    // A path that is missing or not an image gives a null pixmap, so the label stays blank.
    if (!pixmap.isNull())
        PictureImage->setPixmap(
                pixmap.scaled(PictureImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TCertificateDataForm::Image4Click()
{
    // Only a result of 9 closes the card.
    if (BuildMenuPanel(0, 0, QStringLiteral("Sertifikatdata"), QStringLiteral("C"), this) == 9)
        close();
}

TCertificateDataForm *EnsureCertificateDataForm()
{
    // Created on first use; the quit callback resets the pointer.
    if (!CertificateDataForm) {
        CertificateDataForm = new TCertificateDataForm;
        DeleteAtQuit(CertificateDataForm, [] { CertificateDataForm = nullptr; });
    }
    return CertificateDataForm;
}

void ShowCertificateDataForm()
{
    // When there is no database module, nothing is created or shown.
    if (DatabaseModule)
        EnsureCertificateDataForm()->showCard();
}
