/*
 * Builds the editable level boxes with their labels, and later carries the label texts into a
 * grid's headings.
 */
#include "students/LevelControls.h"

#include "db/Levels.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vx::students {

QComboBox* makeEntryCombo(QWidget* owner, const char* name)
{
    // Being editable gives the combo the line edit that makeLevelControls limits. NoInsert keeps
    // Enter from adding the typed text to the list.
    auto* combo = named(new QComboBox(owner), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

LevelControls makeLevelControls(QWidget* owner)
{
    static const char* const combos[] = {"cboYear", "cboSemester", "cboDepartment", "cboClass", "cboSection"};
    static const char* const labels[] = {"lblYear", "lblSemester", "lblDepartment", "lblClass", "lblSection"};
    LevelControls out;
    // Levels count from 1 and the arrays from 0, so level 4 takes index 3: cboClass with lblClass.
    for (int level = 1; level <= kLevelCount; ++level) {
        out.combos[level - 1] = makeEntryCombo(owner, combos[level - 1]);
        out.combos[level - 1]->lineEdit()->setMaxLength(60);
        out.labels[level - 1] = named(new QLabel(levelCaption(level), owner), labels[level - 1]);
    }
    return out;
}

void applyLevelCaptions(Grid* grid, const LevelControls& levels)
{
    for (int c = 0; c < grid->cols(); ++c) {
        // Matches the exact heading text, so the grid must be filled first. The else keeps a class
        // column whose new caption is "Section" from being renamed again.
        if (grid->textMatrix(0, c) == QLatin1String("Class"))
            grid->setTextMatrix(0, c, levels.labels[LevelClass - 1]->text());
        else if (grid->textMatrix(0, c) == QLatin1String("Section"))
            grid->setTextMatrix(0, c, levels.labels[LevelSection - 1]->text());
    }
}

} // namespace vx::students
