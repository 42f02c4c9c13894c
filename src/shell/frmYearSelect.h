#pragma once
// The working-year window: lists the study years, newest first. A click on a year, or any key
// other than Esc, the arrow keys and a lone Shift, Ctrl or Alt, makes the current row's year the
// working year, computes the bill-book fee filter for that key and closes the window.
// Esc closes it and keeps the previous working year.
#include "school/FeesFilter.h"

#include <QDialog>

namespace vx {
class Grid;
}

namespace vx::shell {

class frmYearSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmYearSelect(QWidget* parent = nullptr);

    Grid* msfYearSelect = nullptr;
    Grid* msfkey = nullptr;

    int yearCount() const { return m_years; }
    const QList<school::WindowsKey>& keyList() const { return m_keys; }

    // A click on a grid row (row >= 1).
    void msfYearSelect_Click(int row);
    // A key pressed on the year grid.
    void msfYearSelect_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeYear(int row);

    int m_years = 0;
    QList<school::WindowsKey> m_keys;
};

// Shows the working-year window modally through the message service.
void showYearWindow();

} // namespace vx::shell
