/*
 * A single frameless editor window for text files, which EditTextFile and EditTextFileModal create
 * on demand and point at a file through the global EditorFileName. Loading records the file's
 * encoding and line ending, so that a save writes them back the same way through QSaveFile. The
 * document's modified flag drives saveChangesFirst, and every path that replaces the shown text
 * goes through it. Command numbers from the menu panel choose between save, open, the on-screen
 * keyboard and close.
 */
#include "core/ui/TextEditorWindow.h"

#include "core/DesktopLook.h"
#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QToolButton>

// Made by ensureEditorForm and deleted when the application quits; it is nullptr before it is made
// and after it is deleted.
TEditorForm *EditorForm = nullptr;

TEditorForm::TEditorForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("EditorForm"));
    setWindowTitle(QStringLiteral("Editor"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->menuButton()->setObjectName(QStringLiteral("CloseImage"));
    connect(m_caption, &CaptionPanel::menuRequested, this, &TEditorForm::openMenu);
    m_progress = new QLabel(m_caption);
    m_progress->setObjectName(QStringLiteral("ProgressLabel"));
    m_progress->hide();
    m_caption->contentLayout()->addStretch(1);
    m_caption->contentLayout()->addWidget(m_progress);
    layout->addWidget(m_caption);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setFrameShape(QFrame::NoFrame);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(scaledPixels(15, this));
    m_text->setFont(fixed);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Bryt XML-linjer"), this,
                       qOverload<>(&TEditorForm::breakXmlLines));
        menu.exec(m_text->viewport()->mapToGlobal(pos));
    });
    layout->addWidget(m_text, 1);

    m_keyboard = new ScreenKeyboard(this);
    m_keyboard->hide();
    layout->addWidget(m_keyboard);

    resize(scaledPixels(900, this), scaledPixels(640, this));
}

void TEditorForm::formShow()
{
    PaintCaptionPanel(m_caption);
    // Every show loads EditorFileName again, so the text shown is that of the file the caller
    // named.
    loadFile();
    move(centredOnCurrentPlacement(size(), screenRects()));
}

bool TEditorForm::loadFile()
{
    // The defaults are reset before any read, so a missing or unreadable file leaves UTF-8 and
    // CRLF for the next save.
    m_caption->setCaption(EditorFileName);
    m_loadedFile = EditorFileName;
    m_encoding = Encoding::Utf8;
    m_lineEnd = QStringLiteral("\r\n");
    QFile file(EditorFileName);
    if (!file.exists()) {
        m_text->clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_text->clear();
        Prompt::error(QStringLiteral("Kan ikke lese filen ") + EditorFileName +
                      QStringLiteral(" (") + FileErrorWords(file) + QLatin1Char(')'));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TextEncoding::Decoded decoded = DecodeEditedText(bytes, &m_encoding);
    if (decoded.refused()) {
        m_text->clear();
        m_text->document()->setModified(false);
        Prompt::refuse(decoded.refusal(EditorFileName));
        return false;
    }
    QString text = decoded.text;
    // LF is kept only when the text has no CRLF at all and at least one bare newline. So "a\nb"
    // saves with LF, "a\r\nb\nc" saves with CRLF throughout, and a one-line file saves with CRLF.
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n')))
        m_lineEnd = QStringLiteral("\n");
    // The editor holds only LF internally, and saveFile turns each one back into m_lineEnd.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_text->setPlainText(text);
    m_text->document()->setModified(false);
    return true;
}

bool TEditorForm::saveFile()
{
    QString text = m_text->toPlainText();
    if (m_lineEnd != QLatin1String("\n"))
        text.replace(QLatin1Char('\n'), m_lineEnd);
    Encoding encoding = m_encoding;
    // A Windows-1252 file that now holds characters outside that set is saved as UTF-8 only if the
    // user agrees; if the user declines, nothing is written.
    if (encoding == Encoding::Windows1252 && !TextEncoding::fitsWindows1252(text)) {
        if (!Prompt::askYesNo(QStringLiteral("Teksten har tegn som ikke finnes i filens "
                                             "tegnsett (Windows-1252). Vil du lagre filen "
                                             "som UTF-8?"),
                              true))
            return false;
        encoding = Encoding::Utf8;
    }
    QSaveFile file(EditorFileName);
    // The short-circuit skips write and commit after a failed step, and the file on disk is
    // replaced only when commit succeeds; the encoding and loaded name are updated after that too.
    if (!file.open(QIODevice::WriteOnly) || file.write(EncodeEditedText(text, encoding)) < 0 ||
        !file.commit()) {
        Prompt::error(QStringLiteral("Kan ikke lagre filen ") + EditorFileName +
                      QStringLiteral(" (") + FileErrorWords(file) + QLatin1Char(')'));
        return false;
    }
    m_encoding = encoding;
    m_loadedFile = EditorFileName;
    m_text->document()->setModified(false);
    return true;
}

// True means the caller may go on: nothing changed, the user declined to save, or the save
// succeeded. False comes only from a save that failed or that the user refused to convert.
bool TEditorForm::saveChangesFirst()
{
    if (!m_text->document()->isModified())
        return true;
    if (!Prompt::askYesNo(QStringLiteral("Vil du lagre endringene i ") + m_loadedFile +
                                  QLatin1Char('?'),
                          true))
        return true;
    // saveFile writes to EditorFileName, which can name a file other than the one shown, so it is
    // pointed at m_loadedFile for the save and restored afterwards.
    const QString wanted = EditorFileName;
    EditorFileName = m_loadedFile;
    const bool saved = saveFile();
    EditorFileName = wanted;
    return saved;
}

bool TEditorForm::formCloseQuery()
{
    return saveChangesFirst();
}

void TEditorForm::openMenu()
{
    // The command string lists the menu entries 116, 134 and 135, and the number chosen goes
    // straight to runCommand, where numbers not handled do nothing.
    runCommand(BuildMenuPanel(x(), y(), QStringLiteral("Editor"), QStringLiteral("116-134-135"),
                              this));
}

void TEditorForm::runCommand(int command)
{
    switch (command) {
    case 9:
        close();
        break;
    case 116:
        saveFile();
        break;
    case 134:
        openFile();
        break;
    case 135:
        // Focus goes back to the text so that the keyboard's keys land there.
        m_keyboard->setVisible(!m_keyboard->isVisible());
        m_text->setFocus();
        break;
    default:
        break;
    }
}

void TEditorForm::openFile()
{
    const QString chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("Åpne fil"), QFileInfo(EditorFileName).absolutePath(),
            QStringLiteral("Tekstfiler (*.txt *.ini *.csv *.xml *.sql);;Alle filer (*)"));
    if (chosen.isEmpty() || !saveChangesFirst())
        return;
    EditorFileName = chosen;
    loadFile();
}

// Splits each line just after the '>' of its first "><" and inserts the rest as the next line,
// which the loop then visits too. For example, "<a><b><c>" becomes "<a>", "<b>", "<c>" and returns
// 2; progress gets the running count and the index of the line just split.
int TEditorForm::breakXmlLines(QStringList &lines, const std::function<void(int, int)> &progress)
{
    int inserted = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int at = lines.at(i).indexOf(QLatin1String("><"));
        if (at < 0)
            continue;
        const QString line = lines.at(i);
        lines[i] = line.left(at + 1);
        lines.insert(i + 1, line.mid(at + 1));
        ++inserted;
        if (progress)
            progress(inserted, i);
    }
    return inserted;
}

void TEditorForm::breakXmlLines()
{
    QStringList lines = m_text->toPlainText().split(QLatin1Char('\n'));
    m_text->hide();
    m_progress->show();
    breakXmlLines(lines, [this](int inserted, int line) {
        // Repainting on every line would cost more than the work itself.
        if (line % 200 != 0)
            return;
        m_progress->setText(QString::number(inserted) + QStringLiteral(" linjer satt inn på ") +
                            QString::number(line) + QStringLiteral(" linjer"));
        m_progress->repaint();
    });
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    m_text->document()->setModified(true);
    m_progress->hide();
    m_text->show();
}

namespace {

TEditorForm *ensureEditorForm()
{
    // Made once and freed at quit. The slot runs in EditorForm's context, so Qt drops the
    // connection if the form is deleted earlier.
    if (!EditorForm) {
        EditorForm = new TEditorForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, EditorForm, [] {
            delete EditorForm;
            EditorForm = nullptr;
        });
    }
    return EditorForm;
}

} // namespace

void EditTextFile(const QString &fileName)
{
    ensureEditorForm();
    if (EditorForm->isVisible()) {
        // A visible editor takes the new file at once, so what is saved is what is shown.
        if (fileName != EditorForm->loadedFile()) {
            // A failed or refused save leaves the current file shown and the editor not raised.
            if (!EditorForm->saveChangesFirst())
                return;
            EditorFileName = fileName;
            EditorForm->loadFile();
        }
    } else {
        EditorFileName = fileName;
    }
    ShowInFront(EditorForm);
}

void EditTextFileModal(const QString &fileName)
{
    TEditorForm *form = ensureEditorForm();
    // A visible editor is saved and hidden before it is shown modally on the new file; a failed
    // save leaves it as it is.
    if (form->isVisible()) {
        if (!form->saveChangesFirst())
            return;
        form->hide();
    }
    EditorFileName = fileName;
    form->showModal();
}
