/*
 * Sets the global layout procedure and runs the engine's paper path against a 1x1 image that only
 * supplies 600 dpi metrics.
 */
#include "PaperRun.h"

#include <QImage>

PrintRecording Bench::paperRun(TPrintLayoutProc layout, bool landscape)
{
    PrintLayoutProc = layout;
    const double pxPerMM = 600 / 25.4;
    static QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(pxPerMM * 1000));
    measure.setDotsPerMeterY(int(pxPerMM * 1000));
    PrintEngine::PaperTarget target;
    target.device = &measure;
    // 600 / 25.4 is about 23.62 px per mm, so an A4 page is 4960 by 7015 px, swapped for
    // landscape.
    target.pagePixels = QSize(int(210 * pxPerMM), int(297 * pxPerMM));
    if (landscape)
        target.pagePixels.transpose();
    target.dpi = 600;
    target.landscape = landscape;
    return PrintEngine::runOnPaper(target);
}
