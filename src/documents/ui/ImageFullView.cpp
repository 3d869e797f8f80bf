/*
 * Shows the current document, when it is a picture, in one frameless black window that fills the
 * screen. ShowCurrentPictureFullView finds the file, reads it at no more than the screen width,
 * hands the image to the shared window and maximizes it. paintEvent scales the image to fit while
 * keeping its proportions. A click stops the document list's slide timer, shows the side window
 * again and closes the view.
 */
#include "documents/ui/ImageFullView.h"

#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/WebDocuments.h"
#include "core/WindowUnit.h"
#include "core/ui/ShellLinks.h"
#include "documents/ArchiveImages.h"
#include "documents/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

TImageFullViewForm *ImageFullViewForm = nullptr;

TImageFullViewForm::TImageFullViewForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ImageFullViewForm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

TImageFullViewForm::~TImageFullViewForm()
{
    if (ImageFullViewForm == this)
        ImageFullViewForm = nullptr;
}

void TImageFullViewForm::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TImageFullViewForm::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is scaled to fit inside the window without distortion. For example, 4000×3000 on a
    // 1920×1080 screen becomes 1440×1080, centred with a 240-pixel black band on each side.
    const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    painter.drawImage(target, m_picture);
}

void TImageFullViewForm::mousePressEvent(QMouseEvent *)
{
    if (DocumentListForm)
        DocumentListForm->SlideTimer->stop();
    ShowSideWindow(true);
    close();
}

void ShowCurrentPictureFullView()
{
    Dataset *ds = DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
    // Returns silently unless there is a current row whose document_type is Picture.
    if (!ds || !ds->isActive() || ds->isEmpty() ||
        ds->fieldByName(QStringLiteral("document_type")).value().toInt() !=
                DocumentTypeCode::Picture)
        return;
    // These are set before the file is found, so they change even when the picture later fails to
    // load.
    LastDocumentId = ds->fieldByName(QStringLiteral("id")).asInteger();
    LastDocumentText =
            QStringLiteral("Dokument: ") + ds->fieldByName(QStringLiteral("subject")).asString();
    QString file;
    // When dataincluded is 1, the stored bytes are first exported to a temporary file. Otherwise
    // path and name are joined as they stand, with no separator added, and resolved to a local
    // path.
    if (ds->fieldByName(QStringLiteral("dataincluded")).value().toInt() == 1)
        file = ExportDocumentToTemp();
    else
        file = DocumentLocalPath(
                ds->fieldByName(QStringLiteral("document_path")).asString() +
                        ds->fieldByName(QStringLiteral("document_name")).asString(),
                false);
    // If no file path comes back, the function returns without a message.
    if (file.isEmpty())
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->size().width() : 0;
    QString error;
    // Never decoded beyond the screen's width.
    const QImage image = ReadPicture(
            file, qMin(width, PictureFileWidth(file) > 0 ? PictureFileWidth(file) : width), &error);
    if (image.isNull()) {
        // A failed read shows the error text from ReadPicture and leaves the view unchanged.
        Prompt::message(error);
        return;
    }
    // The view is created once and reused for every picture.
    if (!ImageFullViewForm) {
        ImageFullViewForm = new TImageFullViewForm;
        DeleteAtQuit(ImageFullViewForm, [] { ImageFullViewForm = nullptr; });
    }
    ImageFullViewForm->setPicture(image);
    ImageFullViewForm->showMaximized();
    ImageFullViewForm->raise();
}
