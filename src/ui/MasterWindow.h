#pragma once
// The skeleton of a master window: fields that a window adds, a list grid msfView, and the
// standard row of buttons cmdSave, cmdEdit, cmdCancel, cmdPrint, cmdExcel and cmdExit in the
// order and with the captions the window gives. A window configures it in its constructor:
//
//     frmStudyYear::frmStudyYear(QWidget* parent)
//         : MasterWindow(parent, "frmStudyYear", "Year Entry")
//     {
//         txtStudyYearName = makeEdit(this, "txtStudyYearName");    // its fields first
//         QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "&Save"}, ...});
//         ...                                                        // its layout
//         finishLoad(txtStudyYearName, txtStudyYearName, {620, 460});
//     }
//
// and implements ClearForm and the handlers. Every button runs its handler through
// runShowingErrors, so a failure is shown and the window stays open.
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace vx {

class Grid;
class clsEventHandler;

enum class MasterButton { Save, Edit, Cancel, Print, Excel, Exit };

struct MasterButtonDef {
    MasterButton button;
    const char* caption;
};

class MasterWindow : public QWidget {
    Q_OBJECT
public:
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    // Empties the fields and refills the list (the window's load, Cancel and after a save).
    virtual void ClearForm() = 0;
    // True when something was written.
    virtual bool cmdSave_Click() = 0;
    virtual void cmdEdit_Click() = 0;
    // ClearForm, then the focus in the entry control.
    virtual void cmdCancel_Click();
    virtual void cmdPrint_Click() = 0;
    virtual void cmdExcel_Click() = 0;
    virtual void cmdExit_Click();

    // The key of msfView's current row; invalid on the caption, empty and total rows.
    QVariant currentRowKey() const;

protected:
    MasterWindow(QWidget* parent, const char* name, const char* title);

    // Creates msfView and the buttons, in the given order with the given captions (every button
    // once; Edit may be left out, cmdEdit stays null), wired to their handlers. Returns the row
    // of buttons for the window's layout.
    QHBoxLayout* addListAndButtons(std::initializer_list<MasterButtonDef> buttons);
    // Ends the load once every control exists: ApplyFormStyle, the focus handler bound to
    // firstControl, ClearForm and the size. entryControl gets the focus after Cancel and a save.
    void finishLoad(QWidget* firstControl, QWidget* entryControl, const QSize& size);
    // ClearForm and the focus in the entry control.
    void clearForEntry();
    clsEventHandler* eventHandler() const { return m_handler; }

private:
    struct ButtonSlot {
        QPushButton*& button;
        const char* name;
        std::function<void()> handler;
    };
    ButtonSlot buttonSlot(MasterButton button);

    clsEventHandler* m_handler = nullptr;
    QWidget* m_entry = nullptr;
};

} // namespace vx
