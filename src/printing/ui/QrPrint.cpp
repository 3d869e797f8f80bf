/*
 * Shows a QR code for the typed text, redrawn on every change, and either prints it through the
 * print engine or saves it as a PNG. Size, count and distance stay as text and are stored under
 * three settings, read in formShow and written in formClose. PrintButtonClick copies the text and
 * those fields into the QRPrint globals and selects PrintQRCodes as the layout before RunPrintJob.
 * One window is made by EnsureQRprintForm and deleted when the application is about to quit.
 */
#include "printing/ui/QrPrint.h"

#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/QrPrint.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDevice>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

TQRprintForm *QRprintForm = nullptr;

namespace {

const QString QrPrintPlacementName = QStringLiteral("QRPrintform");
// Side of the preview picture in unscaled pixels. The code is drawn small and stretched to this
// size.
constexpr int PictureSide = 256;
// Pixels per module in a saved PNG, independent of the preview's 4.
constexpr int PngPixelsPerModule = 8;

const QString SizeKey = QStringLiteral("QR-Size");
const QString CountKey = QStringLiteral("QR-Count");
const QString DistanceKey = QStringLiteral("QR-Distance");

QLineEdit *numberEdit(const QString &value, const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(value, parent);
    e->setObjectName(name);
    e->setMaximumWidth(scaledPixels(80, parent));
    return e;
}

} // namespace

TQRprintForm::TQRprintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("QRprintForm"));
    setWindowTitle(QStringLiteral("QR-kode"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("QR-kode"));
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QHBoxLayout;
    const int pad = scaledPixels(12, this);
    body->setContentsMargins(pad, pad, pad, pad);
    body->setSpacing(pad);
    auto *left = new QVBoxLayout;
    QRtext = new QPlainTextEdit(this);
    QRtext->setObjectName(QStringLiteral("QRtext"));
    left->addWidget(QRtext, 1);
    auto *form = new QFormLayout;
    // These defaults (25, 1, 10) stay whenever the matching setting key does not exist.
    qrsize = numberEdit(QStringLiteral("25"), QStringLiteral("qrsize"), this);
    qrcount = numberEdit(QStringLiteral("1"), QStringLiteral("qrcount"), this);
    qrdist = numberEdit(QStringLiteral("10"), QStringLiteral("qrdist"), this);
    form->addRow(QStringLiteral("Størrelse:"), qrsize);
    form->addRow(QStringLiteral("Antall:"), qrcount);
    form->addRow(QStringLiteral("Avstand:"), qrdist);
    left->addLayout(form);
    auto *buttons = new QHBoxLayout;
    PrintButton = new QPushButton(QStringLiteral("Skriv ut"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    SaveButton = new QPushButton(QStringLiteral("Lagre"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    buttons->addWidget(PrintButton);
    buttons->addWidget(SaveButton);
    left->addLayout(buttons);
    body->addLayout(left, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const int side = scaledPixels(PictureSide, this);
    Image1->setFixedSize(side, side);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setStyleSheet(QStringLiteral("background: white;"));
    body->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(body, 1);

    // Redraws on every keystroke, so the picture always matches the text.
    connect(QRtext, &QPlainTextEdit::textChanged, this, &TQRprintForm::redrawCode);
    connect(PrintButton, &QPushButton::clicked, this, &TQRprintForm::PrintButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TQRprintForm::SaveButtonClick);
    resize(scaledPixels(620, this), scaledPixels(340, this));
}

void TQRprintForm::setText(const QString &text)
{
    QRtext->setPlainText(text);
    redrawCode();
}

QString TQRprintForm::codeText() const
{
    return QRtext->toPlainText();
}

void TQRprintForm::redrawCode()
{
    // 4 pixels per module. A null image, when no code can be made for the text, clears the picture
    // instead of keeping a stale one.
    const QImage code = QRCodeImage(codeText(), 4);
    if (code.isNull()) {
        Image1->clear();
        return;
    }
    const int side = Image1->width();
    // FastTransformation keeps the module edges sharp when stretching, for example a 132-pixel
    // code to a 256-pixel label. KeepAspectRatio keeps it square.
    Image1->setPixmap(QPixmap::fromImage(
            code.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

bool TQRprintForm::checkText()
{
    QString reason;
    // The reason is filled in by QRTextUsable and shown as a warning when the text is refused.
    if (QRTextUsable(codeText(), &reason))
        return true;
    Prompt::message(reason, QString(), MessageKind::Warning);
    return false;
}

void TQRprintForm::PrintButtonClick()
{
    if (!checkText())
        return;
    QRPrintText = codeText();
    // Size, count and distance are passed on as typed. No number check is made here.
    QRPrintSize = qrsize->text();
    QRPrintCount = qrcount->text();
    QRPrintDistance = qrdist->text();
    PrintLayoutProc = PrintQRCodes;
    RunPrintJob();
}

void TQRprintForm::SaveButtonClick()
{
    if (!checkText())
        return;
    QFileDialog dialog(this, QStringLiteral("Lagre QR-kode"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setNameFilter(QStringLiteral("PNG-filer (*.png)"));
    dialog.selectFile(QStringLiteral("qr-kode.png"));
    // Cancelling, or accepting with no file, returns without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePng(dialog.selectedFiles().constFirst());
}

bool TQRprintForm::savePng(const QString &fileName)
{
    QString reason;
    const QImage code = QRCodeImage(codeText(), PngPixelsPerModule, &reason);
    if (code.isNull()) {
        Prompt::message(reason, QString(), MessageKind::Warning);
        return false;
    }
    QImageWriter writer(fileName, "png");
    if (!writer.write(code)) {
        // When the writer's device is a file with a recorded error, that error is put into words.
        // Any other failure gets the generic reason, and the writer's own error string goes to the
        // log.
        const auto *file = qobject_cast<const QFileDevice *>(writer.device());
        QString reason = QStringLiteral("bildet kan ikke skrives");
        if (file && file->error() != QFileDevice::NoError)
            reason = FileErrorWords(*file);
        else
            LogLine(QStringLiteral("SYSTEMFEIL: ") + fileName + QStringLiteral(": ") +
                    writer.errorString());
        Prompt::message(QStringLiteral("Kan ikke lagre QR-koden i %1: %2").arg(fileName, reason),
                        QString(), MessageKind::Error);
        return false;
    }
    return true;
}

void TQRprintForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QrPrintPlacementName, QStringLiteral("OnlyPos"));
    // Only keys that exist override the current fields, so the first show keeps the constructor
    // defaults.
    if (RegKeyExists(SizeKey))
        qrsize->setText(RegReadString(SizeKey));
    if (RegKeyExists(CountKey))
        qrcount->setText(RegReadString(CountKey));
    if (RegKeyExists(DistanceKey))
        qrdist->setText(RegReadString(DistanceKey));
}

void TQRprintForm::formClose()
{
    RegWriteString(SizeKey, qrsize->text());
    RegWriteString(CountKey, qrcount->text());
    RegWriteString(DistanceKey, qrdist->text());
    // The placement is saved with "OnlyPos", the same mode formShow restores with.
    SaveWindowPlacement(this, QrPrintPlacementName, QStringLiteral("OnlyPos"));
}

TQRprintForm *EnsureQRprintForm()
{
    if (!QRprintForm) {
        QRprintForm = new TQRprintForm;
        // The window has no parent, so it is deleted explicitly at quit and the global reset to
        // null.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete QRprintForm;
            QRprintForm = nullptr;
        });
    }
    return QRprintForm;
}

void ShowEmptyQRprintForm()
{
    TQRprintForm *form = EnsureQRprintForm();
    // Setting empty text also clears the picture through redrawCode. raise() brings an already
    // open window to the front.
    form->setText(QString());
    form->show();
    form->raise();
}
