/*
 * Builds a settings window of folder path rows and moves those paths between the line edits and
 * the settings store. The constructor fills m_folders in row order from two tables, putting the
 * second table in a panel that is shown only when advanced is set. loadKeys and saveKeys walk that
 * same list, switch the section for each row, and restore the default section at the end.
 * Double-clicking any path edit passes its text to StartProgram.
 */
#include "admin/ui/FolderSetup.h"

#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>

namespace {

// Section for every row whose standard flag is false; the other rows go to "STANDARD".
const QString Folders = QStringLiteral("FOLDERS");

// The keys of the data sub-folders were once written with "\": read that form when the
// key of today is not there.
QString oldKeyOf(const QString &key)
{
    // The replace works on a copy, so the caller's key is unchanged; "data/volmi_folder" gives
    // "data\volmi_folder".
    QString old = key;
    return old.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

} // namespace

TMappeOppsettForm::TMappeOppsettForm(bool advanced, QWidget *parent)
    : TSettingsWindow(QStringLiteral("MappeOppsettForm"), QStringLiteral("Oppsett programmapper"),
                      QStringLiteral("Mapper"), QStringLiteral("MappeOppsettForm"), parent)
{
    // name becomes the edit's object name, which edit() looks up; label is the shown text; key is
    // the settings key; standard picks section "STANDARD" instead of "FOLDERS".
    struct Row
    {
        const char *name;
        const char *label;
        const char *key;
        bool standard;
    };
    static const Row first[] = {{"docfolder", "Dokumenter:", "data/docs_folder", false},
                                {"tempfolder", "Midlertidige filer:", "tmp_folder", false},
                                {"Documentation", "Dokumentasjon:", "doc_folder", false},
                                {"PDFFolder", "PDF-mappe:", "PDF-mappe", true},
                                {"Importfolder", "Importmappe:", "import_folder", false}};
    static const Row second[] = {{"pipefolder", "Rørfiler:", "data/volmi_folder", false},
                                 {"XMLFolder", "XML-data:", "xml_folder", false},
                                 {"ImagesFolder", "Bildefiler:", "images_folder", false}};
    // Generic so it takes either array; r restarts at 0 for each panel's own grid, and m_folders
    // ends up holding the first rows and then the second, all filtered so double-clicks reach
    // eventFilter.
    auto build = [this](QWidget *panel, const auto &rows) {
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        int r = 0;
        for (const Row &row : rows) {
            QLineEdit *e = addFolderRow(grid, r++, QString::fromLatin1(row.name),
                                        QString::fromUtf8(row.label), panel);
            e->installEventFilter(this);
            m_folders.append({e, QString::fromLatin1(row.key), row.standard});
        }
    };
    auto *basic = new QWidget(this);
    basic->setObjectName(QStringLiteral("Panel1"));
    build(basic, first);
    body()->addWidget(basic);
    m_advanced = new QWidget(this);
    m_advanced->setObjectName(QStringLiteral("Panel2"));
    build(m_advanced, second);
    body()->addWidget(m_advanced);
    // The advanced rows are built, loaded and saved even when hidden; the flag changes only their
    // visibility.
    m_advanced->setVisible(advanced);
    body()->addStretch(1);
    resize(600, sizeHint().height());
}

// Searches all descendants by the object name from the row tables, for example "docfolder";
// returns nullptr when no edit has that name.
QLineEdit *TMappeOppsettForm::edit(const QString &objectName) const
{
    return findChild<QLineEdit *>(objectName);
}

void TMappeOppsettForm::loadKeys()
{
    for (const Folder &f : std::as_const(m_folders)) {
        RegSetSection(f.standardSection ? QStringLiteral("STANDARD") : Folders);
        QString value = RegReadString(f.key);
        // The old "\" form is tried only when the slash key is absent and the key has a slash:
        // "data/docs_folder" falls back to "data\docs_folder", while "tmp_folder" never does.
        if (!RegKeyExists(f.key) && f.key.contains(QLatin1Char('/')))
            value = RegReadString(oldKeyOf(f.key));
        f.edit->setText(value);
    }
    // The loop leaves the last row's section selected, so the default section is restored for
    // later readers.
    RegDefaultSection();
}

void TMappeOppsettForm::saveKeys()
{
    for (const Folder &f : std::as_const(m_folders)) {
        RegSetSection(f.standardSection ? QStringLiteral("STANDARD") : Folders);
        // Always writes the slash form, so a value found under an old "\" key is stored under the
        // current key on the next save.
        RegWriteString(f.key, f.edit->text());
    }
    RegDefaultSection();
}

bool TMappeOppsettForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on any watched path edit is consumed and starts its text; every other event
    // goes to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *e = qobject_cast<QLineEdit *>(watched)) {
            StartProgram(e->text(), QString(), QString());
            return true;
        }
    }
    return TSettingsWindow::eventFilter(watched, event);
}

void ShowFolderSetup(bool advanced)
{
    // The form lives on the stack, so it is destroyed when the modal run returns.
    TMappeOppsettForm form(advanced);
    form.showModal();
}
