/*
 * Wraps the folder dialog so its answer falls back to the starting folder and ends in a slash.
 */
#include "core/ui/FolderPicker.h"

#include <QApplication>
#include <QFileDialog>

QString SelectFolder(const QString &initialFolder)
{
    QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                       QStringLiteral("Valg mappe"), initialFolder);
    if (folder.isEmpty())
        folder = initialFolder;
    // An empty result stays empty; "C:/Data" becomes "C:/Data/", so a file name can be appended
    // directly.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
