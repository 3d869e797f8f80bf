#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The status strip along the bottom of the main window (and of the equipment and document
// lists): small tool buttons, the logged-on user (a click changes user) and the search for
// a document by its number. Each host has its own strip; they behave alike.
class TTrayFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TTrayFrame(QWidget *parent = nullptr);

    static constexpr int DesignHeight = 32; // unscaled pixels

    QFrame *StatusPanel = nullptr;
    QToolButton *SetupButton = nullptr;
    QToolButton *Image1 = nullptr; // see-through mode of the active window
    QToolButton *TimerButton = nullptr;
    QToolButton *CalculatorButton = nullptr;
    QToolButton *FilesButton = nullptr;
    QToolButton *PDFbutton = nullptr;
    QToolButton *TempButton = nullptr;
    QToolButton *TFMButton = nullptr;
    QToolButton *Image3 = nullptr; // the right-triangle calculator
    QToolButton *WebButton = nullptr;
    QToolButton *SendButton = nullptr;
    QToolButton *EditButton = nullptr;
    QToolButton *qrbutton = nullptr;
    QLabel *CompanyLabel = nullptr;
    QLabel *IdLabel = nullptr;
    QLineEdit *DocID = nullptr;
    QToolButton *FindDocButton = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // What every resize does: the colour, the folder buttons by the user's rights, the user's
    // name and the last document number searched.
    void refresh();

    // The host may bind its own set-up picture here.
    void SetupButtonClick();
    void Image1Click();
    void FilesButtonClick();
    void PDFbuttonClick();
    void TempButtonClick();
    void WebButtonClick();
    void EditButtonClick();
    void CompanyLabelClick();
    // Opens the document whose number DocID holds; a text that is no whole number is refused
    // with the conversion message.
    void FindDocButtonClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(const QString &name, const QString &icon, const QString &tip);
    void updateGlyphs();

    QList<QToolButton *> m_buttons;
};
