#pragma once
// The five placement-level boxes that the register windows share: cboYear .. cboSection with
// their labels (lblClass and lblSection captioned from the settings).
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QWidget;

namespace vx {
class Grid;
}

namespace vx::students {

struct LevelControls {
    std::array<QComboBox*, 5> combos{};
    std::array<QLabel*, 5> labels{};
};

// An editable combo box that adds nothing to its list.
QComboBox* makeEntryCombo(QWidget* owner, const char* name);
LevelControls makeLevelControls(QWidget* owner);

// Row 0 of a filled list: the "Class" and "Section" headings take the labels' captions.
void applyLevelCaptions(Grid* grid, const LevelControls& levels);

} // namespace vx::students
