/*
 * Builds the common part of a master window and routes its button clicks to virtual handlers. A
 * derived constructor calls addListAndButtons first and finishLoad last, since finishLoad styles
 * the window and runs ClearForm, which may use the list and fields.
 */
#include "ui/MasterWindow.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <functional>
#include <stdexcept>

namespace vx {

MasterWindow::MasterWindow(QWidget* parent, const char* name, const char* title)
    : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QLatin1String(title));
}

QHBoxLayout* MasterWindow::addListAndButtons(std::initializer_list<MasterButtonDef> buttons)
{
    msfView = named(new Grid(this), "msfView");
    auto* row = new QHBoxLayout;
    for (const MasterButtonDef& def : buttons) {
        // The slot refers to the member pointer itself, so assigning it below sets cmdSave or its
        // sibling. A button given twice overwrites its member but still adds to the row: all six
        // plus a second Save count 7 against 6 and throw.
        auto [slot, name, handler] = buttonSlot(def.button);
        slot = makeButton(this, name, def.caption);
        // The handler is captured by value because the slot lasts only for this pass of the loop.
        connect(slot, &QPushButton::clicked, this, [handler] { runShowingErrors(handler); });
        row->addWidget(slot);
    }
    // Edit may be left out (a master that only adds)
    if (!cmdSave || !cmdCancel || !cmdPrint || !cmdExcel || !cmdExit || row->count() != (cmdEdit ? 6 : 5))
        throw std::logic_error("a master window has each of its buttons once");
    return row;
}

MasterWindow::ButtonSlot MasterWindow::buttonSlot(MasterButton button)
{
    switch (button) {
    case MasterButton::Save: return {cmdSave, "cmdSave", [this] { cmdSave_Click(); }};
    case MasterButton::Edit: return {cmdEdit, "cmdEdit", [this] { cmdEdit_Click(); }};
    case MasterButton::Cancel: return {cmdCancel, "cmdCancel", [this] { cmdCancel_Click(); }};
    case MasterButton::Print: return {cmdPrint, "cmdPrint", [this] { cmdPrint_Click(); }};
    case MasterButton::Excel: return {cmdExcel, "cmdExcel", [this] { cmdExcel_Click(); }};
    // Exit leaves the switch for the return below, which gives every path a value.
    case MasterButton::Exit: break;
    }
    return {cmdExit, "cmdExit", [this] { cmdExit_Click(); }};
}

void MasterWindow::finishLoad(QWidget* firstControl, QWidget* entryControl, const QSize& size)
{
    m_entry = entryControl;
    ApplyFormStyle(this);
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, firstControl);
    ClearForm();
    resize(size);
}

void MasterWindow::clearForEntry()
{
    // The focus moves after the form is cleared; before finishLoad there is no entry control and
    // the focus stays put.
    ClearForm();
    if (m_entry)
        m_entry->setFocus();
}

void MasterWindow::cmdCancel_Click() { clearForEntry(); }

QVariant MasterWindow::currentRowKey() const
{
    // Row 0 is the caption, so it and any row outside the list give an invalid key.
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return {};
    return msfView->rowKey(row);
}

void MasterWindow::cmdExit_Click() { close(); }

} // namespace vx
