/*
 * Lets the user choose the working study year and writes the choice to program-wide variables. The
 * constructor fills the year grid and the key list; a click or a key then goes through takeYear,
 * which sets the globals and the main window's panel, and on to school::Getkeys before the dialog
 * is accepted. An event filter on the grid's view sees each key before the grid does and decides
 * which of the two handles it. With no years listed, m_years stays 0 and takeYear is not called.
 */
#include "shell/frmYearSelect.h"

#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "shell/MDIVexaroEdu.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::shell {

frmYearSelect::frmYearSelect(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmYearSelect"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    msfYearSelect = new Grid(this);
    msfYearSelect->setObjectName(QStringLiteral("msfYearSelect"));
    msfkey = new Grid(this);
    msfkey->setObjectName(QStringLiteral("msfkey"));
    msfkey->hide();
    layout->addWidget(msfYearSelect);
    ApplyFormStyle(this);

    // Year list, newest first.
    const bool any = FillGridFromSql(
        msfYearSelect,
        QStringLiteral("select Studyyearid as \"#key\", 0 as \"SNo\", Studyyearid as \"Studyyearid\", StudyYearName as \"StudyYearName\", "
                       "to_char(fromdate, 'DD/MM/YYYY') as \"Start Date\", "
                       "to_char(ToDate, 'DD/MM/YYYY') as \"End Date\" from Studyyear order by Fromdate desc"),
        {}, 700, 0, 0, false);
    if (any) {
        QFont f = msfYearSelect->font();
        f.setPointSize(10);
        msfYearSelect->setFont(f);
        // The last row of the filled grid is not a year and is dropped, and the heading is left
        // out of the count: a heading, three years and that row make 5 rows, 4 after the removal,
        // so m_years is 3.
        msfYearSelect->removeRow(msfYearSelect->rows() - 1);
        // Column 1 holds the id and can be hidden, as takeYear reads the id from the row key.
        msfYearSelect->setColWidth(1, 0);
        FitGridColumns(msfYearSelect, 7000);
        m_years = msfYearSelect->rows() - 1;
        msfYearSelect->setCurrentCell(1, 2);
    }

    // Key list of the receipt books.
    m_keys = school::loadFeesBillsKeys();
    msfkey->setRows(m_keys.size() + 1);
    msfkey->setCols(2);
    msfkey->setTextMatrix(0, 0, QStringLiteral("Keyvalue"));
    msfkey->setTextMatrix(0, 1, QStringLiteral("Shiftkey"));
    for (int i = 0; i < m_keys.size(); ++i) {
        // Row 0 is the heading, so key i stands in row i + 1.
        msfkey->setTextMatrix(i + 1, 0, QString::number(m_keys[i].code));
        msfkey->setTextMatrix(i + 1, 1, QString::number(m_keys[i].shift));
    }

    connect(msfYearSelect, &Grid::cellClicked, this, [this](int row, int) { msfYearSelect_Click(row); });
    msfYearSelect->view()->installEventFilter(this);
    setFocusProxy(msfYearSelect->view());
    resize(520, 320);
}

// Ignores a row outside 1 to m_years. Id and name come from the grid, while the two dates change
// only if the year is still found in the table.
void frmYearSelect::takeYear(int row)
{
    if (row < 1 || row > m_years)
        return;
    const qint64 id = msfYearSelect->rowKey(row).toLongLong();
    gStudyYearId = QString::number(id);
    gStudyYearName = msfYearSelect->textMatrix(row, 2);
    QSqlQuery q = runQuery(QStringLiteral("select FromDate, ToDate from StudyYear where StudyYearid = ?"), {id});
    if (nextRow(q)) {
        gYearFromDate = q.value(0).toDate();
        gYearToDate = q.value(1).toDate();
    }
    if (MDIVexaroEdu* main = MDIVexaroEdu::instance())
        main->setPanelText(4, gStudyYearId + QStringLiteral(" - ") + gStudyYearName);
}

void frmYearSelect::msfYearSelect_Click(int row)
{
    // A row below 1, such as the heading, falls back to the grid's current row.
    if (m_years > 0)
        takeYear(row >= 1 ? row : msfYearSelect->row());
    school::Getkeys(m_keys, 13, 0);
    accept();
}

void frmYearSelect::msfYearSelect_KeyDown(int qtKey, Qt::KeyboardModifiers modifiers)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    // A modifier sends its own key press before the key it goes with, so closing on it would make
    // a combination such as Shift with a letter impossible.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return;
    default:
        break;
    }
    if (m_years > 0) {
        takeYear(msfYearSelect->row());
        // A key that windowsKeyFor cannot map is passed on as -1 with shift 0; the year is taken
        // all the same.
        const std::optional<school::WindowsKey> key = school::windowsKeyFor(qtKey, modifiers);
        if (key)
            school::Getkeys(m_keys, key->code, key->shift);
        else
            school::Getkeys(m_keys, -1, 0);
    }
    accept();
}

bool frmYearSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfYearSelect->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)
            return false; // the grid moves its current row
        // The key is consumed afterwards, so neither the grid nor the dialog acts on it a second
        // time.
        msfYearSelect_KeyDown(k, key->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showYearWindow()
{
    // The constructor has already set 520 by 320, so the centring can work before the window is
    // shown: on a free area of 1920 by 1040 starting at 0,0 the window moves to 700,360.
    frmYearSelect window(MDIVexaroEdu::instance());
    // In the middle of the screen, whether the main window is shown yet or not.
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    execModal(&window);
}

} // namespace vx::shell
