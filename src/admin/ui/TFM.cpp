/*
 * Builds a form that assembles a marking code from a location, a system, a running number, a
 * product, a type number, an identity and a type-unique flag. Every edit calls rebuild, which
 * passes fields() to TfmCode, shows the result in the large label and echoes the free text below
 * it. The drop-downs are filled from list files and reloaded on show, after a list is edited, and
 * before a search or a recall. Choosing a main system, system group or product class narrows the
 * next drop-down to the matching lines, while align selects the parent entries that fit the typed
 * system and product. Codes can be collected in a sorted list, saved to or opened from a CSV file,
 * and recalled into the fields. The field values and the last search text are stored in the TFM
 * settings section on close and restored on show. runForCode shows the form modally with a Hent
 * button and reports whether it was closed through that button.
 */
#include "admin/ui/TFM.h"

#include "admin/TFM.h"
#include "core/DesktopLook.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/InputDialog.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

TTFMform *TFMform = nullptr;

namespace {

const QString TFMPlacementName = QStringLiteral("TFM-Form");
const QString TFMSection = QStringLiteral("TFM");
const QString ListFilter = QStringLiteral("Komma Separert fil (*.csv);;Alle filer (*)");
// Default file name offered by the save and open dialogs, inside TfmFolder().
const QString ListFileName = QStringLiteral("tfm-liste.csv");

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Refills a drop-down keeping what is typed in it.
void refill(QComboBox *box, const QStringList &lines)
{
    // Blocking signals keeps clear and addItems from firing editTextChanged, and with it rebuild
    // and align. Index -1 leaves no line selected, and the typed text is put back: typing "AB"
    // survives the list being replaced.
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(lines);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setText(QComboBox *box, const QString &text)
{
    // findText gives -1 when the text is not a list line, which clears the selection, but the edit
    // text is set anyway, so values not in the list still show.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

void selectAligned(QComboBox *box, const QString &text, int n)
{
    // A negative index from TfmAlignIndex leaves the current selection as it was.
    const int i = TfmAlignIndex(itemsOf(box), text, n);
    if (i >= 0) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(i);
    }
}

QComboBox *dropDown(const QString &name, bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    // Pressing Enter in an editable box does not add the typed text to its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    return box;
}

QToolButton *smallButton(const QString &name, const QString &text, const QString &hint,
                         QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

} // namespace

TTFMform::TTFMform(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("TFMform"));
    setWindowTitle(QStringLiteral("Pluvento TFM-system   1.03"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("TverrFaglig Merkesystem"));
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    int row = 0;
    // Puts the label in column 0, the control in column 1 and any buttons in a stretched strip in
    // column 2. row is captured by reference, so rows follow the order of the calls.
    auto addRow = [&](const QString &label, QWidget *control, QList<QWidget *> beside = {}) {
        if (!label.isEmpty())
            grid->addWidget(new QLabel(label, body), row, 0);
        grid->addWidget(control, row, 1);
        auto *strip = new QHBoxLayout;
        for (QWidget *w : beside)
            strip->addWidget(w);
        strip->addStretch(1);
        grid->addLayout(strip, row, 2);
        ++row;
    };
    // Opens the chosen list's file in the editor, then reloads every drop-down list.
    auto editButton = [this, body](const QString &name, TfmList list) {
        QToolButton *b =
                smallButton(name, QStringLiteral("..."), QStringLiteral("Rediger listen"), body);
        connect(b, &QToolButton::clicked, this, [this, list] { editList(TfmListPath(list)); });
        return b;
    };
    auto plusButton = [this, body](const QString &name, QLineEdit *edit) {
        QToolButton *b = smallButton(name, QStringLiteral("+"), QStringLiteral("Øk med 1"), body);
        connect(b, &QToolButton::clicked, this, [this, edit] { raiseNumber(edit); });
        return b;
    };
    // Every text change rebuilds the code. The starting text is given before the connection, so it
    // triggers no rebuild.
    auto lineEdit = [this, body](const QString &name, const QString &text) {
        auto *e = new QLineEdit(text, body);
        e->setObjectName(name);
        connect(e, &QLineEdit::textChanged, this, &TTFMform::rebuild);
        return e;
    };

    Lokalisering = dropDown(QStringLiteral("Lokalisering"), true, body);
    addRow(QStringLiteral("Lokalisering:"), Lokalisering,
           {editButton(QStringLiteral("LokaliseringEdit"), TfmList::Location)});
    SystemCombo = dropDown(QStringLiteral("SystemCombo"), false, body);
    SystemCombo->addItems(TfmMainSystemGroups());
    addRow(QStringLiteral("Hovedsystem:"), SystemCombo,
           {editButton(QStringLiteral("SystemEdit"), TfmList::System)});
    SystemUnderCOmbo = dropDown(QStringLiteral("SystemUnderCOmbo"), true, body);
    addRow(QStringLiteral("Systemgruppe:"), SystemUnderCOmbo);
    System = dropDown(QStringLiteral("System"), true, body);
    SystemSearch = smallButton(QStringLiteral("SystemSearch"), QStringLiteral("Søk"),
                               QStringLiteral("Søk etter system"), body);
    SystemNext = smallButton(QStringLiteral("SystemNext"), QStringLiteral(">"),
                             QStringLiteral("Søk videre"), body);
    addRow(QStringLiteral("System:"), System, {SystemSearch, SystemNext});
    Nr1 = lineEdit(QStringLiteral("Nr1"), QStringLiteral("01"));
    Nr1Plus = plusButton(QStringLiteral("Nr1Plus"), Nr1);
    addRow(QStringLiteral("Løpenummer:"), Nr1, {Nr1Plus});
    ProduktCombo = dropDown(QStringLiteral("ProduktCombo"), false, body);
    ProduktCombo->addItems(TfmProductClasses());
    addRow(QStringLiteral("Produktklasse:"), ProduktCombo);
    Produkt = dropDown(QStringLiteral("Produkt"), true, body);
    ProduktSearch = smallButton(QStringLiteral("ProduktSearch"), QStringLiteral("Søk"),
                                QStringLiteral("Søk etter produkt"), body);
    ProduktNext = smallButton(QStringLiteral("ProduktNext"), QStringLiteral(">"),
                              QStringLiteral("Søk videre"), body);
    addRow(QStringLiteral("Produkt:"), Produkt,
           {editButton(QStringLiteral("ProduktEdit"), TfmList::Product), ProduktSearch,
            ProduktNext});
    Nr2 = lineEdit(QStringLiteral("Nr2"), QStringLiteral("01"));
    Nr2Plus = plusButton(QStringLiteral("Nr2Plus"), Nr2);
    addRow(QStringLiteral("Løpenummer (type):"), Nr2, {Nr2Plus});
    IDNr = lineEdit(QStringLiteral("IDNr"), QString());
    IDNrPlus = plusButton(QStringLiteral("IDNrPlus"), IDNr);
    Unik = new QCheckBox(QStringLiteral("TYPE-unikt"), body);
    Unik->setObjectName(QStringLiteral("Unik"));
    connect(Unik, &QCheckBox::clicked, this, &TTFMform::rebuild);
    addRow(QStringLiteral("Unikt ID-nr."), IDNr, {IDNrPlus, Unik});
    Tekst = dropDown(QStringLiteral("Tekst"), true, body);
    // Events of the text's line edit pass through this form's eventFilter, which sends them on to
    // BvWindow::eventFilter.
    Tekst->lineEdit()->installEventFilter(this);
    connect(Tekst, &QComboBox::editTextChanged, this, [this](const QString &text) {
        // Lower-case input is replaced with its upper-case form while the cursor is kept.
        // setEditText fires editTextChanged again with the upper-case text, so rebuild runs on
        // that second pass. Typing "a" becomes "A" and rebuilds once.
        if (text != text.toUpper()) {
            const int at = Tekst->lineEdit()->cursorPosition();
            Tekst->setEditText(text.toUpper());
            Tekst->lineEdit()->setCursorPosition(at);
            return;
        }
        rebuild();
    });
    addRow(QStringLiteral("Tekst:"), Tekst,
           {editButton(QStringLiteral("TekstEdit"), TfmList::Text)});

    TFMLabel = new QLabel(body);
    TFMLabel->setObjectName(QStringLiteral("TFMLabel"));
    TFMLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = TFMLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    TFMLabel->setFont(big);
    CopyButton = smallButton(QStringLiteral("CopyButton"), QStringLiteral("Kopier"),
                             QStringLiteral("Kopier til utklippstavlen"), body);
    connect(CopyButton, &QToolButton::clicked, this, &TTFMform::copyCode);
    addRow(QString(), TFMLabel, {CopyButton});
    TekstLAbel = new QLabel(body);
    TekstLAbel->setObjectName(QStringLiteral("TekstLAbel"));
    AddButton = new QPushButton(QStringLiteral("Legg til liste"), body);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    connect(AddButton, &QPushButton::clicked, this, &TTFMform::addToList);
    addRow(QString(), TekstLAbel, {AddButton});

    MerkeListe = new QListWidget(body);
    MerkeListe->setObjectName(QStringLiteral("MerkeListe"));
    // Items are kept sorted, so saveList writes them in sorted order, not in the order they were
    // added.
    MerkeListe->setSortingEnabled(true);
    MerkeListe->installEventFilter(this);
    SaveButton = new QPushButton(QStringLiteral("Lagre"), body);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    OpenButton = new QPushButton(QStringLiteral("Åpne"), body);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    FromListButton = new QPushButton(QStringLiteral("Hent fra liste"), body);
    FromListButton->setObjectName(QStringLiteral("FromListButton"));
    connect(FromListButton, &QPushButton::clicked, this, &TTFMform::fromList);
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre"),
                                                          TfmFolder() + ListFileName, ListFilter);
        if (!path.isEmpty())
            saveList(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".csv") : path);
    });
    connect(OpenButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Åpne"),
                                                          TfmFolder() + ListFileName, ListFilter);
        if (!path.isEmpty())
            openList(path);
    });
    grid->addWidget(new QLabel(QStringLiteral("Merkeliste:"), body), row, 0, Qt::AlignTop);
    grid->addWidget(MerkeListe, row, 1);
    auto *listButtons = new QVBoxLayout;
    for (QWidget *w : {SaveButton, OpenButton, FromListButton})
        listButtons->addWidget(w);
    listButtons->addStretch(1);
    grid->addLayout(listButtons, row, 2);
    ++row;

    DocumentLabel = new QLabel(
            QStringLiteral("<a href=\"tfm\">PA 0802 TverrFaglig Merkesystem, TFM-systemet. "
                           "Utarbeidet av Statsbygg</a>"),
            body);
    DocumentLabel->setObjectName(QStringLiteral("DocumentLabel"));
    connect(DocumentLabel, &QLabel::linkActivated, this, &TTFMform::openDocumentPage);
    grid->addWidget(DocumentLabel, row++, 1);
    HentButton = new QPushButton(QStringLiteral("Hent"), body);
    HentButton->setObjectName(QStringLiteral("HentButton"));
    // Shown only while runForCode has the form open.
    HentButton->hide();
    connect(HentButton, &QPushButton::clicked, this, &TTFMform::HentClick);
    grid->addWidget(HentButton, row++, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(body, 1);

    connect(Lokalisering, &QComboBox::editTextChanged, this, &TTFMform::rebuild);
    connect(Produkt, &QComboBox::editTextChanged, this, &TTFMform::rebuild);
    // Changing the system also reselects the main system, system group and product class to fit
    // it.
    connect(System, &QComboBox::editTextChanged, this, [this] {
        rebuild();
        align();
    });
    // activated fires only on a user's choice, so the blocked programmatic changes in refill and
    // setText do not narrow the lists.
    connect(SystemCombo, &QComboBox::activated, this, &TTFMform::SystemComboCloseUp);
    connect(SystemUnderCOmbo, &QComboBox::activated, this, &TTFMform::SystemUnderComboCloseUp);
    connect(ProduktCombo, &QComboBox::activated, this, &TTFMform::ProduktComboCloseUp);
    // After a choice in these boxes, focus moves on to the next field to fill.
    connect(Lokalisering, &QComboBox::activated, SystemCombo, [this] { SystemCombo->setFocus(); });
    connect(System, &QComboBox::activated, Nr1, [this] { Nr1->setFocus(); });
    connect(Produkt, &QComboBox::activated, Nr2, [this] { Nr2->setFocus(); });
    // Asks for the search text with the last search as its default. searchFor ignores an empty
    // answer.
    auto search = [this](bool products) {
        const QString text = InputText(products ? QStringLiteral("Søk etter produkt ..")
                                                : QStringLiteral("Søk etter system .."),
                                       m_lastSearch);
        searchFor(products, text);
    };
    connect(SystemSearch, &QToolButton::clicked, this, [search] { search(false); });
    connect(ProduktSearch, &QToolButton::clicked, this, [search] { search(true); });
    connect(SystemNext, &QToolButton::clicked, this, [this] { searchNext(false); });
    connect(ProduktNext, &QToolButton::clicked, this, [this] { searchNext(true); });
    // The "next" buttons stay disabled until a search finds a hit in their box.
    SystemNext->setEnabled(false);
    ProduktNext->setEnabled(false);
    // Shows the code built from the starting values.
    rebuild();
}

TTFMform::~TTFMform()
{
    if (TFMform == this)
        TFMform = nullptr;
}

TfmFields TTFMform::fields() const
{
    TfmFields f;
    f.location = Lokalisering->currentText();
    f.system = System->currentText();
    f.runningNumber = Nr1->text();
    f.product = Produkt->currentText();
    f.typeNumber = Nr2->text();
    f.identity = IDNr->text();
    f.typeUnique = Unik->isChecked();
    return f;
}

QString TTFMform::code() const
{
    return TFMLabel->text();
}

void TTFMform::rebuild()
{
    // Does nothing while TekstLAbel is null.
    if (!TekstLAbel)
        return;
    TFMLabel->setText(TfmCode(fields()));
    TekstLAbel->setText(Tekst->currentText());
}

void TTFMform::align()
{
    // The main system is aligned at level 1 only when it has items and a system is typed. The
    // system group is aligned at level 2 whenever it has items, even with empty text. The product
    // class uses the product text only from two characters on: "A" passes an empty string.
    const QString system = System->currentText();
    if (SystemCombo->count() > 0 && !system.isEmpty())
        selectAligned(SystemCombo, system, 1);
    if (SystemUnderCOmbo->count() > 0)
        selectAligned(SystemUnderCOmbo, system, 2);
    selectAligned(ProduktCombo,
                  Produkt->currentText().size() >= 2 ? Produkt->currentText() : QString(), 1);
}

void TTFMform::reloadLists()
{
    // The main system and product class boxes are absent here; they are filled once in the
    // constructor. A list that fails to read leaves its box unchanged.
    const std::pair<QComboBox *, TfmList> lists[] = {
            {Lokalisering, TfmList::Location},
            {SystemUnderCOmbo, TfmList::SystemGroup},
            {System, TfmList::System},
            {Produkt, TfmList::Product},
            {Tekst, TfmList::Text},
    };
    for (const auto &[box, list] : lists) {
        QStringList lines;
        if (ReadTfmLines(TfmListPath(list), &lines))
            refill(box, lines);
    }
}

void TTFMform::narrowInto(QComboBox *target, const QString &file, const QString &item, int n)
{
    QStringList lines;
    // A read failure is reported, but narrowing still runs on whatever ReadTfmLines left in lines.
    if (!ReadTfmLines(file, &lines))
        Prompt::error(QStringLiteral("Kan ikke lese filen ") + QDir::toNativeSeparators(file));
    refill(target, TfmNarrow(lines, item, n));
    // Clears the typed text without triggering rebuild, so the user starts from an empty field in
    // the narrowed box.
    const QSignalBlocker quiet(target);
    target->setEditText(QString());
    target->setFocus();
}

void TTFMform::SystemComboCloseUp(int index)
{
    // A choice with no index is ignored. Unlike the other two handlers, this one does not call
    // rebuild.
    if (index >= 0)
        narrowInto(SystemUnderCOmbo, TfmListPath(TfmList::SystemGroup),
                   SystemCombo->itemText(index), 1);
}

void TTFMform::SystemUnderComboCloseUp(int index)
{
    if (index < 0)
        return;
    narrowInto(System, TfmListPath(TfmList::System), SystemUnderCOmbo->itemText(index), 2);
    rebuild();
}

void TTFMform::ProduktComboCloseUp(int index)
{
    if (index < 0)
        return;
    narrowInto(Produkt, TfmListPath(TfmList::Product), ProduktCombo->itemText(index), 1);
    rebuild();
}

void TTFMform::searchFor(bool products, const QString &text)
{
    if (text.isEmpty())
        return;
    // Lists are reloaded so the search runs on the current file contents. The text is kept in
    // upper case, and that box's hit is reset to -1 before searchNext hands it to TfmFind.
    reloadLists();
    m_lastSearch = text.toUpper();
    (products ? m_productHit : m_systemHit) = -1;
    searchNext(products);
}

void TTFMform::searchNext(bool products)
{
    QComboBox *box = products ? Produkt : System;
    // Systems and products keep separate hit positions, so searching one does not move the other.
    int &hit = products ? m_productHit : m_systemHit;
    const int found = TfmFind(itemsOf(box), m_lastSearch, hit);
    // A failed search leaves the hit position, the next button and the box unchanged.
    if (found < 0)
        return;
    hit = found;
    (products ? ProduktNext : SystemNext)->setEnabled(true);
    // Setting the index changes the edit text; for System that already fires rebuild and align,
    // and both run again here for either box.
    box->setCurrentIndex(found);
    align();
    rebuild();
}

void TTFMform::raiseNumber(QLineEdit *edit)
{
    edit->setText(TfmRaiseNumber(edit->text()));
}

void TTFMform::addToList()
{
    // The entry is built from the displayed code and the echoed text, not from the fields.
    MerkeListe->addItem(TfmListEntryText(code(), TekstLAbel->text()));
}

void TTFMform::fromList()
{
    QListWidgetItem *item = MerkeListe->currentItem();
    // Needs a current item that is also selected; a current but deselected item is ignored.
    if (!item || !item->isSelected())
        return;
    reloadLists();
    const TfmListEntry e = ParseTfmListEntry(item->text());
    // The stored code is shown directly. The setText calls are signal-blocked and
    // QLineEdit::setText signals only on a real change, so if both numbers are unchanged the
    // stored code stays as shown.
    TFMLabel->setText(e.code);
    setText(Tekst, e.text);
    TekstLAbel->setText(e.text);
    setText(Lokalisering, e.location);
    setText(System, e.system);
    // The running numbers rebuild the code from the fields when they change.
    Nr1->setText(e.runningNumber);
    setText(Produkt, e.product);
    Nr2->setText(e.typeNumber);
    align();
}

bool TTFMform::saveList(const QString &path)
{
    QStringList lines;
    // Takes the items in list order, which is sorted order.
    for (int i = 0; i < MerkeListe->count(); ++i)
        lines << MerkeListe->item(i)->text();
    if (WriteTfmLines(path, lines))
        return true;
    Prompt::error(QStringLiteral("Kan ikke lagre merkelisten i ") + QDir::toNativeSeparators(path));
    return false;
}

bool TTFMform::openList(const QString &path)
{
    QStringList lines;
    // On a read failure the current list is left untouched; otherwise it is replaced entirely.
    if (!ReadTfmLines(path, &lines)) {
        Prompt::error(QStringLiteral("Kan ikke lese filen ") + QDir::toNativeSeparators(path));
        return false;
    }
    MerkeListe->clear();
    MerkeListe->addItems(lines);
    return true;
}

void TTFMform::copyCode()
{
    QGuiApplication::clipboard()->setText(code());
}

void TTFMform::openDocumentPage()
{
    // The section is switched back before the empty check, so the refusal path also leaves the
    // default section active.
    RegSetSection(TFMSection);
    const QString address = RegReadStringOrDefault(QStringLiteral("Dokumentadresse"));
    RegDefaultSection();
    if (address.trimmed().isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen adresse er satt opp for TFM-dokumentet."));
        return;
    }
    // The address is trimmed before use, so one with only spaces counts as empty.
    OpenWebPage(address.trimmed());
}

void TTFMform::editList(const QString &file)
{
    // A missing file is not opened, but the lists are reloaded either way.
    if (QFileInfo::exists(file))
        EditTextFile(file);
    reloadLists();
}

void TTFMform::HentClick()
{
    m_hent = true;
    close();
}

bool TTFMform::runForCode()
{
    // m_hent becomes true only through HentClick, so closing the form any other way returns false.
    // The button is hidden again once showModal returns.
    m_hent = false;
    HentButton->show();
    showModal();
    HentButton->hide();
    return m_hent;
}

void TTFMform::formShow()
{
    // Missing list files are written before reloadLists reads them.
    WriteMissingTfmLists();
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, TFMPlacementName, WindowModeName);
    setWindowTitle(QStringLiteral("Pluvento TFM-system   1.03"));
    reloadLists();
    // Values are read from the TFM section, then the default section is restored. setText blocks
    // signals, so rebuild and align run once at the end.
    RegSetSection(TFMSection);
    setText(Lokalisering, RegReadString(QStringLiteral("Lokalisering")));
    setText(Produkt, RegReadString(QStringLiteral("Produkt")));
    setText(System, RegReadString(QStringLiteral("System")));
    setText(Tekst, RegReadString(QStringLiteral("Tekst")));
    m_lastSearch = RegReadString(QStringLiteral("SisteLet"));
    RegDefaultSection();
    rebuild();
    align();
}

void TTFMform::formClose()
{
    // Saves the same four fields and the last search that formShow restores, then restores the
    // default section.
    SaveWindowPlacement(this, TFMPlacementName, WindowModeName);
    RegSetSection(TFMSection);
    RegWriteString(QStringLiteral("Lokalisering"), Lokalisering->currentText());
    RegWriteString(QStringLiteral("Produkt"), Produkt->currentText());
    RegWriteString(QStringLiteral("System"), System->currentText());
    RegWriteString(QStringLiteral("Tekst"), Tekst->currentText());
    RegWriteString(QStringLiteral("SisteLet"), m_lastSearch);
    RegDefaultSection();
}

bool TTFMform::eventFilter(QObject *watched, QEvent *event)
{
    // Delete removes the current item only when it is selected; the key press is consumed even
    // when nothing is removed.
    if (watched == MerkeListe && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (QListWidgetItem *item = MerkeListe->currentItem(); item && item->isSelected())
            delete item;
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

TTFMform *EnsureTFMform()
{
    // Made once. The quit callback and the destructor both clear the pointer, so a later call
    // builds a fresh form.
    if (!TFMform) {
        TFMform = new TTFMform;
        DeleteAtQuit(TFMform, [] { TFMform = nullptr; });
    }
    return TFMform;
}

void ShowTFMFormModal()
{
    TTFMform *form = EnsureTFMform();
    // Hides the Hent button so a plain modal show offers no Hent.
    form->HentButton->hide();
    form->showModal();
}

void ShowTFMForm()
{
    ShowInFront(EnsureTFMform());
}
