/*
 * Builds one SQL statement from the ticked fields, the sort keys and the inner query of a derived
 * form, then fills the grid plainly or with subtotals. A derived form sets its columns, adds its
 * controls and calls finishLoad last. View drops the keys and runs QryGen or the form's second
 * view; F5 and Esc change m_keys and run QryGen again. QryGen rewrites m_gridColumns on each run,
 * and F5 reads it to turn the current grid column into a key. Keys therefore name positions in the
 * field lists, not grid columns, and survive a change of ticks.
 */
#include "output/GroupedReport.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/StretchGrid.h"
#include "ui/Styling.h"
#include "ui/TickList.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <optional>

namespace vx {

namespace {
constexpr int kRowHeight = 350;
constexpr int kFitWidth = 14500;
const QString kClassAlias = QStringLiteral("Class");
const QString kSectionAlias = QStringLiteral("Section");

// The plain list's closing row when nothing is summed: two blank rows, then "Total".
void addEmptyTotalRow(Grid* grid)
{
    // A grid of 5 rows grows to 8: rows 5 and 6 stay blank and the text goes into row 7.
    grid->setRows(grid->rows() + 3);
    const int t = grid->rows() - 1;
    grid->setTextMatrix(t, 0, QStringLiteral("Total"));
    grid->setRowHeight(t, kRowHeight);
}
} // namespace

GroupedReport::GroupedReport(QWidget* parent, const char* name, const char* title, const Options& options)
    : QWidget(parent), m_options(options)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QLatin1String(title));
    Frame1 = named(new QWidget(this), "Frame1");
    placeTwips(Frame1, 0, 0, 15315, 9645);
    levels = new LevelFilterBar(Frame1, options.refillOnFocus);
    levels->setClassAndSectionOnly(options.classAndSectionOnly);
    // The frames are hidden rather than left out, because finishLoad still asks levels for its
    // first combo when no first control was set.
    if (!options.levelFrames)
        for (int level = LevelYear; level <= LevelSection; ++level)
            levels->frame(level)->hide();
    lstView = named(new QListWidget(Frame1), "lstView");
    placeTwips(lstView, 15, 885, options.fieldListWidth, 1380);
    cmdView = makeButton(Frame1, "cmdView", "View");
    cmdPrint = makeButton(Frame1, "cmdPrint", "&Print");
    cmdExcel = makeButton(Frame1, "cmdExcel", "&Excel");
    cmdExit = makeButton(Frame1, "cmdExit", "E&xit");
    int left = 10875;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit}) {
        placeTwips(b, left, 1470, 1000, 800);
        left += 1005;
    }
    msfView = named(new Grid(Frame1), "msfView");
    placeTwips(msfView, 30, 2325, 15165, 6720);
    // The filter sits on the table view inside the grid, and eventFilter compares against the same
    // object.
    msfView->view()->installEventFilter(this);
    connect(cmdView, &QPushButton::clicked, this, &GroupedReport::cmdView_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &GroupedReport::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &GroupedReport::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &GroupedReport::cmdExit_Click);
    resize(twipsPx(15315), twipsPx(9645));
}

void GroupedReport::setColumns(const ReportColumns& columns)
{
    m_columns = columns;
}

// The pickers come back through the two references, so the derived form's own members are set.
// Call this before finishLoad if clearMember uses them.
void GroupedReport::addDateRange(QDateEdit*& from, QDateEdit*& to)
{
    placeTwips(makeLabel(Frame1, "Label6", "From Date"), 7650, 975, 1400, 300);
    placeTwips(makeLabel(Frame1, "Label7", "To Date"), 7665, 1455, 1400, 300);
    from = makeDate(Frame1, "dtpFromDate");
    placeTwips(from, 9060, 945, 1755, 345);
    to = makeDate(Frame1, "dtpToDate");
    placeTwips(to, 9060, 1455, 1755, 345);
}

// Uses the label names Label6 and Label7 like addDateRange, so a form calling both would hold two
// labels of each name.
void GroupedReport::addBirthdayRange(const char* caption, QCheckBox*& check, QDateEdit*& from, QDateEdit*& to,
                                     int checkWidth)
{
    check = makeCheck(Frame1, "chkDOB", caption);
    placeTwips(check, 5500, 885, checkWidth, 330);
    placeTwips(makeLabel(Frame1, "Label6", "From Date"), 5460, 1290, 1020, 300);
    from = makeDate(Frame1, "dtpFromDate");
    placeTwips(from, 6500, 1260, 1460, 345);
    placeTwips(makeLabel(Frame1, "Label7", "To Date"), 5460, 1710, 1020, 300);
    to = makeDate(Frame1, "DtpToDate");
    placeTwips(to, 6500, 1680, 1460, 345);
}

// Connects nothing: the caller receives the send button and attaches its own action. The frame
// ends at 1455, just above the button row at 1470.
void GroupedReport::addSmsFrame(QGroupBox*& frame, QLineEdit*& text, QPushButton*& send)
{
    frame = named(new QGroupBox(QStringLiteral("SMS Details"), Frame1), "fraSMS");
    placeTwips(frame, 10875, 885, 4425, 570);
    text = named(new QLineEdit(frame), "txtSMS");
    placeTwips(text, 75, 225, 3225, 300);
    send = makeButton(frame, "cmdSMSSend", "SEND");
    placeTwips(send, 3360, 195, 990, 345);
}

QGroupBox* GroupedReport::addReportKinds(const QStringList& captions, int left, int top, int width, int height)
{
    auto* frame = named(new QGroupBox(Frame1), "Frame2");
    placeTwips(frame, left, top, width, height);
    auto* group = new QButtonGroup(frame);
    // The height less 120 is shared among the buttons: five captions in 1740 give steps of 324,
    // while the button itself is at most 300 high. qMax keeps an empty list from dividing by zero.
    const int rowHeight = (height - 120) / qMax(1, int(captions.size()));
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], frame);
        placeTwips(b, 120, 60 + i * rowHeight, qMin(width - 240, 2600), qMin(rowHeight, 300));
        group->addButton(b, i);
        m_kindButtons << b;
    }
    // a kind chosen by mouse or keys rebuilds the list (Enter moves on through the handler)
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Changing the kind toggles two buttons; the one going off is ignored so that the list is
        // rebuilt once.
        if (!on)
            return;
        reportKindChosen(id);
        // The keys hold positions in the previous kind's fields and would point at other fields
        // now.
        m_keys.clear();
        fillFieldList();
    });
    return frame;
}

int GroupedReport::reportKind() const
{
    for (int i = 0; i < m_kindButtons.size(); ++i)
        if (m_kindButtons[i]->isChecked())
            return i;
    return -1;
}

void GroupedReport::chooseReportKind(int kind)
{
    if (kind >= 0 && kind < m_kindButtons.size()) {
        // Checking the button fires idToggled, which does the rebuild. A kind that is already
        // chosen toggles nothing, so its ticks and keys stay.
        m_kindButtons[kind]->setChecked(true);
        return;
    }
    for (QRadioButton* b : m_kindButtons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    reportKindChosen(-1);
    fillFieldList();
}

// Must be called at the end of the derived constructor. ClearForm below reaches the overridden
// clearMember, which needs the form's own controls, and during this base class's constructor the
// override would not be called at all.
void GroupedReport::finishLoad()
{
    stretchGridWithWindow(this, msfView);
    // Captions are loaded before ClearForm, because the Class and Section entries of the tick list
    // take their text from these labels.
    if (m_options.levelFrames)
        levels->loadCaptions();
    ApplyFormStyle(this);
    handler = new clsEventHandler(this);
    if (m_options.hasKeys)
        SetStatusText(QStringLiteral("Press F5 - Sorting, Press Esc to Back"));
    handler->ClassInit(this, m_firstControl ? m_firstControl : levels->firstCombo());
    ClearForm();
    if (m_options.levelFrames)
        levels->SetSearchOption();
}

// The positions in this list are what Field keys and tickedFields carry, and the rows of lstView
// follow the same order. The form's fields come first, then Class and Section where shown, then
// the trailing fields: with 4 fields and both levels shown, the first trailing field has index 6.
// When the list changes, the tick list must be refilled and old keys no longer fit.
QList<ReportField> GroupedReport::shownFields() const
{
    QList<ReportField> out = m_columns.fields;
    if (!m_options.levelFrames)
        return out + m_columns.trailing;
    if (levelShown(LevelClass))
        out.append({levels->label(LevelClass)->text(), kClassAlias, QStringLiteral("y.classname"), {},
                    levelFieldOrder(LevelClass)});
    if (levelShown(LevelSection))
        out.append({levels->label(LevelSection)->text(), kSectionAlias, QStringLiteral("y.sectionname"), {},
                    levelFieldOrder(LevelSection)});
    out += m_columns.trailing;
    return out;
}

void GroupedReport::fillFieldList()
{
    QStringList captions;
    for (const ReportField& f : shownFields())
        captions << f.caption;
    fillTickList(lstView, captions);
}

void GroupedReport::ClearForm()
{
    ClearFormControls(this);
    fillFieldList();
    if (m_options.levelFrames)
        levels->fillCombos();
    // Comes last so that the form's own defaults are not wiped by the general clearing.
    clearMember();
}

// Rows not named are unticked, so an empty list clears the ticks and the next build falls back on
// the default field.
void GroupedReport::tickFields(const QStringList& captions)
{
    for (int i = 0; i < lstView->count(); ++i)
        lstView->item(i)->setCheckState(captions.contains(lstView->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

// Replaces the keys but does not refill the grid; QryGen has to follow. Blank captions are
// skipped, unknown ones are dropped, and once two keys are found the rest are ignored.
void GroupedReport::setSortKeys(const QStringList& captions)
{
    m_keys.clear();
    const QList<ReportField> fields = shownFields();
    for (const QString& caption : captions) {
        if (caption.isEmpty() || m_keys.size() == 2)
            continue;
        if (caption == QLatin1String("SNo") && !m_options.groupByMode) {
            m_keys << ReportKey{ReportKey::Serial, 0};
            continue;
        }
        // the first match, a field before a value column before a leading column
        std::optional<ReportKey> key;
        for (int i = 0; i < fields.size() && !key; ++i)
            if (fields[i].caption == caption)
                key = ReportKey{ReportKey::Field, i};
        for (int i = 0; i < m_columns.values.size() && !key; ++i)
            if (m_columns.values[i].alias == caption)
                key = ReportKey{ReportKey::Value, i};
        const QList<ReportField> leading = leadingColumns();
        for (int i = 0; i < leading.size() && !key; ++i)
            if (leading[i].caption == caption)
                key = ReportKey{ReportKey::Leading, i};
        if (key)
            m_keys << *key;
    }
}

// Gives positions in the layout of the last QryGen, with -1 for a key that has no column there.
QList<int> GroupedReport::sortKeyColumns() const
{
    QList<int> out;
    for (const ReportKey& k : m_keys)
        out << int(m_gridColumns.indexOf(k));
    return out;
}

// Reads the layout left by the last QryGen, so it answers for the grid as built and not for ticks
// changed since. Returns -1 when the field has no column.
int GroupedReport::fieldColumn(const QString& alias) const
{
    const QList<ReportField> fields = shownFields();
    for (int c = 0; c < m_gridColumns.size(); ++c) {
        const ReportKey& k = m_gridColumns[c];
        if (k.kind == ReportKey::Field && fields.value(k.index).alias == alias)
            return c;
    }
    return -1;
}

QList<int> GroupedReport::tickedFields() const
{
    const QList<ReportField> fields = shownFields();
    QList<int> out;
    // The list and the fields are paired by index, and both lengths bound the loop in case the
    // list has not been refilled yet. A ticked field that is not offered counts as unticked.
    for (int i = 0; i < lstView->count() && i < fields.size(); ++i)
        if (lstView->item(i)->checkState() == Qt::Checked && fieldOffered(fields[i]))
            out << i;
    // With nothing usable ticked, the default field stands in so that the report still has a
    // column. If no alias matches, the result stays empty.
    if (out.isEmpty())
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].alias == m_columns.defaultAlias)
                out << i;
    return out;
}

QStringList GroupedReport::tickedAliases() const
{
    const QList<ReportField> fields = shownFields();
    QStringList out;
    for (int i : tickedFields())
        out << fields[i].alias;
    return out;
}

// Must follow the column order that statement() selects and QryGen records. With SNo, one leading
// column and fields 0, 2 and 5 ticked, field 5 is at place 2 and so in column 2 + 1 + 1 = 4, and
// the first value column is 3 + 1 + 1 = 5. The result -1 means the key has no column, which is how
// QryGen recognises keys to drop.
int GroupedReport::columnOf(const ReportKey& key, const QList<int>& ticked) const
{
    const int nLeading = int(leadingColumns().size());
    const int first = m_options.groupByMode ? 0 : 1;
    switch (key.kind) {
    case ReportKey::Serial: return m_options.groupByMode ? -1 : 0;
    case ReportKey::Leading: return key.index < nLeading ? first + key.index : -1;
    case ReportKey::Field: {
        const int at = int(ticked.indexOf(key.index));
        return at < 0 ? -1 : at + first + nLeading;
    }
    case ReportKey::Value:
        return key.index < m_columns.values.size() ? int(ticked.size()) + first + nLeading + key.index : -1;
    }
    return -1;
}

// An index past the end of its list gives an empty caption, since QList::value returns a default
// element.
QString GroupedReport::keyCaption(const ReportKey& key) const
{
    switch (key.kind) {
    case ReportKey::Serial: return QStringLiteral("SNo");
    case ReportKey::Leading: return leadingColumns().value(key.index).caption;
    case ReportKey::Field: return shownFields().value(key.index).caption;
    case ReportKey::Value: return m_columns.values.value(key.index).alias;
    }
    return QString();
}

// The serial and value columns are ordered by their quoted output names, the others by the order
// expression of their field.
QString GroupedReport::keyOrder(const ReportKey& key) const
{
    switch (key.kind) {
    case ReportKey::Serial: return QStringLiteral("\"SNo\"");
    case ReportKey::Leading: return leadingColumns().value(key.index).orderSql();
    case ReportKey::Field: return shownFields().value(key.index).orderSql();
    case ReportKey::Value: return QStringLiteral("\"%1\"").arg(m_columns.values.value(key.index).alias);
    }
    return QString();
}

QStringList GroupedReport::sortKeyCaptions() const
{
    QStringList out;
    for (const ReportKey& k : m_keys)
        out << keyCaption(k);
    return out;
}

// Wraps the form's inner query as y and selects, groups and sorts on top of it. The bound values
// returned are those of the inner query, as nothing added here binds any.
BoundSql GroupedReport::statement(const QList<int>& ticked, const QList<ReportKey>& keys) const
{
    const QList<ReportField> fields = shownFields();
    QStringList select, group, tickedAliases;
    bool anyAggregate = false;
    for (int i : ticked) {
        anyAggregate = anyAggregate || fields[i].aggregate;
        tickedAliases << fields[i].alias;
    }
    // value columns always group; the group-by mode only with a count or sum ticked
    const bool grouped = !m_columns.values.isEmpty()
        || ((m_options.groupByMode || m_options.aggregateTotals) && anyAggregate)
        || m_options.alwaysGrouped;
    // A key belongs to one source row, so it is selected only when rows are not grouped. It stands
    // ahead of the visible columns, and QryGen's column count leaves it out.
    if (!grouped && !m_columns.rowKey.isEmpty())
        select << QStringLiteral("y.%1 as \"#key\"").arg(m_columns.rowKey.toLower());
    // Only a placeholder, numbered once the rows are in the grid. Being a constant, it needs no
    // place in the group by list.
    if (!m_options.groupByMode)
        select << QStringLiteral("0 as \"SNo\"");
    for (const ReportField& f : leadingColumns()) {
        select << QStringLiteral("%1 as \"%2\"").arg(f.selectSql(), f.alias);
        group << f.groupSql();
    }
    for (int i : ticked) {
        select << QStringLiteral("%1 as \"%2\"").arg(fields[i].selectSql(), fields[i].alias);
        // An aggregate is selected but not grouped by, since SQL does not accept one in group by.
        if (!fields[i].aggregate)
            group << fields[i].groupSql();
    }
    group << memberGroup();
    for (const ReportValue& v : m_columns.values)
        select << QStringLiteral("%1 as \"%2\"").arg(v.expression, v.alias);
    QVariantList levelValues;
    // levelFilterSql fills levelValues while it writes the condition, so it has to run before
    // innerQuery takes both.
    const QString levelSql =
        m_options.levelFrames ? levelFilterSql(QStringLiteral("e"), levels->choices(), levelValues) : QString();
    BoundSql inner = innerQuery(levelSql, levelValues);
    QString sql = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral("\nfrom (") + inner.sql
                + QStringLiteral("\n) as y");
    if (grouped && !group.isEmpty())
        sql += QStringLiteral("\ngroup by ") + group.join(QStringLiteral(", "));
    if (!m_columns.having.isEmpty())
        sql += QStringLiteral("\nhaving ") + m_columns.having;
    QStringList order;
    for (const ReportKey& k : keys)
        order << keyOrder(k);
    // The sort keys come first so that rows of one group arrive together, followed by the form's
    // own additions. The tie break joins only an order that already exists, only when its field is
    // ticked, and not twice. listOrder is asked only when all of these gave nothing.
    order << memberOrder(ticked, !keys.isEmpty());
    if (!order.isEmpty() && !m_columns.tieBreak.isEmpty())
        for (int i : ticked)
            if (fields[i].alias == m_columns.tieBreak && !order.contains(fields[i].orderSql()))
                order << fields[i].orderSql();
    if (order.isEmpty()) {
        const QString own = listOrder(tickedAliases);
        if (!own.isEmpty())
            order << own;
    }
    if (!order.isEmpty())
        sql += QStringLiteral("\norder by ") + order.join(QStringLiteral(", "));
    return {sql, inner.values};
}

void GroupedReport::showTwoDecimals(Grid* grid, const QList<int>& cols, int firstRow)
{
    GridUpdate update(grid);
    for (int r = firstRow; r < grid->rows(); ++r)
        for (int c : cols) {
            // Columns outside the grid are skipped, so a -1 from fieldColumn may be passed in.
            if (c < 0 || c >= grid->cols())
                continue;
            const QVariant v = grid->cellValue(r, c);
            if (v.typeId() != QMetaType::fromType<Money>().id())
                continue;
            // total rows, and amounts read with two decimals, are written so already
            const Money m = v.value<Money>();
            if (m.isWrittenAs(grid->textMatrix(r, c)))
                continue;
            grid->setTextMatrix(r, c, m.toString());
            // The typed value goes in after the text, so the cell still holds an amount that the
            // Excel export can write as a number.
            grid->setCellValue(r, c, v);
        }
}

void GroupedReport::QryGen()
{
    runShowingErrors([&] {
        // Both hooks run before the ticks are read, so what a form changes there counts in this
        // build. An exception from any step ends the build and is shown to the user.
        beforeBuild();
        adjustTicks();
        const QList<int> ticked = tickedFields();
        // keys whose field is no longer ticked are dropped
        QList<ReportKey> keys;
        for (const ReportKey& k : m_keys)
            if (columnOf(k, ticked) >= 0)
                keys << k;
        m_keys = keys;
        const BoundSql st = statement(ticked, keys);
        const bool serial = !m_options.groupByMode;
        const QList<ReportField> leading = leadingColumns();
        const int first = serial ? 1 : 0;
        const int nLeading = int(leading.size());
        const int nValues = int(m_columns.values.size());
        // With SNo, 1 leading column, 3 ticked fields and 2 values this is 7, and the values stand
        // in columns 5 and 6.
        const int nCols = int(ticked.size()) + first + nLeading + nValues;
        QList<int> valueCols;
        for (int i = 0; i < nValues; ++i)
            valueCols << nCols - nValues + i;
        // the count and sum fields' columns, summed like value columns
        QList<int> sumCols = valueCols;
        if (m_options.aggregateTotals) {
            const QList<ReportField> fields = shownFields();
            for (int i = 0; i < ticked.size(); ++i)
                if (fields[ticked[i]].aggregate)
                    sumCols << i + first + nLeading;
        }
        // Recorded in the same order as the select list; a mismatch would make F5 sort by a column
        // other than the current one.
        m_gridColumns.clear();
        if (serial)
            m_gridColumns << ReportKey{ReportKey::Serial, 0};
        for (int i = 0; i < nLeading; ++i)
            m_gridColumns << ReportKey{ReportKey::Leading, i};
        for (int i : ticked)
            m_gridColumns << ReportKey{ReportKey::Field, i};
        for (int i = 0; i < nValues; ++i)
            m_gridColumns << ReportKey{ReportKey::Value, i};

        msfView->setFixedCols(first);
        msfView->setFixedRows(1);
        // one update for the fill and what follows it; the fills write the amounts with two decimals
        GridUpdate update(msfView);
        bool filled = false;
        if (keys.isEmpty()) {
            msfView->setCols(1);
            filled = FillGridFromSql(msfView, st.sql, st.values, kRowHeight, serial ? 0 : -1, kFitWidth, true,
                                     valueCols);
            if (filled) {
                // Summed columns get a real total row. When totals are wanted but no count or sum
                // is ticked, the closing row carries just the word.
                if (!sumCols.isEmpty())
                    AddGridTotalRow(msfView, sumCols, 1);
                else if (m_options.aggregateTotals)
                    addEmptyTotalRow(msfView);
                for (int c = 0; c < msfView->cols() - nValues; ++c)
                    msfView->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
            }
        } else {
            const int key1 = columnOf(keys[0], ticked);
            // The subtotal label goes into column 0 unless the first key stands there; then it
            // takes column 1.
            const int label = key1 == 0 ? 1 : 0;
            // every row goes into the grid: the whole result in one piece
            QSqlQuery q = execQuery(gConn(), st.sql, st.values, RowFetch::AllAtOnce);
            if (keys.size() == 2) {
                // With runningNumbers the fills are not given the serial column, because the loop
                // below numbers the rows through all groups instead.
                const int serialCol = serial && m_options.renumberTwoKeys && !m_options.runningNumbers ? 0 : -1;
                FillGridWithSubTotalsEx(msfView, q, key1, columnOf(keys[1], ticked), label, sumCols, kRowHeight,
                                        serialCol, valueCols);
                FitGridColumns(msfView, kFitWidth);
            } else {
                FillGridWithSubTotals(msfView, q, key1, label, sumCols, kRowHeight, kFitWidth,
                                      serial && !m_options.runningNumbers ? 0 : -1, valueCols);
            }
            // A grid with another column count does not match this statement. With a heading and
            // one further row at most, filled stays false too, so neither the numbering nor
            // afterFill runs.
            filled = msfView->cols() == nCols && msfView->rows() > 2;
            if (filled && serial && m_options.runningNumbers) {
                // heading rows repeat their group value, which may be "0" too
                int n = 1;
                // n is not reset at a new group: groups of 3 and 2 rows are numbered 1 to 5. Rows
                // with anything but "0" in column 0 are passed over.
                for (int r = 1; r < msfView->rows(); ++r)
                    if (!msfView->mergeRow(r) && msfView->textMatrix(r, 0) == QLatin1String("0"))
                        msfView->setTextMatrix(r, 0, QString::number(n++));
            }
        }
        // Row 0 gets the captions, which may differ from the aliases used in the query. Value
        // columns are left alone, as their alias is also their caption. The test keeps this from
        // writing past a grid that was not laid out as planned.
        if (msfView->cols() == nCols) {
            const QList<ReportField> fields = shownFields();
            for (int i = 0; i < nLeading; ++i)
                msfView->setTextMatrix(0, i + first, leading[i].caption);
            for (int i = 0; i < ticked.size(); ++i)
                msfView->setTextMatrix(0, i + first + nLeading, fields[ticked[i]].caption);
        }
        setMainHeading(heading());
        for (int c : valueCols)
            if (c < msfView->cols())
                msfView->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
        if (filled)
            afterFill();
    });
}

void GroupedReport::cmdView_Click()
{
    m_keys.clear();
    if (secondViewChosen())
        runShowingErrors([&] { buildSecondView(); });
    else
        QryGen();
}

void GroupedReport::gridKeyDown(int key)
{
    if (key == Qt::Key_Space && m_options.spaceKey) {
        spaceKeyDown();
        return;
    }
    // The second view has its own columns, which m_gridColumns does not describe, so sort keys are
    // not offered there.
    if (!m_options.hasKeys || secondViewChosen())
        return;
    if (key == Qt::Key_F5) {
        const int col = msfView->col();
        if (col < 0 || col >= m_gridColumns.size())
            return;
        const ReportKey k = m_gridColumns[col];
        if (m_options.repeatedKeyIgnored && m_keys.contains(k))
            return;
        // At most two keys are kept and the oldest gives way: A and B followed by C leave B and C,
        // with B now the main group.
        if (m_keys.size() == 2)
            m_keys.removeFirst();
        m_keys << k;
        QryGen();
    } else if (key == Qt::Key_Escape) {
        // Takes back the latest key. With none left the list is still read again, without
        // subtotals.
        if (!m_keys.isEmpty())
            m_keys.removeLast();
        QryGen();
    }
}

bool GroupedReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == msfView->view()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space is taken only when the form uses it; otherwise the table view handles it. F5 and
        // Esc are consumed even when gridKeyDown ignores them, so the table view does not act on
        // them as well.
        if (key == Qt::Key_F5 || key == Qt::Key_Escape || (key == Qt::Key_Space && m_options.spaceKey)) {
            gridKeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GroupedReport::cmdPrint_Click()
{
    runShowingErrors([&] { ShowPrintDialog(msfView); });
}

void GroupedReport::cmdExcel_Click()
{
    runShowingErrors([&] { ExportGridToExcel(msfView); });
}

void GroupedReport::cmdExit_Click()
{
    close();
}

} // namespace vx
