#pragma once

#include <QString>

// Lets the user choose a folder ("Valg mappe"), starting at the initial folder. Gives the
// chosen folder, or the initial one when the user cancels; a result that is not empty ends
// in "/".
QString SelectFolder(const QString &initialFolder);
