/*
 * Builds a row of five frames, each with a caption and an editable combo, and lays out those whose
 * level is in use. A level's number less one is its index in the frame, label and combo arrays.
 * inUse decides alike which frames show, which combo comes first and which choices count. After
 * setClassAndSectionOnly the row changes only when SetSearchOption runs again.
 */
#include "output/LevelFilterBar.h"
#include "db/Levels.h"
#include "ui/Controls.h"
#include "ui/Lookups.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace vx {

namespace {
// Left edges in twips. With all five levels shown the first trailing frame starts at entry 5,
// 10890.
constexpr int kSlotLefts[] = {15, 2175, 4350, 6525, 8700, 10890, 13065};
constexpr int kFrameWidth = 2175;
constexpr int kFrameHeight = 870;
} // namespace

int twipsPx(int twips)
{
    // Whole pixels, the remainder dropped: 870 twips are 58 pixels, 100 twips are 6.
    return twips / 15;
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsPx(left), twipsPx(top), twipsPx(width), twipsPx(height));
}

LevelFilterBar::LevelFilterBar(QWidget* owner, bool refillOnFocus)
    : QObject(owner), m_owner(owner), m_refillOnFocus(refillOnFocus)
{
    static const char* const frames[] = {"fraYear", "fraSemester", "fraDepartment", "fraClass", "fraSection"};
    static const char* const labels[] = {"Label1", "Label2", "Label3", "lblClass", "lblSection"};
    static const char* const captions[] = {"Year", "Semester", "Department", "Class", "Section"};
    static const char* const combos[] = {"cboYear", "cboSemester", "cboDepartment", "cboClass", "cboSection"};
    for (int i = 0; i < 5; ++i) {
        auto* f = named(new QFrame(owner), frames[i]);
        f->setFrameShape(QFrame::StyledPanel);
        placeTwips(f, kSlotLefts[i], 15, kFrameWidth, kFrameHeight);
        m_labels[i] = makeLabel(f, labels[i], captions[i]);
        placeTwips(m_labels[i], 75, 60, 2000, 300);
        m_combos[i] = named(new QComboBox(f), combos[i]);
        m_combos[i]->setEditable(true);
        placeTwips(m_combos[i], 45, 420, 2085, 360);
        m_combos[i]->installEventFilter(this);
        m_frames[i] = f;
    }
}

void LevelFilterBar::addTrailingFrame(QWidget* frame, int widthTwips)
{
    // The frame gets its size here because SetSearchOption only moves trailing frames and reads
    // their width.
    m_trailing << frame;
    frame->resize(twipsPx(widthTwips), twipsPx(kFrameHeight));
    SetSearchOption();
}

void LevelFilterBar::loadCaptions()
{
    m_labels[LevelClass - 1]->setText(levelCaption(LevelClass));
    m_labels[LevelSection - 1]->setText(levelCaption(LevelSection));
}

void LevelFilterBar::fillCombos()
{
    for (int level : {LevelClass, LevelDepartment, LevelSection, LevelSemester, LevelYear})
        FillComboFromGroup(level, m_combos[level - 1]);
}

void LevelFilterBar::SetSearchOption()
{
    // Counts the frames shown so far, so a hidden level takes no slot: with only class and section
    // in use they stand at 15 and 2175, and the first trailing frame at 4350.
    int slot = 0;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        QWidget* f = m_frames[level - 1];
        f->setVisible(inUse(level));
        if (inUse(level))
            placeTwips(f, kSlotLefts[slot++], 15, kFrameWidth, kFrameHeight);
    }
    // trailing frames keep their widths, each after the one before
    int left = kSlotLefts[slot];
    for (QWidget* f : m_trailing) {
        f->move(twipsPx(left), twipsPx(15));
        // The width is in pixels and is turned back into twips: 145 pixels move the next frame on
        // by 2175.
        left += f->width() * 15;
    }
}

bool LevelFilterBar::inUse(int level) const
{
    // The comparison relies on class and section being the last two levels.
    return levelShown(level) && (!m_classAndSectionOnly || level >= LevelClass);
}

QComboBox* LevelFilterBar::firstCombo() const
{
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (inUse(level))
            return m_combos[level - 1];
    return nullptr;
}

LevelChoices LevelFilterBar::choices() const
{
    LevelChoices out;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        const QString name = chosen(level);
        if (!name.isEmpty())
            out.append({level, name});
    }
    return out;
}

QString LevelFilterBar::chosen(int level) const
{
    if (!inUse(level))
        return QString();
    // The combos are editable, so typed text counts even when the list lacks it; a text of blanks
    // only counts as no choice.
    return m_combos[level - 1]->currentText().trimmed();
}

bool LevelFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (m_refillOnFocus && event->type() == QEvent::FocusIn)
        for (int i = 0; i < 5; ++i)
            if (watched == m_combos[i]) {
                // Taken before the refill and put back after it, since filling the list can change
                // the text.
                const QString text = m_combos[i]->currentText();
                runShowingErrors([&] { FillComboFromGroup(i + 1, m_combos[i]); });
                m_combos[i]->setEditText(text);
            }
    // The base filter returns false, so the combo still handles the focus event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace vx
