#pragma once
// The placement-level frames of the report windows: one frame per level (fraYear .. fraSection
// with Label1, Label2, Label3, lblClass, lblSection and the editable combos cboYear ..
// cboSection), standing in one row; frames of levels not in use are hidden and the others close
// up from the left. A window may add frames of its own after them (the study year).
#include "db/LevelFilter.h"

#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace vx {

// Twips as the windows lay them out (15 twips a pixel).
int twipsPx(int twips);
void placeTwips(QWidget* w, int left, int top, int width, int height);

class LevelFilterBar : public QObject {
    Q_OBJECT
public:
    // The frames are children of owner at Top 15; refillOnFocus refills a combo's list each
    // time it takes the focus (its text stays), otherwise fillCombos fills them.
    LevelFilterBar(QWidget* owner, bool refillOnFocus);

    QWidget* frame(int level) const { return m_frames[level - 1]; }
    QComboBox* combo(int level) const { return m_combos[level - 1]; }
    QLabel* label(int level) const { return m_labels[level - 1]; }
    // A frame placed after the level frames (870 high, like them); it moves left with them.
    void addTrailingFrame(QWidget* frame, int widthTwips = 2175);

    // Offers only the class and section frames (the others stay hidden and choose nothing).
    void setClassAndSectionOnly(bool on) { m_classAndSectionOnly = on; }
    // A level whose frame the bar shows.
    bool inUse(int level) const;

    // The class and section captions from the settings.
    void loadCaptions();
    // Every combo's list in the order class, department, section, semester, year.
    void fillCombos();
    // Shows the frames of the levels in use and closes the gaps.
    void SetSearchOption();
    // The combo of the first level in use, or nullptr.
    QComboBox* firstCombo() const;

    // The chosen names of the levels in use (a hidden frame chooses nothing).
    LevelChoices choices() const;
    // The chosen name of a level in use, else empty.
    QString chosen(int level) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_owner;
    QWidget* m_frames[5];
    QLabel* m_labels[5];
    QComboBox* m_combos[5];
    QList<QWidget*> m_trailing;
    bool m_refillOnFocus;
    bool m_classAndSectionOnly = false;
};

} // namespace vx
