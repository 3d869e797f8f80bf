// The start-up benchmark's anchor: an empty Qt Widgets main window that loads none of the
// program's own libraries. Like the program with BV_REPORT_FIRST_PAINT, it writes a line on
// its standard output once the window has been drawn the first time, and ends.

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

class EmptyWindow : public QMainWindow
{
protected:
    bool event(QEvent *e) override
    {
        const bool result = QMainWindow::event(e);
        if ((e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint) && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, qApp, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return result;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
