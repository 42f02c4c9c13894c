/*
 * Shows exam marks in a grid built from the selector panel's filter and lets the user act on its
 * rows by key. cmdView_Click picks the view, the build functions produce a MarkView, and showView
 * writes it to the grid and records its kind in m_shown. That kind decides what Space, Enter and
 * Send SMS do, because the last column is a send flag in the SMS view and a result in the others.
 * Rows with student data carry the student number as row key, while group headings have none, and
 * the commands that read or change rows skip those without a key. The two sort keys apply to the
 * normal view, which is built anew after each change to them.
 */
#include "exams/frmExamMarkList.h"

#include "exams/ExamSelectorPanel.h"
#include "exams/ExamWorkTables.h"
#include "exams/MarkSms.h"
#include "output/PrintEntry.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include "db/Connection.h"

namespace vx::exams {

namespace {
// Name under which showView stores a row's exam id, beside the student number used as the row key.
const QString kExamKey = QStringLiteral("Examid");
}

frmExamMarkList::frmExamMarkList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExamMarkList"));
    setWindowTitle(QStringLiteral("Exam Mark List Report"));
    selectors = new MarkSelectorPanel(this, true, "fraView");
    OptGradeView = selectors->addOption("OptGradeView", "Grade View");
    OptStatement = selectors->addOption("OptStatement", "Statement");
    OptNormalView = selectors->addOption("OptNormalView", "Normal View");
    OptSMS = selectors->addOption("OptSMS", "SMS View");
    cmdView = selectors->cmdView;
    cmdSendSms = makeButton(this, "cmdSendSms", "Send SMS");
    msfView = named(new Grid(this), "msfView");
    msfView->setMinimumSize(900, 300);
    txtAtt = makeEdit(this, "txtAtt");
    txtAtt->hide();
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selectors);
    layout->addWidget(msfView, 1);
    layout->addLayout(buttonRow({cmdSendSms, cmdPrint, cmdExcel, cmdExit}));

    GridCellEditor::Config att;
    att.deleteRows = false;
    att.enter = GridCellEditor::EnterRule::DownColumn;
    att.typingOpens = true;
    att.selectOnEnter = false;
    att.saveButton = msfView->view();
    // Group heading rows have no key, so no attendance can be typed into them.
    att.editableRow = [this](int row) { return msfView->rowKey(row).isValid(); };
    m_attEditor = new GridCellEditor(msfView, txtAtt, att, this);

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdSendSms, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSendSms_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ShowPrintDialog(msfView); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // eventFilter serves both: the command keys on the grid's view and the digit check in the
    // attendance box.
    msfView->view()->installEventFilter(this);
    txtAtt->installEventFilter(this);

    ApplyFormStyle(this);
    // Needs m_attEditor, which ClearForm uses in its first line.
    runShowingErrors([this] { ClearForm(); });
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, selectors->cboClass);
    handler->keepEnterKey(txtAtt);
    resize(1340, 640); // the views run wide: as much of a 1366-wide screen as the frame leaves
}

// Also forgets both sort keys. With m_shown back to Nothing, writeBack and cmdSendSms_Click return
// without doing anything.
void frmExamMarkList::ClearForm()
{
    m_attEditor->discard();
    msfView->clear();
    msfView->setRows(1);
    m_first = {};
    m_second = {};
    m_shown = Shown::Nothing;
    selectors->clear();
}

// Runs the checked option, or nothing if none is checked. The Statement option only builds its
// table: grid and m_shown stay as they were, so the keys go on acting on the view still displayed.
void frmExamMarkList::cmdView_Click()
{
    // An empty heading no longer matches a captioned column in showView, so a view opened by the
    // button gets no group rows from earlier keys.
    m_first.heading.clear();
    m_second.heading.clear();
    if (OptGradeView->isChecked())
        viewmarkList1();
    else if (OptStatement->isChecked())
        buildStatementTable(gConn(), selectors->filter(), school::workingYear()); // the grid stays
    else if (OptNormalView->isChecked())
        ViewmarkList();
    else if (OptSMS->isChecked())
        ViewmarkListSMS();
}

// Uses the rows of the normal view under the SMS column layout. The filter is read once so that
// the grid and the mark list table cover the same selection.
void frmExamMarkList::ViewmarkListSMS()
{
    const MarkFilter filter = selectors->filter();
    showView(buildMarkView(gConn(), MarkViewKind::Normal, filter, school::workingYear()), Shown::Sms);
    buildMarkListTable(gConn(), filter, school::workingYear());
}

// Takes the rows flagged "Y" in the last column and makes one message from each. The mark columns
// run from kSmsFirstMarkCol up to, but not including, the flag column, for the headings and the
// cells alike, so the two lists passed to marksDetail pair up by position.
int frmExamMarkList::cmdSendSms_Click()
{
    if (m_shown != Shown::Sms)
        return 0;
    const int last = msfView->cols() - 1;
    QStringList headings;
    for (int c = kSmsFirstMarkCol; c < last; ++c)
        headings << msfView->textMatrix(0, c);
    QList<MarksMessage> messages;
    for (int r = 1; r < msfView->rows(); ++r) {
        if (!msfView->rowKey(r).isValid() || msfView->textMatrix(r, last) != QLatin1String("Y"))
            continue;
        QStringList cells;
        for (int c = kSmsFirstMarkCol; c < last; ++c)
            cells << msfView->textMatrix(r, c);
        // These fixed column numbers depend on the order in which smsViewText lays out the SMS
        // view; a change there must be carried over here.
        messages.append({msfView->textMatrix(r, 7), msfView->textMatrix(r, 4), msfView->textMatrix(r, 5),
                         msfView->textMatrix(r, 6), msfView->textMatrix(r, 2), marksDetail(headings, cells)});
    }
    return queueMarksSms(messages);
}

void frmExamMarkList::toggleSendFlag()
{
    const int r = msfView->row();
    if (r < 1 || !msfView->rowKey(r).isValid())
        return;
    const int last = msfView->cols() - 1;
    // A "Y" is emptied and anything else becomes "Y". The flag exists only in the grid, so
    // building the view again loses it.
    msfView->setTextMatrix(r, last, msfView->textMatrix(r, last) == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

void frmExamMarkList::ViewmarkList()
{
    MarkView view = buildMarkView(gConn(), MarkViewKind::Normal, selectors->filter(), school::workingYear());
    // Sorting has to come before showView, which starts a new group whenever a value differs from
    // the row above and would repeat headings over unsorted rows.
    sortMarkView(view, m_first, m_second);
    showView(std::move(view), Shown::Normal);
}

void frmExamMarkList::viewmarkList1()
{
    showView(buildMarkView(gConn(), MarkViewKind::Grade, selectors->filter(), school::workingYear()), Shown::Grade);
}

// Replaces the grid's contents with the given view. It goes in two passes: first the list of lines
// is worked out, group headings included, then the grid is sized to it and filled.
void frmExamMarkList::showView(MarkView shown, Shown kind)
{
    // The open cell belongs to the rows about to be dropped, so its text is given up and not
    // committed.
    m_attEditor->discard();
    m_view = std::move(shown);
    const MarkView& view = m_view;
    m_shown = kind;
    const bool sms = kind == Shown::Sms;
    const int cols = sms ? smsViewColumnCount(view) : markViewColumnCount(view);
    {
        GridUpdate update(msfView);
        msfView->setRows(1); // no row keeps the merging of an earlier group heading
        msfView->clear();    // after the rows are dropped: only the caption row is emptied
        msfView->setCols(cols);
        // a sorted normal view: a heading row over each group of the keys' values
        QList<int> groupCols;
        // A key makes groups only if its column still has the heading it was chosen under, since
        // another selection can put a different column at that position.
        if (kind == Shown::Normal) {
            for (const MarkSortKey* k : {&m_first, &m_second}) {
                if (k->set() && markViewHeading(view, k->col) == k->heading)
                    groupCols << k->col;
            }
        }
        // each grid row: a group heading's text, or the view row it shows
        struct Line {
            QString heading;
            int row = -1;
        };
        QList<Line> lines;
        lines.reserve(view.rows.size());
        QStringList groupValues(groupCols.size());
        for (int i = 0; i < view.rows.size(); ++i) {
            // Example with two keys and rows (A,x), (A,y), (B,y): the lines are A, x, row 0, y,
            // row 1, B, y, row 2. The second y heading appears although y did not change, because
            // the new B set changed to true. Without group columns there is simply one line per
            // row.
            bool changed = i == 0; // a changed key starts the groups below it again
            for (int g = 0; g < groupCols.size(); ++g) {
                const QString value = markViewText(view, view.rows[i], groupCols[g]);
                if (!changed && value == groupValues[g])
                    continue;
                changed = true;
                groupValues[g] = value;
                lines.append({value, -1});
            }
            lines.append({QString(), i});
        }
        msfView->setRows(static_cast<int>(lines.size()) + 1);
        QStringList headings;
        headings.reserve(cols);
        for (int c = 0; c < cols; ++c)
            headings << (sms ? smsViewHeading(view, c) : markViewHeading(view, c));
        msfView->setRowCells(0, headings, {});
        // Counts student rows only. In the example above they are numbered 1, 2 and 3 while
        // standing in grid rows 3, 5 and 8.
        int serial = 0;
        for (int l = 0; l < lines.size(); ++l) {
            const int r = l + 1;
            if (lines[l].row < 0) {
                // The heading text goes into every cell so that the merged row shows it across the
                // whole width. No row key is set, which is how the other methods tell it from a
                // student row.
                msfView->setRowCells(r, QStringList(cols, lines[l].heading), {});
                msfView->setMergeRow(r, true);
                continue;
            }
            const MarkViewRow& row = view.rows[lines[l].row];
            QStringList texts;
            texts.reserve(cols);
            texts << QString::number(++serial);
            for (int c = 1; c < cols; ++c)
                texts << (sms ? smsViewText(view, row, c) : markViewText(view, row, c));
            msfView->setRowCells(r, texts, {});
            msfView->setRowKey(r, row.studentNo);
            msfView->setRowValue(r, kExamKey, row.examId);
        }
        for (int c = sms ? kSmsFirstMarkCol : 7; c < cols; ++c)
            msfView->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Has to follow the loop, which also aligned the last column to the right; that one holds
        // a flag or result word, not a figure.
        msfView->setColAlignment(cols - 1, Qt::AlignLeft | Qt::AlignVCenter);
        msfView->setRowHeightMin(350);
        // each column as wide as its longest text, the heading included
        FitGridColumnsToText(msfView, 0, cols);
        // Zero width hides the column. This must come after the fitting above, which would give it
        // a width again.
        msfView->setColWidth(1, 0);
        if (m_first.set() || m_second.set())
            msfView->setColWidth(2, 0);
    }
    // The two columns before the result take attendance. With 12 columns these are 9 and 10, and
    // the result is 11; writeBack reads the same three positions. The SMS view has nothing to type
    // in.
    m_attEditor->setEditableCols(sms ? QList<int>() : QList<int>{cols - 3, cols - 2});
    FitGridColumns(msfView, 14500);
    setMainHeading(selectors->heading());
    if (view.rows.isEmpty())
        msgInfo(QStringLiteral("No Information to View"));
}

// Fills the first key, then the second; a further one pushes the oldest out. With keys A and B
// set, pressing F5 on column C leaves B and C. The caption is stored with the column so that
// showView can check it. Whatever view was on, the normal view follows.
void frmExamMarkList::sortByCurrentColumn()
{
    const int col = msfView->col();
    const MarkSortKey key{col, msfView->textMatrix(0, col)};
    if (!m_first.set()) {
        m_first = key;
    } else {
        if (m_second.set())
            m_first = m_second;
        m_second = key;
    }
    ViewmarkList();
}

// Takes the keys back in reverse order, the second before the first. With neither set, the view is
// still rebuilt.
void frmExamMarkList::dropLastSortKey()
{
    if (!m_second.set())
        m_first = {};
    else
        m_second = {};
    ViewmarkList();
}

// Any text other than "PROMOTED", an empty cell included, turns into "PROMOTED". Only the grid
// changes; writeBack is what stores it.
void frmExamMarkList::toggleResult()
{
    const int r = msfView->row();
    if (r < 1 || !msfView->rowKey(r).isValid())
        return;
    const int last = msfView->cols() - 1;
    msfView->setTextMatrix(r, last,
                           msfView->textMatrix(r, last) == QLatin1String("PROMOTED") ? QStringLiteral("FAIL")
                                                                                     : QStringLiteral("PROMOTED"));
}

// Sends both attendance texts and the result of each student row to the placements. Returns false
// when the shown view has no such columns, when the connection can't be opened or when writing
// fails.
bool frmExamMarkList::writeBack()
{
    if (m_shown != Shown::Normal && m_shown != Shown::Grade)
        return false;
    // Brings the figure still being typed into the grid before the rows are read.
    m_attEditor->commit();
    const int last = msfView->cols() - 1;
    QList<PlacementFigures> rows;
    for (int r = 1; r < msfView->rows(); ++r) {
        const QVariant key = msfView->rowKey(r);
        if (!key.isValid())
            continue;
        // The result is passed as a flag that is true only for the exact text "PROMOTED"; any
        // other text counts as not promoted.
        rows.append({key.toLongLong(), msfView->textMatrix(r, last - 2), msfView->textMatrix(r, last - 1),
                     msfView->textMatrix(r, last) == QLatin1String("PROMOTED")});
    }
    if (!OpenConnection())
        return false;
    return runShowingErrors([&] { writeBackPlacements(gConn(), school::sessionContext(), rows); });
}

bool frmExamMarkList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfView->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys held with Ctrl or Alt are left to the grid's own handling.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QWidget::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_F5:
            runShowingErrors([this] { sortByCurrentColumn(); });
            return true;
        case Qt::Key_Escape:
            runShowingErrors([this] { dropLastSortKey(); });
            return true;
        case Qt::Key_Space:
            // In the SMS view Space works from any column, since it always means the row's flag.
            // In the other views it must be on the last column; elsewhere the grid handles the key
            // itself.
            if (m_shown == Shown::Sms) {
                toggleSendFlag();
                return true;
            }
            if (m_shown != Shown::Nothing && msfView->col() == msfView->cols() - 1) {
                toggleResult();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key is used up whether or not anything was written.
            writeBack();
            return true;
        default:
            break;
        }
    }
    if (watched == txtAtt && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, and control characters such as Backspace pass
        // through. A typed 7 is accepted, a letter or a space is swallowed.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true; // digits and Backspace only
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::exams
