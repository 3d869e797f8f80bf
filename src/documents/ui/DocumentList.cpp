/*
 * Lists the shared document query in a grid with a filter combo, a search box, two rows of
 * registry-backed switches, a count label, a picture preview strip and a large popup menu. Every
 * filter path writes the shared DocumentWhere and DocumentOrderBy and then calls reload, which
 * copies them into the window's own m_where and m_order and applies the shared view. The view's
 * query source copies them back, reopens the query and can recompute a per-user selection through
 * m_whereForUser. The count follows the grid model's reset, insert and remove signals. The free
 * functions at the end create the single window, show it with a fixed filter or the combo, and
 * install the hooks through which other code reaches the document windows.
 */
#include "documents/ui/DocumentList.h"

#include "core/BasicRoutines.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/DateUnit.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ArchiveImages.h"
#include "documents/DocumentData.h"
#include "documents/ui/AutoDocumentSetup.h"
#include "documents/ui/DocumentCertificateData.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentDrawList.h"
#include "documents/ui/DocumentNote.h"
#include "documents/ui/DocumentPrint.h"
#include "documents/ui/ImageFullView.h"
#include "documents/ui/TrayUnit.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "printing/ui/QrPrint.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/OrderResources.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

TDocumentListForm *DocumentListForm = nullptr;

namespace {

const QString DocumentListPlacementName = QStringLiteral("DocumentListForm");

// Null until the database module exists; the helpers and handlers below test for it.
Dataset *documentListDocuments()
{
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

// Reads a column of any row through ListRowValue without moving the current record, which the
// delegate and the whole-list walks rely on.
QVariant rowValue(Dataset *ds, int row, const char *name)
{
    return ListRowValue(ds, row, QString::fromLatin1(name));
}

// Text of a column on the current record; empty when the query is closed, has no rows or lacks the
// column, so current("id").toInt() then gives 0.
QString current(const char *name)
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const Field f = ds->findField(QString::fromLatin1(name));
    return f.isValid() ? f.asString() : QString();
}

// Entries in index order; applyComboItem and the filter submenu pick them by number: 0 "Alle", 1
// "Filter ...", 12 "Siste 20 bilder", 16 "Firmaer", 17 "Dato ...", 18 "Kategori".
const QStringList ComboItems = {"Alle",
                                "Filter ...",
                                "Siste 20",
                                "Mine dokument",
                                "Linker",
                                "Notater",
                                "Tegninger",
                                "HMS Datablad",
                                "Programfiler",
                                "Bilder",
                                "Dokument",
                                "Publiserte",
                                "Siste 20 bilder",
                                "Kvalitetssikring",
                                "Kvalitetssikring (Mine)",
                                "Standarder",
                                "Firmaer",
                                "Dato ...",
                                "Kategori",
                                "Produktdatablad",
                                "FDV dokumentasjon",
                                "Sertifikat",
                                "Mest polulære"};

// key is the registry name that stores the box's state and keys the Switches map, name the
// widget's object name, caption the text shown.
struct SwitchBox
{
    const char *key;
    const char *name;
    const char *caption;
};
// Nine type switches; buildSwitchPanels is given that count for this table.
const SwitchBox TypeSwitches[] = {{"DocumentShowPicture", "ShowPicture", "Bilder"},
                                  {"DocumentShowPDF", "ShowPDF", "PDF"},
                                  {"DocumentShowOffice", "ShowOffice", "Office"},
                                  {"DocumentShowVector", "ShowVector", "Vektor"},
                                  {"DocumentShowUndefined", "ShowUndefined", "Andre"},
                                  {"DocumentShowMail", "ShowMail", "Epost"},
                                  {"DocumentShowVideo", "ShowVideo", "Video"},
                                  {"DocumentShowSource", "ShowSource", "Utvikling"},
                                  {"DocumentShowProgram", "ShowProgram", "Program"}};
// Five access switches; buildSwitchPanels is given that count for this table.
const SwitchBox AccessSwitches[] = {{"DocumentShowPrivate", "ShowPrivate", "Privat"},
                                    {"DocumentShowPublished", "ShowPublished", "Publisert"},
                                    {"DocumentShowInvolved", "ShowInvolved", "Involvert"},
                                    {"DocumentShowMine", "ShowMine", "Mine"},
                                    {"DocumentShowShared", "ShowShared", "Delt"}};

// The cells the list draws itself: the access marker, the detailed type and the two
// certificate columns.
class DocumentCellDelegate : public QStyledItemDelegate
{
public:
    // The model supplies both the dataset and each column's field name, so painting reads the
    // row's other columns directly.
    DocumentCellDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        Dataset *ds = m_model->dataset();
        const QString field = m_model->fieldName(index.column());
        // Any other column, or a model with no dataset, is painted the default way.
        if (!ds ||
            !(field == QLatin1String("rwx_group") || field == QLatin1String("object_tag") ||
              field == QLatin1String("department") || field == QLatin1String("reference"))) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const int row = index.row();
        const QRect r = option.rect;
        p->save();
        // Custom cells start white, which hides the default selection colour; the veil at the end
        // stands in for it.
        p->fillRect(r, Qt::white);
        if (field == QLatin1String("rwx_group")) {
            QColor marker = Qt::white;
            // Each later test overrides the earlier colour: a private row (rwx_group 0) is blue
            // when persons is set and green otherwise, rwx_all nonzero makes it red, and
            // dataincluded 1 with a non-empty document_path makes it olive. Other rows keep white.
            const bool priv = rowValue(ds, row, "rwx_group").toInt() == 0;
            const bool persons = !rowValue(ds, row, "persons").toString().isEmpty();
            if (priv)
                marker = persons ? QColor(0, 0, 255) : QColor(0, 255, 0);
            if (rowValue(ds, row, "rwx_all").toInt() != 0)
                marker = QColor(255, 0, 0);
            if (rowValue(ds, row, "dataincluded").toInt() == 1 &&
                !rowValue(ds, row, "document_path").toString().isEmpty())
                marker = QColor(128, 128, 0);
            // Inset box: filled for rows whose user is the current user, only outlined for
            // everyone else's.
            const QRect box = r.adjusted(8, 9, -3, -9);
            if (rowValue(ds, row, "user").toInt() == CurrentUserId)
                p->fillRect(box, marker);
            else {
                p->setPen(marker);
                p->drawRect(box.adjusted(0, 0, -1, -1));
            }
        } else if (field == QLatin1String("object_tag")) {
            // The stored code gives both the colour and the text of the type shown.
            const int code = rowValue(ds, row, "object_tag").toInt();
            p->setPen(QColor(DetailTypeColour(code)));
            p->setFont(QFont(QStringLiteral("Times New Roman"), 8));
            p->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        DetailTypeName(code));
        } else {
            // department carries certificate information and reference the certificate number;
            // each raw value is turned into display text by its own function.
            const bool info = field == QLatin1String("department");
            const QString raw = rowValue(ds, row, info ? "department" : "reference").toString();
            const QString shown = info ? CertificateInfoText(raw) : CertificateNumberText(raw);
            // A blank raw or display value leaves the cell white. Otherwise it is green-grey when
            // the raw text holds both markers of its column (SER and MAN for information, DAT and
            // CID for the number) and yellow when either is missing.
            if (!raw.trimmed().isEmpty() && !shown.trimmed().isEmpty()) {
                const bool complete = info
                        ? raw.contains(QLatin1String("SER")) && raw.contains(QLatin1String("MAN"))
                        : raw.contains(QLatin1String("DAT")) && raw.contains(QLatin1String("CID"));
                p->fillRect(r, complete ? QColor(192, 220, 192) : QColor(Qt::yellow));
                p->setPen(QColor(0, 0, 128));
                p->setFont(QFont(QStringLiteral("Courier New"), 10));
                p->drawText(r.adjusted(info ? 3 : 4, info ? 6 : 5, 0, 0),
                            Qt::AlignTop | Qt::AlignLeft, QLatin1Char(' ') + shown);
            }
        }
        // Translucent highlight (alpha 60) so a selected row still shows over the custom fill.
        if (option.state & QStyle::State_Selected) {
            QColor veil = option.palette.highlight().color();
            veil.setAlpha(60);
            p->fillRect(r, veil);
        }
        p->restore();
    }

protected:
    // A password kept in the folder column of a stored document is never listed.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option first; only then is the folder text cleared, and only where
        // dataincluded is 1.
        QStyledItemDelegate::initStyleOption(option, index);
        Dataset *ds = m_model->dataset();
        if (ds && m_model->fieldName(index.column()) == QLatin1String("document_path") &&
            rowValue(ds, index.row(), "dataincluded").toInt() == 1)
            option->text.clear();
    }

private:
    DatasetModel *m_model;
};

// A label that answers clicks (the type captions pick only their own type).
class ClickLabel : public QLabel
{
public:
    // Any mouse press runs the callback in place of the label's own handling.
    ClickLabel(const QString &text, std::function<void()> clicked, QWidget *parent)
        : QLabel(text, parent), m_clicked(std::move(clicked))
    {
        setToolTip(QStringLiteral("Klikk for å velge kun denne"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_clicked(); }

private:
    std::function<void()> m_clicked;
};

// Preview strip beside the grid: a press runs the callback the list gives it, and each resize
// redraws the preview at the new size while it is on.
class PreviewLabel : public QLabel
{
public:
    PreviewLabel(std::function<void()> clicked, QWidget *parent)
        : QLabel(parent), m_clicked(std::move(clicked))
    { }

protected:
    void mousePressEvent(QMouseEvent *) override { m_clicked(); }
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        // Goes through the global window, so a resize does nothing while DocumentListForm is
        // unset.
        if (DocumentListForm && DocumentListForm->PreviewOn)
            DocumentListForm->showPreview();
    }

private:
    std::function<void()> m_clicked;
};

// Width of the open preview strip: registry text "260" gives 260, while "3", an empty value or
// non-numeric text give 200.
int previewWidth()
{
    bool ok = false;
    const int w = RegReadString(QStringLiteral("AutoDocumentTumbWidth")).toInt(&ok);
    return !ok || w <= 4 ? 200 : w;
}

} // namespace

TDocumentListForm::TDocumentListForm(QWidget *parent)
    : TTradeListWindow(documentListDocuments(), parent)
{
    setObjectName(QStringLiteral("DocumentListForm"));
    setWindowTitle(QStringLiteral("Dokumenter"));
    // Runs each time the shared view is applied, reload included: copies the window's selection
    // and order into the globals the query reads, then reopens it.
    SharedListView::of(this)->setQuerySource([this] {
        // A per-user selection is recomputed here, so it follows whoever is logged on at this
        // apply.
        if (m_whereForUser)
            m_where = m_whereForUser();
        DocumentWhere = m_where;
        DocumentOrderBy = m_order;
        DatabaseModule->ReopenDocumentQuery();
        // A selection worked out from the user ("Mine") is worked out again whenever the
        // documents' view is put back after a state change, never taken as noted.
        if (m_whereForUser)
            DatabaseModule->DocumentQuery->setWorkOut(
                    Dataset::WorkedOut::Selection,
                    [list = QPointer<TDocumentListForm>(this), workOut = m_whereForUser] {
                        // The weak pointer makes the work-out return an empty string once the list
                        // is deleted, rather than calling into a destroyed window.
                        return list ? workOut() : QString();
                    },
                    DocumentWhere);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel =
            AddListCaption(this, layout, QStringLiteral("Dokumenter"), [this] { Image6Click(); });
    // Rewritten by setCount, and by the scan hook while the folder watch reports entries.
    CountCaption = new QLabel(QStringLiteral("Antall: 0 "), MainPanel);
    CountCaption->setObjectName(QStringLiteral("CountCaption"));
    MainPanel->contentLayout()->addWidget(CountCaption);
    PreviewButton =
            captionPicture(QStringLiteral("PreviewButton"), QStringLiteral("Forhåndsvisning"),
                           QStringLiteral("document-preview"), MainPanel);
    connect(PreviewButton, &QToolButton::clicked, this, [this] { togglePreview(); });
    SlideShowButton =
            captionPicture(QStringLiteral("SlideShowButton"), QStringLiteral("Lysbildefremvisning"),
                           QStringLiteral("media-playback-start"), MainPanel);
    connect(SlideShowButton, &QToolButton::clicked, this, [this] { startSlideShow(); });
    MainPanel->contentLayout()->addWidget(PreviewButton);
    MainPanel->contentLayout()->addWidget(SlideShowButton);
    QHBoxLayout *bar = AddFilterBar(this, layout, &ComboFilterPanel);
    ComboFilterPanel->setObjectName(QStringLiteral("ComboFilterPanel"));
    // Creates ComboBox1 and Edit1 in the bar; activating an entry then runs applyComboItem through
    // ComboBox1CloseUp.
    AddFilterChoice(this, bar, ComboItems, 2, &ComboBox1, &Edit1);
    bar->addStretch(1);
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox1CloseUp(); });
    // Every edit re-runs the filter: with "Kategori" (index 18) chosen the text filters
    // categories, any other index runs the free-text search.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (ComboBox1->currentIndex() == 18)
            filterCategory(text);
        else
            search(text);
    });
    // Adds the access row and then the type row below the filter bar.
    buildSwitchPanels(layout);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    DocumentGrid = new TradeListGrid(documentListDocuments(), QStringLiteral("DocumentGrid"),
                                     {{"rwx_group", "-", 20},
                                      {"id", "ID", 89},
                                      {"subject", "Tekst", 495},
                                      {"category", "Kategori", 343},
                                      {"object_tag", ".", 40},
                                      {"updated", "Oppdatert", 120},
                                      {"document_name", "Filnavn", 250},
                                      {"document_path", "Mappe", 500},
                                      {"document_created", "Opprettet", 64},
                                      {"document_size", "Størrelse", 64},
                                      {"regnumber", "Teller", 64},
                                      {"department", "Sertifikatinformasjon", 300},
                                      {"reference", "Sertifikatnr.", 64}},
                                     this);
    DocumentGrid->setFont(QFont(QStringLiteral("Segoe UI Light")));
    DocumentGrid->setShowGrid(false);
    // The delegate gets the grid's model so it can map columns to field names.
    DocumentGrid->setItemDelegate(
            new DocumentCellDelegate(DocumentGrid->datasetModel(), DocumentGrid));
    // The count is the rows the grid shows, whatever changed them: a filter, a document added
    // from its card or deleted, a restore, or another window's read of the shared query.
    QAbstractItemModel *rows = DocumentGrid->datasetModel();
    connect(rows, &QAbstractItemModel::modelReset, this, &TDocumentListForm::setCount);
    connect(rows, &QAbstractItemModel::rowsInserted, this, &TDocumentListForm::setCount);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &TDocumentListForm::setCount);
    connect(DocumentGrid, &TradeListGrid::rowOpened, this,
            &TDocumentListForm::DocumentGridDblClick);
    connect(DocumentGrid, &QAbstractItemView::clicked, this, &TDocumentListForm::gridClicked);
    // A title click sorts: sortListQuery updates m_order, and the callback copies it to the global
    // order before reloading.
    connect(DocumentGrid, &TradeListGrid::titleClicked, this, [this](const QString &field) {
        sortListQuery(documentListDocuments(), &m_order, field, [this] {
            DocumentOrderBy = m_order;
            reload();
        });
    });
    middle->addWidget(DocumentGrid, 1);
    // A press turns the kept full-size image by 90 degrees and rescales it, so repeated turns
    // never work from the scaled pixmap; with no image kept nothing happens.
    PreviewImage = new PreviewLabel(
            [this] {
                if (!m_previewImage.isNull()) {
                    m_previewImage = RotatePicture90(m_previewImage);
                    PreviewImage->setPixmap(QPixmap::fromImage(m_previewImage)
                                                    .scaled(PreviewImage->size(),
                                                            Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
                }
            },
            this);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setAlignment(Qt::AlignCenter);
    // Five pixels is the closed strip; togglePreview widens it.
    PreviewImage->setFixedWidth(5);
    middle->addWidget(PreviewImage);
    layout->addLayout(middle, 1);
    layout->addWidget(new TTrayFrame(this));

    SlideTimer = new QTimer(this);
    SlideTimer->setObjectName(QStringLiteral("SlideTimer"));
    connect(SlideTimer, &QTimer::timeout, this, &TDocumentListForm::slideTick);
    // While the preview is on it follows every data-source change of the documents, such as a move
    // to another row.
    if (DatabaseModule)
        connect(DatabaseModule, &TDatabaseModule::DocumentsourceDataChange, this, [this] {
            if (PreviewOn)
                showPreview();
        });
    PopupMenu1 = new QMenu(this);
    buildPopupMenu();
    // The saved column layout is restored only when the registry asks; formClose saves it each
    // time.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(DocumentGrid);
}

TDocumentListForm::~TDocumentListForm()
{
    if (DocumentListForm == this)
        DocumentListForm = nullptr;
}

void TDocumentListForm::buildSwitchPanels(QBoxLayout *layout)
{
    // Builds one framed row of check boxes, each stored in Switches under its registry key and
    // sending toggles to switchClicked. With typeCaptions a box has no text; a ClickLabel beside
    // it selects only that type, and a "MERK ALLE" button at the end checks them all.
    auto panel = [this, layout](const QString &name, const SwitchBox *boxes, int count,
                                bool typeCaptions) {
        auto *frame = new QFrame(this);
        frame->setObjectName(name);
        frame->setAutoFillBackground(true);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(4, 2, 4, 2);
        for (int i = 0; i < count; ++i) {
            const QString key = QString::fromLatin1(boxes[i].key);
            auto *box = new QCheckBox(
                    typeCaptions ? QString() : QString::fromUtf8(boxes[i].caption), frame);
            box->setObjectName(QString::fromLatin1(boxes[i].name));
            connect(box, &QCheckBox::toggled, this,
                    [this, key](bool on) { switchClicked(key, on); });
            Switches.insert(key, box);
            row->addWidget(box);
            if (typeCaptions)
                row->addWidget(new ClickLabel(
                        QString::fromUtf8(boxes[i].caption), [this, key] { onlyThisType(key); },
                        frame));
        }
        if (typeCaptions) {
            auto *all = new QPushButton(QStringLiteral("MERK ALLE"), frame);
            all->setObjectName(QStringLiteral("MarkAllButton"));
            connect(all, &QPushButton::clicked, this, &TDocumentListForm::markAllTypes);
            row->addWidget(all);
        }
        row->addStretch(1);
        layout->addWidget(frame);
        return frame;
    };
    // The counts passed equal the sizes of the two tables.
    AccessPanel = panel(QStringLiteral("AccessPanel"), AccessSwitches, 5, false);
    SortPanel = panel(QStringLiteral("SortPanel"), TypeSwitches, 9, true);
}

void TDocumentListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    addMenuEntry(this, p, QStringLiteral("Ny1"), QStringLiteral("Ny"),
                 QKeySequence(Qt::CTRL | Qt::Key_N), [this] { editCard(true); });
    addMenuEntry(this, p, QStringLiteral("Nyttnotat1"), QStringLiteral("Nytt notat"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [this] { newNote(); });
    addMenuEntry(this, p, QStringLiteral("Rediger1"), QStringLiteral("Rediger"),
                 QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { editCard(false); });
    addMenuEntry(this, p, QStringLiteral("Redigersomnotat1"), QStringLiteral("Rediger som notat"),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), [] { ShowDocumentNote(); });
    // Opens path plus name as an address with the row's type code.
    addMenuEntry(
            this, p, QStringLiteral("Lastdirekte1"), QStringLiteral("Last direkte i nettleser"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O), [] {
                OpenDocumentAddress(current("document_path") + current("document_name"),
                                    current("document_name"), current("document_type").toInt());
            });
    addMenuEntry(this, p, QStringLiteral("Slett1"), QStringLiteral("Slett"),
                 QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteCurrent(); });
    addMenuEntry(this, p, QStringLiteral("Visifullskjerm1"), QStringLiteral("Vis i fullskjerm"), {},
                 [this] { showFullView(); });
    addMenuEntry(this, p, QStringLiteral("Oppdater1"), QStringLiteral("Oppdater"),
                 QKeySequence(Qt::Key_F5), [this] { reload(); });
    QMenu *filter = p->addMenu(QStringLiteral("Filter"));
    filter->setObjectName(QStringLiteral("Filter1"));
    // Each entry carries a combo index for chooseFilter; its text need not match the combo's text
    // for that index.
    const QList<std::tuple<const char *, const char *, int, QKeySequence>> filters = {
            {"Filtrereetter1", "Filtrere etter ...", 1, QKeySequence(Qt::CTRL | Qt::Key_F)},
            {"Minedokumenter1", "Mine dokumenter", 3, {}},
            {"Linker1", "Linker", 4, {}},
            {"Notater1", "Notater", 5, {}},
            {"Programfiler1", "Programfiler", 8, {}},
            {"Bilder1", "Bilder", 9, {}},
            {"Dokument1", "Dokument", 10, {}},
            {"Publiserte1", "Publiserte", 11, {}},
            {"Siste101", "Siste 10", 2, {}},
            {"Firmaer1", "Firmaer ...", 16, {}},
            {"Mestpopulare1", "Mest poplulære", 22, {}},
            {"Alle1", "Alle", 0, QKeySequence(Qt::CTRL | Qt::Key_A)}};
    for (const auto &[name, text, item, keys] : filters)
        addMenuEntry(this, filter, QString::fromLatin1(name), QString::fromUtf8(text), keys,
                     [this, item = item] { chooseFilter(item); });
    addMenuEntry(this, p, QStringLiteral("Lagredokument1"),
                 QStringLiteral("Lagre dokument til disk"), QKeySequence(Qt::CTRL | Qt::Key_S),
                 [this] { saveToDisk(); });
    addMenuEntry(this, p, QStringLiteral("Lagrealle1"),
                 QStringLiteral("Lagre alle valgte dokument til disk"), {},
                 [this] { chooseFolderToSaveAll(); });
    addMenuEntry(this, p, QStringLiteral("LagXML1"), QStringLiteral("Lag XML-dokumentliste"), {},
                 [this] { writeXmlList(); });
    addMenuEntry(this, p, QStringLiteral("Skrivutdokument1"), QStringLiteral("Skriv ut dokument"),
                 QKeySequence(Qt::CTRL | Qt::Key_P), [] { PrintCurrentDocument(); });
    addMenuEntry(this, p, QStringLiteral("Skrivutalle1"),
                 QStringLiteral("Skriv ut alle valgte dokument"), {}, [this] { printAll(); });
    addMenuEntry(this, p, QStringLiteral("Forhandsvisning1"), QStringLiteral("Forhåndsvisning"), {},
                 [this] { togglePreview(); });
    addMenuEntry(this, p, QStringLiteral("Lysbildefremvisning1"),
                 QStringLiteral("Lysbildefremvisning"), {}, [this] { startSlideShow(); });
    QMenu *thumbs = p->addMenu(QStringLiteral("Miniatyrbilder"));
    thumbs->setObjectName(QStringLiteral("Miniatyrbilder1"));
    m_thumbOne = addMenuEntry(this, thumbs, QStringLiteral("Lagminiatyrbilde1"),
                              QStringLiteral("Lag miniatyrbilde av dette bildet"), {},
                              [this] { makeThumbnails(false, false); });
    addMenuEntry(this, thumbs, QStringLiteral("Lagminiatyrbilder1"),
                 QStringLiteral("Lag miniatyrbilder på alle valgte bilder"), {},
                 [this] { makeThumbnails(true, false); });
    addMenuEntry(this, thumbs, QStringLiteral("Opprettmanglende1"),
                 QStringLiteral("Opprett manglende miniatyrbilder "), {},
                 [this] { makeThumbnails(true, true); });
    // Fetches every row, then hands path plus name of each row whose data is not in the database
    // to UrlToLocalDocument.
    addMenuEntry(this, p, QStringLiteral("Oppdaterlokale1"),
                 QStringLiteral("Oppdater lokale dokumenter  fra web-server"), {}, [this] {
                     Dataset *ds = documentListDocuments();
                     if (!ds || !ds->isActive())
                         return;
                     WaitCursor wait;
                     ds->fetchAll();
                     for (int row = 0; row < ds->fetchedCount(); ++row) {
                         if (rowValue(ds, row, "dataincluded").toInt() == 1)
                             continue;
                         UrlToLocalDocument(rowValue(ds, row, "document_path").toString() +
                                                    rowValue(ds, row, "document_name").toString(),
                                            false);
                     }
                 });
    addMenuEntry(this, p, QStringLiteral("Skanndokumentmappen1"),
                 QStringLiteral("Skann dokumentmappen for nye filer"), {},
                 [] { ScanDocumentFolderNow(); });
    addMenuEntry(this, p, QStringLiteral("Oppdaterdetaljert1"),
                 QStringLiteral("Oppdater alle med detaljert dokumenttype"), {},
                 [this] { updateDetailTypes(); });
    m_newsPicture =
            addMenuEntry(this, p, QStringLiteral("Leggtilbilde1"),
                         QStringLiteral("Legg til bilde i nyhet"), {}, [this] {
                             // Needs a chosen news item and the write right on news; stores the
                             // current document's id in that item's object_tag, then lets the news
                             // window reload its picture when it set the hook.
                             if (CurrentNewsId <= 0 || !WriteAllowed(QStringLiteral("news")))
                                 return;
                             const int id = current("id").toInt();
                             SqlQuery q(DatabaseModule->MyConnection);
                             q.prepare(QStringLiteral("UPDATE news SET object_tag=? WHERE id=?"));
                             q.addBindValue(id);
                             q.addBindValue(CurrentNewsId);
                             q.exec();
                             if (DocumentHooks().reloadNewsPicture)
                                 DocumentHooks().reloadNewsPicture();
                         });
    addMenuEntry(this, p, QStringLiteral("Vissomtabell1"), QStringLiteral("Vis som tabell/liste"),
                 QKeySequence(Qt::Key_F9), [this] { toggleTableMode(); });
    addMenuEntry(this, p, QStringLiteral("Vissertifikatdata1"),
                 QStringLiteral("Vis sertifikatdata"), QKeySequence(Qt::Key_F6),
                 [] { ShowDocumentCertificateData(false); });
    QMenu *send = p->addMenu(QStringLiteral("Send på epost"));
    send->setObjectName(QStringLiteral("Sendpaepost1"));
    addMenuEntry(this, send, QStringLiteral("Lenke1"), QStringLiteral("Lenke"), {},
                 [this] { sendLink(false); });
    addMenuEntry(this, send, QStringLiteral("Allelenker1"), QStringLiteral("Alle lenker"), {},
                 [this] { sendLink(true); });
    addMenuEntry(this, send, QStringLiteral("Fil1"), QStringLiteral("Fil"), {},
                 [this] { sendFile(); });
}

void TDocumentListForm::contextMenuEvent(QContextMenuEvent *event)
{
    // The whole filter shows once the menu was opened.
    if (DocumentOrderBy.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive))
        DocumentOrderBy = QStringLiteral("document_created DESC");
    // Both picture entries are set for the current row before the base class opens the menu.
    const bool picture = current("document_type").toInt() == DocumentTypeCode::Picture;
    m_thumbOne->setVisible(picture);
    m_newsPicture->setVisible(picture && CurrentNewsId > 0);
    TTradeListWindow::contextMenuEvent(event);
}

void TDocumentListForm::formShow()
{
    // Each show returns the grid to list mode, with no editing and whole-row selection, whatever
    // toggleTableMode left.
    DocumentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DocumentGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PaintCaptionPanel(MainPanel);
    // With the guard down, setting each box from the registry neither writes it back nor reloads
    // the list once per box.
    FilterSwitchesReady = false;
    for (auto it = Switches.cbegin(); it != Switches.cend(); ++it)
        it.value()->setChecked(RegReadBool(it.key()));
    FilterSwitchesReady = true;
    // Shows the rows of switches only when any type or access switch is in use, and paints them.
    placeSwitchPanels();
    RestoreWindowPlacement(this, DocumentListPlacementName, WindowModeName);
}

void TDocumentListForm::formClose()
{
    // Closing collapses the preview to its strip and stops the slide show, so a reopened list
    // starts with neither.
    PreviewOn = false;
    PreviewImage->setFixedWidth(5);
    PreviewImage->clear();
    SlideTimer->stop();
    SaveGridLayout(DocumentGrid);
    SaveWindowPlacement(this, DocumentListPlacementName, WindowModeName);
}

void TDocumentListForm::placeSwitchPanels()
{
    SortPanel->setVisible(AnyDocumentTypeShown());
    AccessPanel->setVisible(AnyDocumentAccessShown());
    paintPanel(SortPanel, DesktopColorDetailPanel);
    paintPanel(AccessPanel, DesktopColorDetailPanel);
    paintPanel(ComboFilterPanel, DesktopColorDetailPanel);
}

void TDocumentListForm::setCount()
{
    // Rows the model holds, e.g. "Antall: 37 " with its trailing space.
    const int count = DocumentGrid->datasetModel()->rowCount();
    CountCaption->setText(QStringLiteral("Antall: ") + QString::number(count) + QLatin1Char(' '));
}

void TDocumentListForm::reload()
{
    if (!DatabaseModule)
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // Another filter than the one worked out for the user is the list's own as it is.
    if (DocumentWhere != m_where)
        m_whereForUser = nullptr;
    // The globals become the window's own, so the query source run by apply, and any later
    // re-application, read with them.
    m_where = DocumentWhere;
    m_order = DocumentOrderBy;
    SharedListView::of(this)->apply();
    setCount();
    // After the reopen the grid scrolls to the current row.
    DocumentGrid->showCurrentRow();
}

void TDocumentListForm::ComboBox1CloseUp()
{
    applyComboItem(ComboBox1->currentIndex());
}

void TDocumentListForm::applyComboItem(int item)
{
    // The list's read right is asked before anything is chosen for a filter (a change of user
    // may have closed the list).
    if (!listRowsReadable(documentListDocuments()))
        return;
    // The search box shows only for the free-text item (1) and the category item (18).
    Edit1->setVisible(item == 1 || item == 18);
    switch (item) {
    case 1:
        // Both text items start from the last stored search text and return before the shared
        // reload; their own functions reload once the text is long enough.
        Edit1->setText(RegReadString(QStringLiteral("DocumentSearchStr")));
        search(Edit1->text());
        return;
    case 18:
        Edit1->setText(RegReadString(QStringLiteral("DocumentSearchStr")));
        filterCategory(Edit1->text());
        return;
    case 16: {
        // A result of 0 or less means no company was chosen and leaves the filter as it was.
        const int company = SelectCompany(CompanySelectDocuments, false);
        if (company > 0) {
            DocumentWhere = QStringLiteral("document.companyid=") + QString::number(company);
            reload();
        }
        return;
    }
    case 17:
        if (SelectPeriod()) {
            // PeriodFrom and PeriodTo are parsed as day.month.year text once a period was picked.
            DocumentWhere =
                    DocumentDateWhere(QDate::fromString(PeriodFrom, QStringLiteral("dd.MM.yyyy")),
                                      QDate::fromString(PeriodTo, QStringLiteral("dd.MM.yyyy")));
            DocumentOrderBy = QStringLiteral("document_created DESC");
            reload();
        }
        return;
    default:
        break;
    }
    // The remaining items take selection and order from DocumentComboFilter; an item with apply
    // false changes nothing, and an empty order keeps the current one.
    const DocumentFilter f = DocumentComboFilter(item);
    if (!f.apply)
        return;
    DocumentWhere = f.where;
    if (!f.order.isEmpty())
        DocumentOrderBy = f.order;
    // One query may go past the type index (a large archive's newest pictures).
    if (item == 12 && RegReadBool(QStringLiteral("AutoDocument_NoTypeIndex")))
        QueryHint = QStringLiteral("ignore key(document_type_index)");
    // The item's filter is worked out again for a new user ("Alle", which asks first, names
    // nobody).
    m_whereForUser = nullptr;
    // m_where is set before reload, so reload finds DocumentWhere equal to it and keeps the
    // work-out; for "Alle" none is kept.
    if (item != 0) {
        m_where = DocumentWhere;
        m_whereForUser = [item] { return DocumentComboFilter(item).where; };
    }
    reload();
}

// Shows the search box under the combo item; false while the text is shorter than
// "DocumentFilterChars".
bool TDocumentListForm::searchBoxReady(int item, const QString &text)
{
    // Moves the combo to the item when it differs. Example: with DocumentFilterChars 3, "ab"
    // returns false and runs no query, "abc" returns true.
    if (ComboBox1->currentIndex() != item)
        ComboBox1->setCurrentIndex(item);
    Edit1->show();
    Edit1->setFocus();
    return text.size() >= RegReadInt(QStringLiteral("DocumentFilterChars"));
}

void TDocumentListForm::search(const QString &text)
{
    if (!searchBoxReady(1, text))
        return;
    // DocumentSearchWords picks the word-wise search. Empty text is not stored, so the last search
    // comes back the next time the box opens.
    DocumentWhere = DocumentSearchWhere(text, RegReadBool(QStringLiteral("DocumentSearchWords")));
    if (!text.isEmpty())
        RegWriteString(QStringLiteral("DocumentSearchStr"), text);
    DocumentOrderBy = QStringLiteral("document_created DESC");
    reload();
}

void TDocumentListForm::filterCategory(const QString &text)
{
    if (!searchBoxReady(18, text))
        return;
    // Empty category text leaves the selection as it was; the count is refreshed either way.
    if (!text.isEmpty()) {
        DocumentWhere = DocumentCategoryWhere(text);
        DocumentOrderBy = QStringLiteral("document_created DESC");
        reload();
    }
    setCount();
}

void TDocumentListForm::switchClicked(const QString &key, bool on)
{
    // Ignored while boxes are set by the code; a user's toggle is stored and reloads the list at
    // once.
    if (!FilterSwitchesReady)
        return;
    RegWriteBool(key, on);
    reload();
}

void TDocumentListForm::onlyThisType(const QString &key)
{
    // Every type box is cleared in registry and widget with the guard down, so no toggle writes or
    // reloads; then only the clicked type is set and a single reload runs.
    FilterSwitchesReady = false;
    for (const SwitchBox &s : TypeSwitches) {
        RegWriteBool(QString::fromLatin1(s.key), false);
        Switches.value(QString::fromLatin1(s.key))->setChecked(false);
    }
    FilterSwitchesReady = true;
    RegWriteBool(key, true);
    FilterSwitchesReady = false;
    Switches.value(key)->setChecked(true);
    FilterSwitchesReady = true;
    reload();
}

void TDocumentListForm::markAllTypes()
{
    // Same guarded pattern as onlyThisType, checking every type and reloading once.
    FilterSwitchesReady = false;
    for (const SwitchBox &s : TypeSwitches) {
        RegWriteBool(QString::fromLatin1(s.key), true);
        Switches.value(QString::fromLatin1(s.key))->setChecked(true);
    }
    FilterSwitchesReady = true;
    reload();
}

void TDocumentListForm::toggleTableMode()
{
    // No edit triggers means list mode, which switches to table mode: editing by double-click or
    // edit key, an editable model, grid lines, row header and cell selection; otherwise back to
    // list mode.
    const bool table = DocumentGrid->editTriggers() == QAbstractItemView::NoEditTriggers;
    DocumentGrid->setEditTriggers(table ? QAbstractItemView::DoubleClicked |
                                                  QAbstractItemView::EditKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
    DocumentGrid->datasetModel()->setEditable(table);
    DocumentGrid->setShowGrid(table);
    DocumentGrid->verticalHeader()->setVisible(table);
    DocumentGrid->setSelectionBehavior(table ? QAbstractItemView::SelectItems
                                             : QAbstractItemView::SelectRows);
}

void TDocumentListForm::gridClicked()
{
    // With the single-click option a second click on the same document opens it; id 0 (no row)
    // never matches. Any other click only remembers the id.
    const int id = current("id").toInt();
    if (RegReadBool(QStringLiteral("AutoDocument_UseSingleClick")) && id != 0 &&
        id == LastClickedDocumentId) {
        DocumentGridDblClick();
        return;
    }
    LastClickedDocumentId = id;
}

void TDocumentListForm::DocumentGridDblClick()
{
    OpenCurrentDocument();
}

void TDocumentListForm::Image6Click()
{
    // The menu panel returns the chosen command number, which runPanelCommand dispatches.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Dokument"),
                                   QStringLiteral("@OEP-116-119-120-149"), this));
}

void TDocumentListForm::runPanelCommand(int number)
{
    // Numbers not listed do nothing.
    switch (number) {
    case 1:
        newNote();
        break;
    case 2:
        editCard(false);
        break;
    case 4:
        deleteCurrent();
        break;
    case 7:
        ShowDocumentPrint();
        break;
    case 8:
        ShowAutoDocumentSetup();
        // The setup may change which switches are in use, so the rows' visibility is worked out
        // again.
        placeSwitchPanels();
        break;
    case 9:
        close();
        break;
    case 11:
        sendFile();
        break;
    case 13:
        reload();
        break;
    case 116:
        saveToDisk();
        break;
    case 119:
        chooseFolderToSaveAll();
        break;
    case 120: {
        // Every listed document kept in the database may take its file: refused before the
        // folder is chosen.
        if (!listRowsOpen(documentListDocuments(), this) ||
            !RouteAllowed(QStringLiteral("document=W;")))
            break;
        const QString folder = SelectFolder(UserDocumentsFolder());
        if (!folder.isEmpty())
            updateFromDisk(folder);
        break;
    }
    case 149:
        // Creates the QR window if needed and gives it the current document's pull address.
        EnsureQRprintForm()->setText(DocumentPullUrl());
        ShowInFront(QRprintForm);
        break;
    default:
        break;
    }
}

void TDocumentListForm::newNote()
{
    Dataset *ds = documentListDocuments();
    if (!ds)
        return;
    // A closed query is reopened first; the reload may leave it closed when reading is refused.
    if (!ds->isActive())
        reload();
    // A refused read has said so.
    if (!ds->isActive() || !ds->insert())
        return;
    // The new row is typed as a note before the note window opens on it.
    ds->fieldByName(QStringLiteral("document_type")).setAsInteger(DocumentTypeCode::Note);
    ShowDocumentNote();
}

void TDocumentListForm::editCard(bool insert)
{
    Dataset *ds = documentListDocuments();
    if (!ds)
        return;
    if (!ds->isActive())
        reload();
    // Editing opens the card on the current row; a new document only once insert succeeded.
    if (!ds->isActive() || (insert && !ds->insert()))
        return;
    ShowDocumentCard(false);
}

void TDocumentListForm::deleteCurrent()
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // The id is read before deleting, since the current row changes afterwards.
    const int id = current("id").toInt();
    if (!ds->deleteRecord())
        return;
    // The bytes of a document kept beside it go along.
    if (DocumentBlobMode) {
        SqlQuery q(DatabaseModule->MyConnection);
        q.prepare(QStringLiteral("DELETE FROM document_blob WHERE id=?"));
        q.addBindValue(id);
        q.exec();
    }
    // Refreshes the count straight after the delete.
    setCount();
}

void TDocumentListForm::saveToDisk()
{
    SaveCurrentDocumentToDisk(this);
}

void TDocumentListForm::saveAllToDisk(const QString &folderPath)
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive())
        return;
    // Adds the trailing slash so names can be appended, e.g. "/home/u/out" becomes "/home/u/out/".
    QString folder = folderPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    WaitCursor wait;
    QSet<QString> used;
    // Fetches all rows so the loop covers the whole list, not only the rows fetched so far.
    ds->fetchAll();
    for (int row = 0; row < ds->fetchedCount(); ++row) {
        const int id = rowValue(ds, row, "id").toInt();
        QString name = DocumentFileName(rowValue(ds, row, "document_name").toString(), id);
        // A name met twice in one run gets the document's number.
        if (used.contains(name)) {
            // Example: a second "report.pdf" with id 42 becomes "report-42.pdf"; "README", or
            // ".profile" whose dot is at 0, gets the suffix at the end: "README-42",
            // ".profile-42".
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            const QString suffix = QLatin1Char('-') + QString::number(id);
            name = dot > 0 ? QString(name.left(dot) + suffix + name.mid(dot))
                           : QString(name + suffix);
        }
        used.insert(name);
        // Rows with data in the database are written by ReadDocumentBytes straight to the target;
        // a failure is logged and the loop goes on.
        if (rowValue(ds, row, "dataincluded").toInt() == 1) {
            const Result r = ReadDocumentBytes(DatabaseModule->MyConnection, id, false,
                                               DocumentBlobMode, folder + name);
            if (!r)
                LogLine(QStringLiteral("DOCEXPORT: Feil under lagring av ") + folder + name);
        } else {
            const QString address = rowValue(ds, row, "document_path").toString() +
                    rowValue(ds, row, "document_name").toString();
            const QString target = folder + name;
            // A file kept where it lies is copied; one in a web folder is fetched.
            if (!address.startsWith(QLatin1Char('/'))) {
                downloaddocument(address, target);
            } else if (!QFileInfo(address).isFile()) {
                // A path that is not an existing file is logged and skipped.
                LogLine(QStringLiteral("DOCEXPORT: Feil under lagring av ") + target);
            } else if (QFileInfo(address).canonicalFilePath() !=
                       QFileInfo(target).canonicalFilePath()) {
                // The old target goes first because QFile::copy will not overwrite; the
                // canonical-path test before it keeps this from deleting the source when source
                // and target are one file.
                QFile::remove(target);
                if (!QFile::copy(address, target))
                    LogLine(QStringLiteral("DOCEXPORT: Feil under lagring av ") + target);
            }
        }
    }
}

void TDocumentListForm::updateFromDisk(const QString &folderPath)
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive())
        return;
    QString folder = folderPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    ds->fetchAll();
    for (int row = 0; row < ds->fetchedCount(); ++row) {
        // Only rows with data in the database whose file sits in the folder under DocumentFileName
        // are read in.
        if (rowValue(ds, row, "dataincluded").toInt() != 1)
            continue;
        const QString file = folder +
                DocumentFileName(rowValue(ds, row, "document_name").toString(),
                                 rowValue(ds, row, "id").toInt());
        if (!QFileInfo::exists(file))
            continue;
        // Record numbers count from 1, hence row + 1; the row is made current before
        // FillDocumentFromFile, which is given only the file.
        ds->setRecNo(row + 1);
        FillDocumentFromFile(file, true, false);
    }
}

void TDocumentListForm::sendFile()
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Data in the database is exported to a temporary file, otherwise the document's local path is
    // used; an empty result sends no mail.
    const QString path = current("dataincluded").toInt() == 1
            ? ExportDocumentToTemp()
            : DocumentLocalPath(current("document_path") + current("document_name"), false);
    if (path.isEmpty())
        return;
    LogLine(QStringLiteral("SEND: Sender ") + path + QStringLiteral(" på epost"));
    SendMail(QString(), current("subject"), QString(), path);
}

void TDocumentListForm::sendLink(bool all)
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    if (!all) {
        SendMail(QString(), current("subject"), DocumentPullUrl(), QString());
        return;
    }
    QString body;
    // The walk returns to the bookmarked row and runs with controls disabled so the grid does not
    // follow; each line reads "subject: address".
    const QVariant here = ds->bookmark();
    ds->disableControls();
    for (ds->first(); !ds->eof(); ds->next())
        body += current("subject") + QStringLiteral(": ") + DocumentPullUrl() +
                QStringLiteral("\n\r");
    ds->gotoBookmark(here);
    ds->enableControls();
    SendMail(QString(), QStringLiteral("Linker"), body, QString());
}

void TDocumentListForm::chooseFolderToSaveAll()
{
    // A list a change of user closed says why, before a folder is chosen.
    if (!listRowsOpen(documentListDocuments(), this))
        return;
    const QString folder = SelectFolder(UserDocumentsFolder());
    if (!folder.isEmpty())
        saveAllToDisk(folder);
}

void TDocumentListForm::writeXmlList()
{
    if (!listRowsOpen(documentListDocuments(), this))
        return;
    const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Lagre XML-dokumentliste"), QString(),
                                         QStringLiteral("XML (*.xml)"));
    if (path.isEmpty())
        return;
    // Two questions, defaulting to published only and to leaving out database documents.
    const bool published =
            Prompt::askYesNo(QStringLiteral("Ta med kun publiserte dokumenter?"), true);
    const bool inDatabase = Prompt::askYesNo(QStringLiteral("Ta med dokument i databasen?"), false);
    const Result r = WriteDocumentXmlList(path, published, inDatabase);
    // A message appears only on failure and only when the result carries text.
    if (!r && !r.message().isEmpty())
        Prompt::message(r.message());
}

void TDocumentListForm::printAll()
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive())
        return;
    // One refusal for the whole run, not one for every document.
    if (!DatabaseModule->MayReadTable(QStringLiteral("document")))
        return;
    // The walk ends past the last document: a document card open behind keeps its own.
    AnnounceViewChange(ds);
    // Prints each row by making it current in turn.
    for (ds->first(); !ds->eof(); ds->next())
        PrintCurrentDocument();
}

void TDocumentListForm::makeThumbnails(bool all, bool missingOnly)
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Failures with text are shown; a failure with no text passes silently.
    auto one = [] {
        const Result r = MakeCurrentThumbnail();
        if (!r && !r.message().isEmpty())
            Prompt::message(r.message());
    };
    if (!all) {
        one();
        return;
    }
    // The walk ends past the last document: a document card open behind keeps its own.
    AnnounceViewChange(ds);
    // A picture stored in the database takes its thumbnail into its row: refused once for the
    // whole run, not once for each picture.
    bool stored = false;
    // The first pass stops at the first picture stored in the database, so the write right is
    // asked once, and only when such a picture exists.
    for (ds->first(); !ds->eof() && !stored; ds->next())
        stored = current("document_type").toInt() == DocumentTypeCode::Picture &&
                current("dataincluded").toInt() != 0;
    if (stored && !WriteAllowed(QStringLiteral("document")))
        return;
    WaitCursor wait;
    // The second pass handles pictures only; with missingOnly, pictures that already have a
    // thumbnail are skipped.
    for (ds->first(); !ds->eof(); ds->next()) {
        if (current("document_type").toInt() != DocumentTypeCode::Picture)
            continue;
        if (missingOnly && CurrentHasThumbnail())
            continue;
        one();
    }
}

void TDocumentListForm::updateDetailTypes()
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive())
        return;
    WaitCursor wait;
    // editEachRow gets a test choosing rows whose object_tag is 0 or less, a setter that derives
    // it from the file name, and the message for a refused row; the result is not used.
    const Result r = DataUnitWrites::editEachRow(
            DatabaseModule->MyConnection, ds,
            [](Dataset &d) { return d.fieldByName(QStringLiteral("object_tag")).asInteger() <= 0; },
            [](Dataset &d) {
                d.fieldByName(QStringLiteral("object_tag"))
                        .setAsInteger(DetailTypeForFile(
                                d.fieldByName(QStringLiteral("document_name")).asString()));
            },
            QStringLiteral("Kan ikke endre dokumentet."));
    Q_UNUSED(r);
}

void TDocumentListForm::togglePreview()
{
    PreviewOn = !PreviewOn;
    // Opening sets the strip to previewWidth, 200 by default; closing returns it to 5 and clears
    // it.
    PreviewImage->setFixedWidth(PreviewOn ? previewWidth() : 5);
    if (PreviewOn)
        showPreview();
    else
        PreviewImage->clear();
}

void TDocumentListForm::showPreview()
{
    // Anything but a picture clears the preview.
    if (current("document_type").toInt() != DocumentTypeCode::Picture) {
        PreviewImage->clear();
        return;
    }
    QString file;
    // For a picture in the database a strip up to 350 px wide uses the thumbnail export and a
    // wider one the whole document; the default 200 takes the thumbnail.
    if (current("dataincluded").toInt() == 1)
        file = PreviewImage->width() <= 350 ? ExportThumbnailToTemp() : ExportDocumentToTemp();
    else
        file = DocumentLocalPath(
                current("document_path") + QLatin1Char('/') + current("document_name"), false);
    // A missing file leaves the previous image in place.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // Read at twice the strip width; the unscaled result is kept for rotation.
    const QImage image = ReadPicture(file, PreviewImage->width() * 2);
    if (image.isNull())
        return;
    m_previewImage = image;
    PreviewImage->setPixmap(QPixmap::fromImage(image).scaled(
            PreviewImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TDocumentListForm::showFullView()
{
    ShowCurrentPictureFullView();
}

void TDocumentListForm::startSlideShow()
{
    ShowCurrentPictureFullView();
    // The interval comes from the registry: 0, negative or over 300 becomes 5 seconds; e.g. 10
    // gives a 10000 ms timer.
    int seconds = RegReadInt(QStringLiteral("AutoDocumentPictureIntervall"));
    if (seconds <= 0 || seconds > 300)
        seconds = 5;
    SlideTimer->start(seconds * 1000);
    ShowSideWindow(false);
}

void TDocumentListForm::slideTick()
{
    Dataset *ds = documentListDocuments();
    if (!ds || !ds->isActive())
        return;
    // Record numbers count from 1 (see setRecNo in updateFromDisk), so recNo equal to fetchedCount
    // is the last fetched row; there or at the end the list is reloaded and starts from the first
    // row, otherwise it moves one row on.
    if (ds->eof() || ds->recNo() >= ds->fetchedCount()) {
        reload();
        ds->first();
    } else {
        ds->next();
    }
    // Skips non-pictures; the full view is refreshed only when the walk stopped on a picture.
    while (!ds->eof() && current("document_type").toInt() != DocumentTypeCode::Picture)
        ds->next();
    if (current("document_type").toInt() == DocumentTypeCode::Picture)
        ShowCurrentPictureFullView();
}

// ---------------------------------------------------------------- opening the list

TDocumentListForm *EnsureDocumentListForm()
{
    // A single window; the quit hook clears the global when it is deleted.
    if (!DocumentListForm) {
        DocumentListForm = new TDocumentListForm;
        DeleteAtQuit(DocumentListForm, [] { DocumentListForm = nullptr; });
    }
    return DocumentListForm;
}

void ShowDocumentList(const QString &filter, const QString &caption, bool showCombo)
{
    // The panel is there for every user; the list opens only with the read right.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("document")))
        return;
    TDocumentListForm *f = EnsureDocumentListForm();
    // Every open starts with newest first.
    DocumentOrderBy = QStringLiteral("document_created DESC");
    f->ComboFilterPanel->setVisible(showCombo);
    f->MainPanel->setCaption(caption);
    // With the combo the current item is applied again, and most items reload themselves; without
    // it the given filter becomes the selection.
    if (showCombo)
        f->applyComboItem(f->ComboBox1->currentIndex());
    else
        DocumentWhere = filter;
    // A visible window is reloaded now; a hidden one is shown first and reloaded only for a fixed
    // filter, since the combo path already ran its own.
    if (f->isVisible()) {
        f->setCount();
        f->reload();
    } else {
        f->show();
        if (!showCombo)
            f->reload();
    }
    ShowInFront(f);
}

void ShowDocumentListFromMain()
{
    // The main entry shows the combo under the caption "Dokument".
    ShowDocumentList(QString(), QStringLiteral("Dokument"), true);
}

void InstallDocumentArchive()
{
    DocumentWindowHooks &hooks = DocumentHooks();
    // A set showCard means the hooks are in place, so repeated calls such as those from
    // ShowRecordDocuments change nothing.
    if (hooks.showCard)
        return;
    hooks.showCard = [](bool modal) { ShowDocumentCard(modal); };
    hooks.showNote = [] { ShowDocumentNote(); };
    hooks.showFullView = [] { ShowCurrentPictureFullView(); };
    hooks.showCertificateData = [](bool fromPurchase) {
        ShowDocumentCertificateData(fromPurchase);
    };
    hooks.closeList = [] {
        if (DocumentListForm)
            DocumentListForm->close();
    };
    // The count label names each entry while the folder watch runs.
    hooks.scanStatus = [](const QString &entry) {
        if (!DocumentListForm || !DocumentListForm->isVisible())
            return;
        // An empty entry ends the scan's status and puts the row count back.
        if (entry.isEmpty())
            DocumentListForm->setCount();
        else
            DocumentListForm->CountCaption->setText(entry);
    };
    ShowDocumentListHook = [](const QString &filter, const QString &caption) {
        ShowDocumentList(filter, caption, false);
    };
    // A "file:" address in the web reader opens no program, as a document would not.
    SetProgramFileTest([](const QString &path) { return IsProgramDocument(path, 0); });
    SetImportDocumentFileHook([](const QString &path, const QString &fileName, qint64 size,
                                 const QDateTime &date, const QString &category) {
        // The category and record linking are set only for this import; linking is switched off
        // again afterwards.
        ImportCategory = category;
        LinkToCurrentRecords = true;
        ImportDocumentFile(path, fileName, size, date);
        LinkToCurrentRecords = false;
    });
}

void ShowRecordDocuments(const QString &linkColumn, int id, const QString &caption)
{
    InstallDocumentArchive();
    // Example: "projectid" and 7 give the filter "document.projectid=7".
    ShowDocumentList(QStringLiteral("document.") + linkColumn + QLatin1Char('=') +
                             QString::number(id),
                     caption);
}

void ShowDatasetDocuments(Dataset *ds, const QString &linkColumn, const QString &prefix,
                          const QString &captionField)
{
    // Nothing for a closed or empty dataset; otherwise the current row's id and the prefix plus
    // its caption field are used.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    ShowRecordDocuments(linkColumn, ds->fieldByName(QStringLiteral("id")).asInteger(),
                        prefix + ds->fieldByName(captionField).asString());
}
