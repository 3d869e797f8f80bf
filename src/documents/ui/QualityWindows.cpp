/*
 * Implements the shared list, card and picture-settings windows that the certificate, news and
 * banner forms build on. The list builds its filter strip once, turns a column-title click into an
 * ordering through the m_sortFields map, and applies filters through the SharedListView attached
 * to it, opening the table if it is still closed. On show it adopts an opener's filter before
 * calling the subclass's openTable. The card publishes the shown row's id through Keys::currentId
 * between show and close; PictureChosen checks that id before reloading. LoadPicture reads the
 * object_tag picture, and scalePicture fits it again on every resize. The settings window reads
 * the width and preview keys on show and stores them on close.
 */
#include "documents/ui/QualityWindows.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/Docking.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/WebNews.h"
#include "documents/ui/DocumentList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "trade/ui/TradeCard.h"
#include "trade/ui/TradeList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>

// ---------------------------------------------------------------- the list

TFilterListForm::TFilterListForm(Dataset *dataset, const QString &objectName,
                                 const QString &caption, const QStringList &filters,
                                 bool withLanguages, QWidget *parent)
    : TRegisterListForm(dataset, objectName, caption, QString(), parent)
{
    // setFilter and setUserFilter later find this view through SharedListView::of(this), so it has
    // to exist before either runs.
    new SharedListView(this, dataset);
    GotoEdit->hide();
    InfoLabel->hide();
    auto *bar = qobject_cast<QHBoxLayout *>(SortPanel->layout());
    // AddFilterChoice puts the filter box and search field into the strip and hands them back
    // through the two pointers.
    AddFilterChoice(this, bar, filters, 0, &ComboBox1, &Edit1);
    // The boxes lead the strip.
    bar->removeWidget(ComboBox1);
    bar->removeWidget(Edit1);
    bar->insertWidget(0, ComboBox1);
    bar->insertWidget(1, Edit1);
    if (withLanguages) {
        LanguageCombo = new QComboBox(SortPanel);
        LanguageCombo->setObjectName(QStringLiteral("LanguageCombo"));
        LanguageCombo->addItems(WebLanguageFilterNames());
        // Index 2 places the language box right after the filter box and search field.
        bar->insertWidget(2, LanguageCombo);
    }
    // The trailing stretch keeps the boxes packed to the left.
    bar->addStretch(1);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFilterListForm::GridTitleClick);
    DockOnCaptionDoubleClick(MainPanel, this);
    // In the base class Image6Click does nothing, so the menu picture only acts in subclasses that
    // override it.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, [this] { Image6Click(); });
    // The four popup entries are bound in this order to Ny1Click, Rediger1Click, Slett1Click and
    // Oppdater1Click.
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
}

void TFilterListForm::setSortField(const QString &column, const QString &sortField)
{
    // A later call for the same column replaces the earlier sort field.
    m_sortFields.insert(column, sortField);
}

void TFilterListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    // A column with no field name, or a list without a table, ignores the click.
    if (field.isEmpty() || !dataset())
        return;
    // The map is looked up by the column's field name, and an unmapped field sorts by itself;
    // after setSortField("date", "date,id"), a click on the date column orders by "date,id".
    dataset()->setOrderFields(m_sortFields.value(field, field));
}

void TFilterListForm::setFilter(const QString &where)
{
    if (!dataset())
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // The filter goes through the shared view rather than straight to the dataset, so the opener's
    // adopted filter and the list's own stay in one place.
    SharedListView::of(this)->setFilter(where);
    // A filter set before the table was first opened also opens it, so the list is never left
    // filtered but empty.
    if (!dataset()->isActive() && DatabaseModule)
        DatabaseModule->TableOpen(dataset(), false, false);
}

void TFilterListForm::setUserFilter(std::function<QString()> workOut)
{
    if (!dataset())
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // The view receives the function itself, not its present result; otherwise this works like
    // setFilter.
    SharedListView::of(this)->setUserFilter(std::move(workOut));
    if (!dataset()->isActive() && DatabaseModule)
        DatabaseModule->TableOpen(dataset(), false, false);
}

void TFilterListForm::runPanel(const QString &caption, const QString &code)
{
    // BuildMenuPanel gives back the number of the chosen command; numbers missing from the switch,
    // such as 0, do nothing.
    panelCommand(BuildMenuPanel(0, 0, caption, code, this));
}

void TFilterListForm::panelCommand(int number)
{
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        // Command 3 searches for the text the panel left under "LastInputStr".
        panelSearch(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 8:
        showSettings();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        showAll();
        break;
    default:
        break;
    }
}

void TFilterListForm::formShow()
{
    // Without the data module the window is neither painted nor opened.
    if (!DatabaseModule)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    // What an opener set is the list's until it chooses a filter of its own.
    SharedListView::adoptIn(this);
    // openTable comes last, so the first open already uses the filter adopted just above.
    openTable();
}

void TFilterListForm::formClose()
{
    // The placement is saved under the same name formShow restored it from.
    SaveWindowPlacement(this, objectName(), WindowModeName);
}

// ---------------------------------------------------------------- the card

TPictureCardForm::TPictureCardForm(Dataset *dataset, DataSource *source, const QString &objectName,
                                   const QString &caption, const Keys &keys, QWidget *parent)
    : TRegisterCardForm(dataset, source, objectName, caption, parent), m_keys(keys)
{
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("Vistilknyttede1"),
                     QStringLiteral("Vis tilknyttede dokument"), {}, [this] { ShowDocuments(); });
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("Oppfrisk1"), QStringLiteral("Oppfrisk"), {},
                     [this] { LoadPicture(); });
    // With no data source the language box does not follow row changes.
    if (source) {
        // Moving to another row shows its language; the picture stays until "Oppfrisk".
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            // Only notifications that carry no field are taken, and only while the card is
            // visible.
            if (!field.isValid() && isVisible())
                showLanguage();
        });
    }
}

CardFieldPanel *TPictureCardForm::addPictureCard()
{
    auto *layout = new QHBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 2, body());
    // The field panel and the picture share the width 3 to 2.
    layout->addWidget(panel, 3);
    PictureArea = new QScrollArea(body());
    PictureArea->setObjectName(QStringLiteral("PictureArea"));
    PictureArea->setAlignment(Qt::AlignCenter);
    PictureImage = new QLabel(PictureArea);
    PictureImage->setObjectName(QStringLiteral("PictureImage"));
    PictureImage->setAlignment(Qt::AlignCenter);
    PictureArea->setWidget(PictureImage);
    PictureArea->setWidgetResizable(true);
    // The picture area stays hidden until LoadPicture finds a positive object_tag.
    PictureArea->hide();
    layout->addWidget(PictureArea, 2);

    LanguageCombo = new QComboBox(panel);
    LanguageCombo->setObjectName(QStringLiteral("LanguageCombo"));
    LanguageCombo->addItems(WebLanguageNames());
    // activated fires only on a user's choice, not on setCurrentIndex, so showLanguage moving the
    // box never edits the row.
    connect(LanguageCombo, &QComboBox::activated, this, &TPictureCardForm::LanguageChosen);
    return panel;
}

QToolButton *TPictureCardForm::pictureFileButton(QWidget *parent)
{
    QToolButton *b = cardPickButton(QStringLiteral("PictureFileButton"),
                                    QStringLiteral("Filnavn på internett"), parent);
    connect(b, &QToolButton::clicked, this, [this] {
        // Without a row the button does nothing.
        if (!hasRow())
            return;
        const QString chosen = chooseForCardRow(dataset(), [this] {
            return QFileDialog::getOpenFileName(
                    this, QString(), RegReadString(QStringLiteral("DOC_LOCAL")),
                    QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
        });
        // An empty result, such as a cancelled dialog, leaves "picture" untouched.
        if (!chosen.isEmpty())
            PictureFileChosen(chosen);
    });
    return b;
}

void TPictureCardForm::showPictureCard()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, m_keys.placement, WindowModeName);
    // The table is opened before the language, the id and the picture are read, because all three
    // need the current row.
    if (dataset() && !dataset()->isActive() && DatabaseModule)
        DatabaseModule->TableOpen(dataset(), false, false);
    showLanguage();
    *m_keys.currentId = currentId();
    LoadPicture();
    UpdateButtons();
}

void TPictureCardForm::closePictureCard()
{
    SaveWindowPlacement(this, m_keys.placement, WindowModeName);
    *m_keys.currentId = 0;
}

void TPictureCardForm::showLanguage()
{
    if (!hasRow())
        return;
    const int index =
            WebLanguageIndex(dataset()->fieldByName(QStringLiteral("countrycode")).asInteger());
    if (index >= 0)
        LanguageCombo->setCurrentIndex(index);
}

void TPictureCardForm::LanguageChosen(int index)
{
    const int code = WebLanguageCode(index);
    // Code 0, no row, or an edit that cannot start all leave the row as it was.
    if (!hasRow() || code == 0 || !dataset()->edit())
        return;
    dataset()->fieldByName(QStringLiteral("countrycode")).setAsInteger(code);
}

void TPictureCardForm::LoadPicture()
{
    // File and label are cleared first, so a row without a picture, or one that fails to load,
    // shows nothing from the previous row.
    m_pictureFile.clear();
    PictureImage->clear();
    const int tag = hasRow() ? dataset()->fieldByName(QStringLiteral("object_tag")).asInteger() : 0;
    if (!DatabaseModule || tag < 1) {
        PictureArea->hide();
        return;
    }
    PictureArea->show();
    const WebPicture picture =
            LoadWebPicture(DatabaseModule->MyConnection, tag, RegReadBool(m_keys.previewKey));
    // The file name is kept so scalePicture can redraw from it on each resize.
    m_pictureFile = picture.file;
    scalePicture();
}

void TPictureCardForm::scalePicture()
{
    if (m_pictureFile.isEmpty())
        return;
    const QPixmap pixmap(m_pictureFile);
    // An unreadable file leaves the label empty as LoadPicture left it.
    if (pixmap.isNull())
        return;
    // The picture fills the area unless a smaller default width or the thumbnails are set.
    const int width = RegReadInt(m_keys.widthKey);
    const int room = PictureArea->viewport()->width();
    // With width 300 and a 500-pixel viewport the picture is shown at natural size; with width 0
    // or 800 it is scaled to fit the viewport, keeping its aspect ratio. The preview setting
    // always gives the natural size.
    if ((width != 0 && width < room) || RegReadBool(m_keys.previewKey))
        PictureImage->setPixmap(pixmap);
    else
        PictureImage->setPixmap(pixmap.scaled(PictureArea->viewport()->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
}

void TPictureCardForm::resizeEvent(QResizeEvent *event)
{
    TRegisterCardForm::resizeEvent(event);
    // Each resize rescales from the file, never from an earlier scaled copy.
    scalePicture();
}

void TPictureCardForm::PictureChosen()
{
    const int id = *m_keys.currentId;
    // Only a row that is still the one published at show is reloaded.
    if (!hasRow() || id <= 0 || currentId() != id || !DatabaseModule)
        return;
    Dataset *ds = dataset();
    // Without a pending edit, rereading the row and picture is enough.
    if (ds->state() != Dataset::State::Edit) {
        ds->refreshRecord();
        LoadPicture();
        return;
    }
    // The row was written under the pending edit: the edit starts again from the row as it
    // is stored now, with what the user had changed, so that saving it is no conflict with
    // "another workstation".
    QList<std::pair<int, QVariant>> typed;
    // The edited values of every field are captured before cancel puts back the stored ones.
    QVariantList edited;
    for (int i = 0; i < ds->fieldCount(); ++i)
        edited << ds->field(i).value();
    ds->cancel();
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const Field f = ds->field(i);
        // A field whose value after cancel differs from the captured one was changed by the user;
        // object_tag is left out so the newly stored picture survives. If the user changed a title
        // from A to B, cancel restores A, which differs from B, so B is kept.
        if (f.kind() == FieldKind::Data && f.name() != QLatin1String("object_tag") &&
            f.value() != edited.at(i))
            typed.append({i, edited.at(i)});
    }
    ds->refreshRecord();
    // If the edit cannot start again, the kept changes are dropped.
    if (ds->edit()) {
        for (const auto &[i, value] : typed)
            ds->field(i).setValue(value);
    }
    LoadPicture();
}

void TPictureCardForm::PictureFileChosen(const QString &path)
{
    const QString url = DocumentWebUrl(path, false);
    // An empty address means the path could not be turned into one, so nothing is written.
    if (url.isEmpty() || !hasRow() || !dataset()->edit())
        return;
    dataset()->fieldByName(QStringLiteral("picture")).setAsString(url);
}

void TPictureCardForm::ShowDocuments()
{
    const int id = currentId();
    if (id <= 0)
        return;
    InstallDocumentArchive();
    // With linkColumn "newsid" and id 42 the filter reads "document.newsid=42".
    ShowDocumentList(QStringLiteral("document.") + m_keys.linkColumn + QLatin1Char('=') +
                             QString::number(id),
                     m_keys.documentsCaption);
}

// ---------------------------------------------------------------- settings

TPictureSetupForm::TPictureSetupForm(const QString &objectName, const QString &caption,
                                     const QString &widthKey, const QString &previewKey,
                                     QWidget *parent)
    : BvWindow(parent), m_widthKey(widthKey), m_previewKey(previewKey)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    const ClosableFrame frame = buildClosableFrame(this, 0, caption);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 1, frame.body);
    auto *layout = new QVBoxLayout(frame.body);
    layout->addWidget(panel);
    layout->addStretch(1);
    WidthEdit = new QLineEdit(panel);
    WidthEdit->setObjectName(QStringLiteral("WidthEdit"));
    panel->addField(0, QStringLiteral("Standard skalering av  bildebredde:"), WidthEdit);
    PreviewCheck = new QCheckBox(QStringLiteral("Bruk miniatyrbilder i forhåndsvisning "), panel);
    PreviewCheck->setObjectName(QStringLiteral("PreviewCheck"));
    panel->addField(0, QString(), PreviewCheck);
    panel->finish();
    // The starting size is 420 by 160 unscaled pixels.
    resize(scaledPixels(420, this), scaledPixels(160, this));
}

void TPictureSetupForm::formShow()
{
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    WidthEdit->setText(QString::number(ShownPictureWidth(RegReadInt(m_widthKey))));
    PreviewCheck->setChecked(RegReadBool(m_previewKey));
}

void TPictureSetupForm::formClose()
{
    SaveWindowPlacement(this, objectName(), WindowModeName);
    // The raw edit text is handed over as typed; a failed Result only shows its message.
    const Result r = StorePictureSettings(m_widthKey, m_previewKey, WidthEdit->text(),
                                          PreviewCheck->isChecked());
    if (!r)
        Prompt::error(r.message());
}
