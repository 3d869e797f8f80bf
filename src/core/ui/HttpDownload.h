#pragma once

#include "core/HttpDownload.h"

#include <QWidget>

class CaptionPanel;
class QLabel;
class QProgressBar;

// The download window: borderless, centred on the screen, shown (not modal) while a
// transfer runs, with its progress, percentage and file name. A double-click runs the last
// transfer again (not while one runs); the close picture stops the running one.
class THttpDownloadForm : public QWidget, public DownloadProgressView
{
    Q_OBJECT
public:
    explicit THttpDownloadForm(QWidget *parent = nullptr);

    void downloadStarted(const QString &localFile, const QString &url) override;
    void downloadLength(qint64 total) override;
    void downloadProgress(qint64 received, qint64 total) override;
    void downloadEnded(bool completed) override;

    CaptionPanel *CaptionPanel1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *PercentLabel = nullptr;
    QLabel *FileLabel = nullptr;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_inner = nullptr;
    qint64 m_scale = 1; // the bar counts in blocks of this many bytes (its range is an int)
};

extern THttpDownloadForm *HttpDownloadForm;

// Installs the download window as the transfers' progress view (created on first use,
// freed when the application quits).
void InstallHttpDownloadForm();
