/*
 * Builds and runs the card window for one row of BannerTable. The constructor hands BannerTable,
 * BannerSource and a set of setting names to TPictureCardForm, then lays the row's fields out on
 * the picture card. Showing the window refills the company list and shows the picture card.
 * Closing it only closes the picture card. One shared instance lives in BannerDataForm; it is
 * created on demand and is cleared both by its destructor and at quit.
 */
#include "documents/ui/BannerData.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/NewsData.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/SqlQuery.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeCard.h"

#include <QToolButton>

// The shared instance, or null until EnsureBannerDataForm creates it and again after it is
// destroyed.
TBannerDataForm *BannerDataForm = nullptr;

namespace {

// Yields null when there is no database module, so the base constructor receives a null table
// instead of reading through a missing module.
Dataset *bannerDataBannerTable()
{
    return DatabaseModule ? DatabaseModule->BannerTable : nullptr;
}

} // namespace

// The braced list passes "DefaultBannerPictureWidth" and "UseBannerPreview", which are the same
// two setting names TBannerSetupForm edits. It also passes the id field "bannerid" and the address
// of CurrentBannerId, which updateCaption writes.
TBannerDataForm::TBannerDataForm(QWidget *parent)
    : TPictureCardForm(
              bannerDataBannerTable(), DatabaseModule ? DatabaseModule->BannerSource : nullptr,
              QStringLiteral("BannerDataForm"), QStringLiteral("WEB-objekt"),
              {QStringLiteral("BannerDataForm"), QStringLiteral("DefaultBannerPictureWidth"),
               QStringLiteral("UseBannerPreview"), QStringLiteral("bannerid"),
               QStringLiteral("Dokument til WEB-objekt"), &CurrentBannerId},
              parent)
{
    // Renames the caption panel's menu button and routes its menuRequested signal to Image4Click.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TBannerDataForm::Image4Click);
    DataSource *s = source();
    CardFieldPanel *panel = addPictureCard();
    // Every plain edit is bound to the same source and panel; only the field and the object name
    // change from one call to the next.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    panel->addField(0, QStringLiteral("Objekttekst:"), edit("object_name", "ObjectNameEdit"));
    PictureEdit = edit("picture", "PictureEdit");
    // The picture file button goes on the same row as PictureEdit, after it.
    panel->addField(0, QStringLiteral("Bildefil:"), PictureEdit, {pictureFileButton(panel)});
    panel->addField(0, QStringLiteral("Lenke:"), edit("object_url", "UrlEdit"));
    TagEdit = edit("object_tag", "TagEdit");
    panel->addField(0, QStringLiteral("ID:"), TagEdit);
    panel->addField(
            0, QStringLiteral("Vis fra dato:"),
            cardDateEdit(s, QStringLiteral("time_from"), QStringLiteral("FromEdit"), panel));
    panel->addField(0, QStringLiteral("Vis til dato:"),
                    cardDateEdit(s, QStringLiteral("time_to"), QStringLiteral("ToEdit"), panel));
    CompanyCombo = cardCombo(s, QStringLiteral("companyname"), {}, true,
                             QStringLiteral("CompanyCombo"), panel);
    panel->addField(0, QStringLiteral("Firma:"), CompanyCombo);

    // LanguageCombo is not created here. It is inherited, and is only placed at the top of group
    // 1.
    panel->addField(1, QStringLiteral("Språktekst:"), LanguageCombo);
    auto *published = new DbCheckBox(QStringLiteral("Publisert"), panel);
    published->setObjectName(QStringLiteral("PublishedCheck"));
    // The check box stores one of the two strings "5" and "0" in the field rwx_all rather than a
    // boolean value.
    published->setValues(QStringLiteral("5"), QStringLiteral("0"));
    published->setField(s, QStringLiteral("rwx_all"));
    panel->addField(1, QString(), published);
    panel->addField(1, QStringLiteral("Browserstreng:"), edit("browserstr", "BrowserEdit"));
    panel->addField(1, QStringLiteral("IP-streng:"), edit("ipstring", "IpEdit"));
    panel->addField(1, QStringLiteral("Sortering:"), edit("show_order", "OrderEdit"));
    panel->addField(1, QStringLiteral("Posisjon:"), edit("position", "PositionEdit"));
    auto *note = new DbMemo(s, QStringLiteral("object_text"), panel);
    note->setObjectName(QStringLiteral("NoteMemo"));
    paintPanel(note, DesktopColorFormBackground);
    panel->addField(1, QString(), note, {}, 3);
    panel->finish();
    watchKeys();
    resize(scaledPixels(980, this), scaledPixels(560, this));
    // Runs last, so the hooks are installed only after every field control exists.
    InstallWebPictureHooks();
}

TBannerDataForm::~TBannerDataForm()
{
    // Clears the shared pointer only if it still refers to this object, so destroying some other
    // instance leaves it unchanged.
    if (BannerDataForm == this)
        BannerDataForm = nullptr;
}

void TBannerDataForm::fillCompanies()
{
    if (!DatabaseModule)
        return;
    // Saves the text currently shown before clear() wipes it, so that it can be put back after the
    // refill.
    const QString typed = CompanyCombo->currentText();
    QStringList names;
    SqlQuery q(DatabaseModule->MyConnection);
    // The names offered come from the companies, for a user who may read them.
    if (HasReadRight(QStringLiteral("company")) &&
        q.exec(QStringLiteral("SELECT companyname FROM company WHERE companyname<>'' "
                              "ORDER BY companyname"))) {
        // When the read right is missing or the query fails, names stays empty. The combo is then
        // cleared but still gets the saved text back.
        while (q.next())
            names << q.value(0).toString();
    }
    // Blocks the combo's signals for the whole refill, so clearing the combo, adding the names and
    // restoring the text are not reported as user changes.
    const QSignalBlocker block(CompanyCombo);
    CompanyCombo->clear();
    SizeApartFromEntries(CompanyCombo);
    CompanyCombo->addItems(names);
    CompanyCombo->setCurrentText(typed);
}

void TBannerDataForm::formShow()
{
    // The company list is rebuilt on every show, so companies added while the window was hidden
    // appear.
    fillCompanies();
    showPictureCard();
}

// A pending edit stays pending: the banner card does not post on closing.
void TBannerDataForm::formClose()
{
    closePictureCard();
}

void TBannerDataForm::updateCaption()
{
    // CurrentBannerId is written only while the window is visible, but the title is always
    // updated; for example, row 42 gives the title "Reklamedata [42]".
    if (isVisible())
        CurrentBannerId = currentId();
    setWindowTitle(QStringLiteral("Reklamedata [") + QString::number(currentId()) +
                   QLatin1Char(']'));
}

void TBannerDataForm::Image4Click()
{
    // Only a result of 9 from the menu panel closes the window; any other result leaves it open.
    if (BuildMenuPanel(0, 0, QStringLiteral("WEB-objekt"), QStringLiteral("C"), this) == 9)
        close();
}

TBannerDataForm *EnsureBannerDataForm()
{
    // Creates the window on first use. The quit callback resets the pointer so that it never
    // refers to a deleted window.
    if (!BannerDataForm) {
        BannerDataForm = new TBannerDataForm;
        DeleteAtQuit(BannerDataForm, [] { BannerDataForm = nullptr; });
    }
    return BannerDataForm;
}

void ShowBannerDataForm()
{
    // When there is no database module, nothing is created or shown.
    if (DatabaseModule)
        EnsureBannerDataForm()->showCard();
}
