#pragma once

#include "core/ProgramLog.h"
#include "core/ui/BvWindow.h"

#include <QStringList>

#include <functional>

class CaptionPanel;
class QLabel;
class QPlainTextEdit;
class ScreenKeyboard;

// The plain text editor: shows and edits the file named by EditorFileName, its commands
// on the side command panel ("Lagre til disk", "Åpne fil", "Skjermtastatur"). A file is
// saved in the encoding it was read in: by its byte-order mark, else UTF-8 when its bytes
// are valid UTF-8, else Windows-1252; a new file is UTF-8.
class TEditorForm : public BvWindow
{
    Q_OBJECT
public:
    using Encoding = EditedTextEncoding;

    explicit TEditorForm(QWidget *parent = nullptr);

    // Loads EditorFileName (an empty text when it does not exist). False, with a message,
    // when it cannot be read.
    bool loadFile();
    // Writes the text to EditorFileName. False, with a message, when it cannot.
    bool saveFile();
    // Offers to save unsaved changes of the file shown; false when saving failed.
    bool saveChangesFirst();
    QString loadedFile() const { return m_loadedFile; }
    // Acts on a number of the side command panel.
    void runCommand(int command);
    // "Bryt XML-linjer": a line break between every "><".
    void breakXmlLines();

    // Breaks each line at its first "><" until none is left; progress gets the count of
    // breaks so far and the line index. Gives the count of breaks.
    static int breakXmlLines(QStringList &lines,
                             const std::function<void(int, int)> &progress = {});

    QPlainTextEdit *textBox() const { return m_text; }
    ScreenKeyboard *keyboard() const { return m_keyboard; }
    CaptionPanel *captionPanel() const { return m_caption; }
    QLabel *progressLabel() const { return m_progress; }
    Encoding encoding() const { return m_encoding; }

protected:
    void formShow() override;
    bool formCloseQuery() override;

private:
    void openMenu();
    void openFile();

    CaptionPanel *m_caption;
    QLabel *m_progress;
    QPlainTextEdit *m_text;
    ScreenKeyboard *m_keyboard;
    Encoding m_encoding = Encoding::Utf8;
    QString m_lineEnd = QStringLiteral("\r\n");
    QString m_loadedFile;
};

extern TEditorForm *EditorForm;

// Shows the file in the editor window (not modal).
void EditTextFile(const QString &fileName);
// Shows the file in the editor window modally and returns when it is closed (from another
// modal window, where a modeless editor could not be reached).
void EditTextFileModal(const QString &fileName);
