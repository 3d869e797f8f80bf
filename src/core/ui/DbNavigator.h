#pragma once

#include <QWidget>

class DataSource;
class QToolButton;

// A row of buttons that moves through a data source's rows and edits them: first, prior,
// next, last, new, delete, edit, save, cancel, refresh. Buttons that cannot act in the
// dataset's state are disabled; delete asks first.
class DbNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, Count };

    explicit DbNavigator(QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    QToolButton *button(Button which) const { return m_buttons[which]; }

    void click(Button which);

private:
    void updateButtons();

    DataSource *m_source = nullptr;
    QToolButton *m_buttons[Count];
    QList<QMetaObject::Connection> m_connections;
};
